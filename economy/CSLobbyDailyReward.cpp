#include "economy/CSLobbyDailyReward.h"

#include <algorithm>

#include "economy/CSGameSettings.h"
#include "economy/CSUtilities.h"

void CSLobbyDayReward::Awake() {
    if (rewardLabel) rewardLabel->set_text("<sprite=0> " + CSUtilities::FormatNumber(reward));
}

void CSLobbyDailyReward::Start() {
    CSGameSettings* settings = CSGameSettings::instance;
    if (!settings || days.empty() || !settings->AvalibleDailyReward()) return;
    _day = std::max(0, settings->RewardDay(static_cast<int>(days.size())));
    Enable(true);
}

void CSLobbyDailyReward::Enable(bool value) {
    if (_day >= 0 && _day < static_cast<int>(days.size()) && days[_day])
        if (engine::Toggle* t = days[_day]->toggle()) t->set_isOn(value);
    if (collect) collect->set_interactable(value);
}

void CSLobbyDailyReward::OnCollect() {
    CSGameSettings* settings = CSGameSettings::instance;
    if (!settings || days.empty() || !settings->AvalibleDailyReward()) return;
    const int today = std::max(0, settings->RewardDay(static_cast<int>(days.size())));
    if (today != _day) {
        Enable(false);  // the tile lit when the lobby opened is no longer today's
        _day = today;
    }
    CSLobbyDayReward* tile = days[_day].get();
    if (tile && coinPanel) coinPanel->Add(tile->reward, engine::RectTransform::Of(tile->gameObject()));
    else if (tile) settings->AddCoins(tile->reward);
    settings->DailyRewardCollected();
    Enable(false);
}
