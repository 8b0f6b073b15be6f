/*
 * Gives the scene manager its builders and names the scene to open by default.
 */
#include "app/Scenes.h"

#include "app/scenes/Loading.h"
#include "app/scenes/Lobby.h"
#include "app/scenes/Machines.h"
#include "app/scenes/SceneBuilders.h"
#include "platform/engine/Scene.h"

namespace app {

void RegisterScenes() {
    engine::SceneManager::Register("Demo", scenes::BuildDemo);
    RegisterMachineScenes();
    RegisterLoadingScenes();
    RegisterLobbyScene();
}

// Must be a name that a builder is registered under.
std::string DefaultScene() { return "GameLobby"; }

}  // namespace app
