#pragma once
#include <cstdint>
#include <functional>
#include <map>

#include "minigames/CSAlert.h"
#include "platform/engine/Math.h"
#include "platform/ui/RectTransform.h"

// One star of the level-up title as authored: its anchored position, its turn and its colour.
struct StarData {
    engine::Vec2 position;
    float rotation = 0.0f;
    engine::Color color;

    static StarData Of(engine::RectTransform* star);
};

// The level-up alert: shows the new level and pays 440 x level^2 coins; its stars fan out from
// the first star's place to their own while the board comes in.
class CSLevelUpAlert : public CSAlertRewardAnim {
public:
    engine::Ref<engine::Text> level;

    void Awake() override;
    // Shows the alert for reaching `level` (the experience bar calls it).
    void Appear(std::int32_t newLevel, std::function<void()> callback);
    // The same for a level whose reward the experience bar has already banked with the level
    // (see Credit): Collect only shows it.
    void AppearCredited(std::int32_t newLevel, std::function<void()> callback);
    using CSAlertRewardAnim::Appear;
    // Banks the reward of reaching `newLevel` without saving: the caller saves it in the same
    // write as the level. False without a coin panel.
    bool CreditLevel(std::int32_t newLevel);
    // 440 x level^2, computed in single precision as (level x level) x 0.44 x 1000.
    float Reward() const;
    static float RewardForLevel(std::int32_t level);
    void ScaleActionCompleted() override;

    std::map<int, StarData> DefineStarInit(engine::RectTransform* stars);
    void StarAction(engine::RectTransform* stars);
    void SetStar(engine::RectTransform* star, const StarData& data, bool animate);

    std::int32_t shownLevel() const { return _level; }
    engine::RectTransform* stars() const { return _stars.get(); }

private:
    void Show(std::int32_t newLevel, bool credited, std::function<void()> callback);
    std::int32_t _level = 0;
    engine::Ref<engine::RectTransform> _levelUpText;
    engine::Ref<engine::RectTransform> _stars;
    std::map<int, StarData> _starPos;
};
