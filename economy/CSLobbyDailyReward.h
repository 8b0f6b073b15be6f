#pragma once
#include <vector>

#include "economy/CSBankCoinPanel.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

// One day tile of the daily reward: its coin amount, shown after the inline coin. The tile's
// toggle is its highlight.
class CSLobbyDayReward : public engine::Component {
public:
    engine::Ref<engine::Text> rewardLabel;
    float reward = 0.0f;

    engine::Toggle* toggle() const { return GetComponent<engine::Toggle>(); }

    void Awake() override;
};

// The row of day tiles: once per install day the tile of the day lights up and the collect
// button pays its amount. The tiles cycle with the whole days since install.
class CSLobbyDailyReward : public engine::Component {
public:
    engine::Ref<engine::Button> collect;
    std::vector<engine::Ref<CSLobbyDayReward>> days;
    engine::Ref<CSBankCoinPanel> coinPanel;

    int day() const { return _day; }

    // Lights today's tile and enables the button, or turns both off.
    void Enable(bool value);
    // Pays today's tile once: only while the reward is due, and for the tile of the day at
    // this moment (the lobby may have stayed open into the next day).
    void OnCollect();

    void Start() override;

private:
    int _day = 0;
};
