#pragma once
#include <cstdint>
#include <vector>

#include "minigames/CSLFBGReward.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"

// The mill: a wheel of reward slots that turns under fixed arrows. A turn draws the slot arrow 0
// will point at, spins the wheel five full turns and on to that slot (3 s), then scores: arrow i
// wins the slot 3 i places on from the drawn one, in rim order.
class CSLFBGMill : public engine::Component {
public:
    static constexpr float kTurnSeconds = 3.0f;
    static constexpr float kFullTurns = 1800.0f;

    // Raised with the won rewards, in arrow order, when a turn ends.
    engine::Event<const std::vector<engine::Ref<CSLFBGReward>>&> RotatetionEnded;
    // Fixed around the wheel: arrow 0 marks the drawn slot, arrow i the slot 3 i places on.
    std::vector<engine::Ref<engine::Object>> arrows;
    // The slots on the rim in rim order (counter-clockwise), each with its CSLFBGReward.
    std::vector<engine::Ref<engine::Object>> rewards;
    engine::Ref<engine::Object> temp;

    // Index of the last arrow in play (0: one arrow).
    std::int32_t millCount() const { return _millCount; }
    // Keeps the index below the number of arrows and shows exactly arrows 0 ... index.
    void set_millCount(std::int32_t value);

    // Starts a turn: draws the stop and spins the wheel to it.
    void Roate();
    // Draws the stop slot and returns the wheel's rotation that brings it under arrow 0.
    float RandomAngle();
    // Direction of `from` seen from `to`, in degrees from 0 to 360.
    static float Angle(engine::Vec2 from, engine::Vec2 to);
    // Scores the stop at slot `idx` into the won list.
    void DefineWinners(int idx);
    CSLFBGReward* GetNextRewardForArrowIndex(int idx, int i) const;
    void RotateCompleted();

    int stopIdx() const { return _stopIdx; }
    bool turning() const { return _turning; }
    // The slots scored by the last stop, in arrow order.
    const std::vector<int>& lastWinners() const { return _lastWinners; }
    int SlotCount() const { return static_cast<int>(rewards.size()); }
    int ActiveArrowCount() const;

    void Start() override;

private:
    std::vector<engine::Ref<CSLFBGReward>> _winned;
    std::vector<int> _winnedSlots;
    std::vector<int> _lastWinners;
    std::int32_t _millCount = 0;
    int _stopIdx = 0;
    bool _turning = false;
};
