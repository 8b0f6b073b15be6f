#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

// The experience bar and level number. Experience is counted inside the current level against
// a threshold that grows with the level; the saved record changes at once, the bar, level and
// percentage then replay the change over one second, and the level-up alert shows once at the
// end of a replay that passed a level (also for a level a later replay cut short). A level's
// reward is banked in the same write as the level.
class CSExperiencePanel : public engine::Component {
public:
    // The bar's frame; its width at creation is the full bar width.
    engine::Ref<engine::RectTransform> progress;
    // The filling part; its right edge shows the fill.
    engine::Ref<engine::RectTransform> bar;
    engine::Prefab partilcePrefab;
    engine::Ref<engine::RectTransform> icon;
    float power = 0.0f;
    float increasePercent = 0.0f;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> percentText;
    // The screen's level-up alert, shown with the new level; may be absent.
    std::function<void(std::int32_t level)> alert;
    // Banks the reward of reaching a level without saving it, so that the level and its
    // reward reach the save in one write; may be absent (the alert then pays at Collect).
    std::function<void(std::int32_t level)> creditLevel;
    engine::Vec2 _size;
    float _max = 0.0f;
    float _xp = 0.0f;
    std::int32_t _level = 0;

    float xp() const { return _xp; }
    // Stores and saves, every time.
    void set_xp(float value);
    std::int32_t level() const { return _level; }
    // Stores and saves when the level changes.
    void set_level(std::int32_t value);

    // Adds positive experience: replays it on the bar, applies it to the saved record and flies
    // the effect from `from` when given.
    void AddValue(float value, engine::RectTransform* from = nullptr);
    // Applies the experience: passes as many levels as it fills, keeping the overflow.
    void TrueValues(float value);
    // The one-second replay of `value` from level `l` with threshold `m` and experience `v`;
    // cancels a replay still running.
    engine::Tween AnimateProgressWith(float value, std::int32_t l, float m, float v);
    // Shows the fill p (0 empty, 1 full) on the bar and as a percentage with one decimal.
    void UpdateBar(float p);
    // Experience needed to finish level l: (power + power x increasePercent x (l - 1))^2.
    float MaxForLevel(std::int32_t l) const;
    // Spawns the effect at `from` and flies it to the icon; returns its duration (0 without `from`).
    float AddParticle(engine::RectTransform* from);
    // Shows the alert of every level reached and not announced yet, in order.
    void Alert();

    void Awake() override;

private:
    // The final level of each addition that passed a level, until its alert is asked for: a
    // replay cut short by the next addition leaves its level here for the next one to show.
    std::vector<std::int32_t> _unannounced;
};
