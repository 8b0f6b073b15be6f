#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "economy/CSBankCoinPanel.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

// One day tile of the daily reward: its coin amount in the coin format, and a check shown once
// the tile's reward has been collected in the current run of days. The tile's toggle is its
// highlight.
class CSLobbyDayReward : public engine::Component {
public:
    engine::Ref<engine::Text> rewardLabel;
    // Shown while the tile counts as collected.
    engine::Ref<engine::Object> check;
    float reward = 0.0f;

    engine::Toggle* toggle() const { return GetComponent<engine::Toggle>(); }
    void SetCollected(bool value);
    bool collected() const { return check && check->activeSelf(); }

    void Awake() override;
};

// The row of day tiles: once per install day the tile of the day lights up and the collect
// button pays its amount. The tiles cycle with the whole days since install. Collected tiles
// of the current run of days show a check; once today's is collected, the button's caption
// counts down to the next day's reward, and the next tile lights up when it is due.
class CSLobbyDailyReward : public engine::Component {
public:
    // The stored setting with the tiles collected in the current run of days, for the game
    // installed at that moment: "<install date ticks>.<run>:<bit mask of tiles>".
    static constexpr const char* kCollectedKey = "daily_collected_tiles";

    engine::Ref<engine::Button> collect;
    // The collect button's caption: "COLLECT", or the wait for the next reward.
    engine::Ref<engine::Text> collectLabel;
    std::vector<engine::Ref<CSLobbyDayReward>> days;
    engine::Ref<CSBankCoinPanel> coinPanel;

    int day() const { return _day; }
    // Seconds until the next install day begins (and its reward is due).
    static double SecondsToNextDay();

    // Lights today's tile and enables the button, or turns both off.
    void Enable(bool value);
    // Pays today's tile once: only while the reward is due, and for the tile of the day at
    // this moment (the lobby may have stayed open into the next day).
    void OnCollect();

    void Start() override;
    void Update() override;

private:
    // Lights today's tile when its reward is due, shows the checks of the current run.
    void Refresh();
    void ShowChecks();
    void MarkCollected(int tile);
    void ShowCountdown();

    int _day = 0;
    bool _waiting = false;
    std::string _shownCountdown;
};
