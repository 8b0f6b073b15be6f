#pragma once
#include <string>

namespace app {

// Registers the loading scenes, one per machine: "ZombielandLoading", "LuckyFarmLoading" and
// "SevenSlotsLoading". Each shows the machine's backdrop and tile with a progress bar and takes
// the player into the machine or back to "GameLobby", as CSLFLoading::state says:
//   "Main Camera", "Managers" and "Sounds" (as in the machines), and "Canvas" with
//   "Background", "Tile", "Title", "Caption" and "Progress" ("Mask/Bar", "Text"); the loading
//   screen's component sits on "Canvas/Progress".
// Loads take about one second of background work, so the bar's 0.9 s run is seen to the end.
void RegisterLoadingScenes();

// The loading scene of a machine ("Zombieland" -> "ZombielandLoading").
std::string LoadingSceneFor(const std::string& machine);

// Sets the direction to "into the machine", remembers it as the last chosen one and switches
// to its loading scene: what a lobby tile does.
void EnterMachine(const std::string& machine);

}  // namespace app
