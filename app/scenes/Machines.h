#pragma once
#include <string>

namespace app {

// Registers the builders of the three machine scenes, "Zombieland", "LuckyFarm" and
// "SevenSlots", with engine::SceneManager. Each scene is built from its machine's data
// (assets/machines/<Machine>/machine.json) on a 1080 x 1920 portrait canvas drawn through the
// main camera (19.2 world units high):
//   "Main Camera", "Managers" (saved record, evaluator, game manager, sounds; they survive
//   scene changes), and "Canvas" with
//     "Background",
//     "TopPanel/Coins" (coin bank: "Icon", "Label") and "TopPanel/Experience" ("Bar", "Level",
//       "Percent"), "TopPanel/Coins/Store" (opens the store),
//     "Reels" (the theme's reel set with the win presentation, the expanding-wild step and the
//       auto-spin control: "Reel0" ... "Reel4" once built, each with tiles "Symbol0" ...
//       "Symbol3"; "Line", the payline overlay; "Templates", inactive),
//     "ReelFrame", "Effects" (win effects over the reels),
//     "Pages/Content" (page 0 "Normal" with the "Title", page 1 "FreeGame": "Left/Spins", "Win",
//       "Multiplier/Text" and, on LuckyFarm and SevenSlots, "Bet"),
//     "LineInfo",
//     "BottomPanel" with "GambleButton" (Zombieland and SevenSlots), "Base", "Back", "WinBox/Win",
//       "BetBox/Bet", "BetDown", "BetUp", "MaxBet" and "Spin" (tap: one spin; hold 1.1 s:
//       auto-spin; press during auto-spin: off),
//     "Alerts" with "TotalWinAlert", "LevelUpAlert" and the theme's "BonusAlert" (SevenSlots) or
//       "BonusStartAlert"; each has "Content/Board/Panel" with "Reward" and "Layout/Collect",
//       "Layout/Double", "Layout/Share" (the start alerts: "Layout/Start").
//     "Store", the coin store window (app/scenes/Store.h).
// Space presses the spin button.
void RegisterMachineScenes();

// The machine scene names, in lobby order.
const char* const* MachineSceneNames();

// Creates the process-wide managers of every scene ("Managers": saved record, game manager,
// evaluator, timers, scene loader, screen fitting; "Sounds"); copies made by later scenes remove
// themselves.
void BuildManagers();

// Builds one machine scene into the current scene (what the registered builders call).
// Throws CSMachineDataError when the machine's data cannot be read.
void BuildMachineScene(const std::string& machine);

}  // namespace app
