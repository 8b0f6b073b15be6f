#pragma once

namespace engine {
class Object;
}
class CSReels;
class CSZLBonusGame;

namespace app {

// Builds Zombieland's grave game into a machine scene from the authored graves
// (machines/Zombieland/graves/graves.json) and links it to the machine: the start alert that
// the Zombieland reels show opens it, and its win alert starts the reels' free game. Call after
// the machine's alerts are built; returns null (and builds nothing) for any other reel set or
// when the scene has no grave start alert. Objects:
//   "Canvas/Graves" (the full-screen input catcher) with "Game", the graves panel: "Background",
//     "Title", "SelectCount", "Grave0" ... "GraveN" (each with its "Open" hole; a risen hand is
//     its child "Hand", holding its "Reward" with "Icon" and "Text"); placed under "Alerts";
//   "Canvas/Alerts/GravesWinAlert" (".../Content/Board/Panel/" "Reward", "FreeSpins/Text",
//     "Multiplier/Text", "Layout/Collect", "Layout/Double").
CSZLBonusGame* BuildGravesWindow(engine::Object* canvas, CSReels* reels);

}  // namespace app
