#pragma once
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

struct CSMachineData;
class CSBankCoinPanel;
class CSExperiencePanel;
class CSReels;
class CSInfo;
class CSSettingsPanel;
class CSSettingsPanelSmall;
class CSTopPanel;

namespace app {

// What sets one machine's top panel and pay-table page apart (one of kZLJourney, kLFJourney,
// kCSJourney).
struct JourneyKind {
    struct PageLook {
        const char* title;
        engine::Color titleColor;
        engine::Color board;   // the page's panel tint
        engine::Color cell;    // the pay-table cells
        engine::Color accent;  // captions
    } page;
    const char* scatter;                  // the scatter's name in the rules: "FREE" or "BONUS"
    std::string (*bonusRule)(int count);  // what `count` scatters start
    bool gamble;                          // the machine has the card gamble
    CSTopPanel* (*addTopPanel)(engine::Object* top);
    // The buttons at the panel's right end and the windows they open, over `canvas`.
    void (*addTopButtons)(engine::Object* canvas, engine::Object* top, CSTopPanel* panel, CSInfo* info);
};
extern const JourneyKind kZLJourney;
extern const JourneyKind kLFJourney;
extern const JourneyKind kCSJourney;

// Completes a machine's "Canvas/TopPanel" (which holds "Coins" and "Experience") with its
// CSTopPanel variant and the buttons "Lobby", "FreeCoins" (label "Text"), "Settings" and "Info",
// and adds the windows they open on top of the canvas: "InfoPage" ("Board/Close", "Board/Content"
// with the pay table "Pays/<Kind>" and the rules) and "SettingsPanel".
void BuildMachineJourney(engine::Object* canvas, const std::string& machine, const JourneyKind& kind,
                         const CSMachineData& data, CSReels* reels, CSBankCoinPanel* coins, CSExperiencePanel* xp);

// The full settings window, closed, stretched over `canvas` (put it last, so it is on top):
// "SettingsPanel" with "Board/Close" and "Board/Content": "Effects/Sound/Toggle",
// "Effects/Music/Toggle", "Volume/Slider" and "Restore".
CSSettingsPanel* BuildSettingsPanel(engine::Object* canvas);

// The lobby menu's small settings popup "SettingsSmall", hidden (scale 0), at `position` under
// `parent`: a "Sound" toggle and a "Settings" button that opens `settings`. Its `show` opens it.
CSSettingsPanelSmall* BuildSettingsPanelSmall(engine::Object* parent, engine::Vec2 position, CSSettingsPanel* settings);

}  // namespace app
