#pragma once
#include <string>

namespace app {

// Registers the builders of the three machine scenes, "Zombieland", "LuckyFarm" and
// "SevenSlots", with engine::SceneManager. Each scene is built from its machine's data
// (assets/machines/<Machine>/machine.json) on a 1080 x 1920 portrait canvas:
//   "Main Camera", "Managers" (saved record, evaluator, game manager, sounds; they survive
//   scene changes), and "Canvas" with
//     "Background", "Title",
//     "TopPanel/Coins" (coin bank: "Icon", "Label") and "TopPanel/Experience" ("Bar", "Level",
//       "Percent"),
//     "Reels" (the reel set: "Reel0" ... "Reel4" once built, each with tiles "Symbol0" ...
//       "Symbol3"; "Line", the payline overlay; "Templates", inactive),
//     "ReelFrame", "LineInfo",
//     "BottomPanel" with "GambleButton" (Zombieland and SevenSlots), "Base", "Back", "WinBox/Win",
//       "BetBox/Bet", "BetDown", "BetUp", "MaxBet" and "Spin".
// Space presses the spin button.
void RegisterMachineScenes();

// The machine scene names, in lobby order.
const char* const* MachineSceneNames();

// Builds one machine scene into the current scene (what the registered builders call).
// Throws CSMachineDataError when the machine's data cannot be read.
void BuildMachineScene(const std::string& machine);

}  // namespace app
