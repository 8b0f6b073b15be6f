/*
 * Pays the reward of the current install day and keeps the row of tiles in step with it. Refresh
 * chooses between two states: reward due, with a lit tile and an enabled button, or waiting, with
 * a countdown. Update polls only while waiting and returns to Refresh when the reward falls due.
 * The game settings decide whether a reward is due; the stored tile mask drives nothing but the
 * checks.
 */
#include "economy/CSLobbyDailyReward.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "economy/CSCoinsGained.h"
#include "economy/CSGameSettings.h"
#include "economy/CSTime.h"
#include "economy/CSUtilities.h"
#include "platform/storage/Prefs.h"

namespace {

constexpr const char* kCollectCaption = "COLLECT";

// Which game and which run of days a stored value belongs to: "<install ticks>.<run>".
std::string RunName(std::int64_t run) {
    CSGameSettings* settings = CSGameSettings::instance;
    const std::int64_t install = settings ? settings->data.installDate.Ticks() : 0;
    return std::to_string(install) + "." + std::to_string(run);
}

// The tiles collected in run `run` (a run is one pass over the tiles) of this game; a stored
// value of another run or another install, or one that cannot be read, holds none.
std::uint32_t CollectedIn(std::int64_t run) {
    const std::string stored = engine::Prefs::GetString(CSLobbyDailyReward::kCollectedKey);
    // The colon ends the run number, so run 1 does not match a value stored for run 12.
    const std::string name = RunName(run) + ":";
    if (run < 0 || stored.compare(0, name.size(), name) != 0) return 0;
    std::uint32_t mask = 0;
    const char* begin = stored.data() + name.size();
    const char* end = stored.data() + stored.size();
    const auto [last, error] = std::from_chars(begin, end, mask);
    // The number must fill the rest of the text: trailing characters, an empty remainder or an
    // overflow all count as no tiles collected.
    return error == std::errc() && last == end ? mask : 0;
}

// With 7 tiles, day 6 is still run 0 and day 7 begins run 1. Without settings or tiles, or with a
// negative day count, the result is -1, which readers treat as nothing collected and MarkCollected
// refuses to store.
std::int64_t RunOf(int tiles) {
    CSGameSettings* settings = CSGameSettings::instance;
    if (!settings || tiles <= 0) return -1;
    const std::int32_t d = settings->data.TotalInstallDays(CSTime::Now());
    return d < 0 ? -1 : d / tiles;
}

}  // namespace

void CSLobbyDayReward::Awake() {
    if (rewardLabel) rewardLabel->set_text(CSUtilities::FormatNumber(reward));
}

void CSLobbyDayReward::SetCollected(bool value) {
    if (check) check->SetActive(value);
}

double CSLobbyDailyReward::SecondsToNextDay() {
    CSGameSettings* settings = CSGameSettings::instance;
    if (!settings) return 0.0;
    // In ticks since the install moment, so that no date past the calendar's end is made.
    const engine::TimeSpan since = CSTime::Now() - settings->data.installDate;
    const std::int64_t days = std::max<std::int64_t>(0, since.Days());
    // At 2 days and 6 hours after install, days is 2 and 3 days minus that time leaves 18 hours. A
    // clock one hour before the install moment gives 25 hours, because days is held at 0.
    const std::int64_t left = (days + 1) * engine::TimeSpan::TicksPerDay - since.Ticks();
    return std::max(0.0, static_cast<double>(left) / static_cast<double>(engine::TimeSpan::TicksPerSecond));
}

void CSLobbyDailyReward::Start() { Refresh(); }

void CSLobbyDailyReward::Refresh() {
    CSGameSettings* settings = CSGameSettings::instance;
    if (!settings || days.empty()) return;
    ShowChecks();
    if (!settings->AvalibleDailyReward()) {
        _waiting = true;
        ShowCountdown();
        return;
    }
    _waiting = false;
    _day = std::max(0, settings->RewardDay(static_cast<int>(days.size())));
    if (collectLabel) collectLabel->set_text(kCollectCaption);
    Enable(true);
}

void CSLobbyDailyReward::ShowChecks() {
    const std::uint32_t mask = CollectedIn(RunOf(static_cast<int>(days.size())));
    // The mask has 32 bits, and the bound on i also keeps the shift within the range the language
    // defines.
    for (std::size_t i = 0; i < days.size(); ++i)
        if (days[i]) days[i]->SetCollected(i < 32 && (mask >> i & 1u) != 0);
}

void CSLobbyDailyReward::MarkCollected(int tile) {
    const std::int64_t run = RunOf(static_cast<int>(days.size()));
    if (run < 0 || tile < 0 || tile >= 32) return;
    // Bits of the same run are kept: mask 1 plus tile 2 gives 5. A mask of an older run reads as
    // 0, so the first collection of a new run replaces it.
    const std::uint32_t mask = CollectedIn(run) | (1u << tile);
    engine::Prefs::SetString(kCollectedKey, RunName(run) + ":" + std::to_string(mask));
}

void CSLobbyDailyReward::ShowCountdown() {
    // Rounded up, so 0.4 seconds left counts as 1 and not as 0.
    const std::string text = "NEXT IN " + CSUtilities::TimeFormat(static_cast<float>(std::ceil(SecondsToNextDay())));
    // Update comes here every frame while waiting; the label is touched only when the text
    // changes.
    if (text == _shownCountdown) return;
    _shownCountdown = text;
    if (collectLabel) collectLabel->set_text(text);
}

void CSLobbyDailyReward::Update() {
    if (!_waiting) return;
    CSGameSettings* settings = CSGameSettings::instance;
    if (settings && settings->AvalibleDailyReward()) {
        _shownCountdown.clear();
        Refresh();
        return;
    }
    ShowCountdown();
}

// Acts on the tile at _day, so the old tile has to be switched off before _day moves on.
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
    if (tile && coinPanel) {
        engine::RectTransform* from = engine::RectTransform::Of(tile->gameObject());
        coinPanel->Add(tile->reward, from);
        CSCoinsGained::Show(tile->reward, from);
    } else if (tile) {
        settings->AddCoins(tile->reward);
    }
    // This and MarkCollected come before Refresh, which asks the settings and the stored mask
    // again to show the new state.
    settings->DailyRewardCollected();
    MarkCollected(_day);
    Enable(false);
    _shownCountdown.clear();
    Refresh();
}
