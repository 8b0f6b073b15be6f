#pragma once

namespace engine {
class Object;
}
class CSBankCoinPanel;
class CSLFBonusGame;
class CSReels;

namespace app {

// Builds LuckyFarm's mill game and its win alert over the machine scene, from the authored
// mill (assets/machines/LuckyFarm/mill/mill.json), and links the game to the LuckyFarm start
// alert. Call after the machine's alerts are built; any other reel set gets nothing and null is
// returned. Objects, last in `canvas`:
//   "MillGame" (authored hidden: "Backdrop", "Title", "Mill" — the turning wheel with its
//     reward slots "Slot0" ... in rim order —, the arrows "Arrow0" ... "Arrow3" (arrow 0 at the
//     top, the others a quarter turn on each, counter-clockwise), "Totals" ("Coins",
//     "Multiplier", "FreeSpins", "ExpandWild", "MillSpins", "MillArrows"), "Spin", "Hint"),
//   "MillWinAlert" (the totals: "Content/Board/Panel" with "FreeSpins", "Multiplier",
//     "ExpandWild", "Reward" and "Layout/Collect", "Layout/Double").
CSLFBonusGame* BuildMillGame(engine::Object* canvas, CSReels* reels, CSBankCoinPanel* coins);

}  // namespace app
