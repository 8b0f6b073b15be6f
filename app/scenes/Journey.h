#pragma once
#include <string>

#include "platform/engine/Object.h"

struct CSMachineData;
class CSBankCoinPanel;
class CSExperiencePanel;
class CSReels;
class CSSettingsPanel;
class CSSettingsPanelSmall;

namespace app {

// Completes a machine's "Canvas/TopPanel" (which holds "Coins" and "Experience") with its
// CSTopPanel variant and the buttons "Lobby", "FreeCoins" (label "Text") and "Info" (LuckyFarm,
// SevenSlots) or "Settings" (Zombieland), and adds the windows they open on top of the canvas:
// "InfoPage" (every machine: "Board/Close", "Board/Content" with the pay table "Pays/<Kind>"
// and the rules) and, on Zombieland, "SettingsPanel".
void BuildMachineJourney(engine::Object* canvas, const std::string& machine, const CSMachineData& data, CSReels* reels,
                         CSBankCoinPanel* coins, CSExperiencePanel* xp);

// The full settings window, closed, stretched over `canvas` (put it last, so it is on top):
// "SettingsPanel" with "Board/Close" and "Board/Content": "Effects/Sound/Toggle",
// "Effects/Music/Toggle", "Volume/Slider" and "Restore".
CSSettingsPanel* BuildSettingsPanel(engine::Object* canvas);

// The lobby menu's small settings popup "SettingsSmall", hidden (scale 0), at `position` under
// `parent`: a "Sound" toggle and a "Settings" button that opens `settings`. Its `show` opens it.
CSSettingsPanelSmall* BuildSettingsPanelSmall(engine::Object* parent, engine::Vec2 position, CSSettingsPanel* settings);

}  // namespace app
