#pragma once

namespace engine {
class Object;
}
class CSBottomPanel;
class CSZLGamble;

namespace app {

// Builds the card gamble over a machine scene and links it to the machine's bet panel: the
// Zombieland panel (CSZLBottomPanel) gets a CSZLGamble, the SevenSlots one (CSCSBottomPanel) a
// CSCSGamble; any other panel gets nothing and null is returned. Call once the panel is linked
// to its coin bank (the payout alert pays into it). Objects, last in `canvas`:
//   "Gamble" (the dimming "Background" and the "Window": "Panel", "Title", "Bank", "BetBox/Bet",
//     "DealerCaption", "Cards" — each deal is a "Content" there with "Card0" (the dealer card)
//     ... "Card4" — and "Collect"),
//   "GambleAlert" (the payout: "Board", "Title", "Reward", "Collect").
CSZLGamble* BuildGambleWindow(engine::Object* canvas, CSBottomPanel* panel);

}  // namespace app
