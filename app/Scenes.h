#pragma once
#include <string>

namespace app {

// Registers the builder of every scene of the game with engine::SceneManager (each builder
// lives in app/scenes/<Scene>.cpp). Safe to call more than once.
void RegisterScenes();

// The scene the game opens when the command line names none.
std::string DefaultScene();

}  // namespace app
