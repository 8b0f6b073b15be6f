/*
 * Works out, holds and shows the reward for reaching a level. Both public entries lead to Show,
 * which carries the credited flag through the wait for a turn and stores the level, reward and
 * star places before the base alert appears. When the board has finished scaling, the coins count
 * up from zero and the stars fly out to the places stored earlier.
 */
#include "minigames/CSLevelUpAlert.h"

#include <string>

#include "economy/CSSoundManager.h"
#include "platform/engine/Tween.h"
#include "platform/ui/Image.h"

// The star must not be null. Without an image the colour keeps its default value.
StarData StarData::Of(engine::RectTransform* star) {
    StarData data;
    data.position = star->anchoredPosition();
    data.rotation = star->localEulerZ();
    if (auto* image = star->GetComponent<engine::Image>()) data.color = image->color();
    return data;
}

void CSLevelUpAlert::Awake() {
    if (title) {
        // Without a title or this child, _stars stays empty and the star steps are skipped, while
        // the reward is shown as usual.
        if (engine::Object* s = title->gameObject()->Find("Stars")) _stars = engine::RectTransform::Of(s);
        if (engine::Object* t = title->gameObject()->Find("LevelUp Text")) _levelUpText = engine::RectTransform::Of(t);
    }
    CSAlertRewardAnim::Awake();
}

void CSLevelUpAlert::Appear(std::int32_t newLevel, std::function<void()> callback) {
    Show(newLevel, false, std::move(callback));
}

void CSLevelUpAlert::AppearCredited(std::int32_t newLevel, std::function<void()> callback) {
    Show(newLevel, true, std::move(callback));
}

// Level 0 earns 0, so nothing is held and the result is false. The level is not stored here: Show
// sets it later and works out the same amount from it.
bool CSLevelUpAlert::CreditLevel(std::int32_t newLevel) {
    const float reward = RewardForLevel(newLevel);
    if (!coinPanel || !(reward > 0.0f)) return false;
    coinPanel->Hold(reward, false);
    return true;
}

void CSLevelUpAlert::Show(std::int32_t newLevel, bool credited, std::function<void()> callback) {
    const engine::Ref<CSLevelUpAlert> turn(this);
    if (WaitForTurn([turn, newLevel, credited, callback] {
            if (turn) turn->Show(newLevel, credited, callback);
        }))
        return;
    // Set after the wait, so a queued level leaves the figures of the alert on screen alone. The
    // level comes before the reward because Reward reads _level.
    _level = newLevel;
    if (level) level->set_text(std::to_string(newLevel));
    _starPos = DefineStarInit(_stars.get());
    _reward = Reward();
    _credited = credited;
    CSAlertRewardAnim::Appear(std::move(callback));
    if (CSSoundManager* sounds = CSSoundManager::instance.get()) sounds->Play("levelup");
}

// Level 5 gives 25, then about 11, then about 11000 coins. The square is taken in 32-bit integers
// before the conversion, so it fits up to level 46340.
float CSLevelUpAlert::RewardForLevel(std::int32_t l) {
    const float square = static_cast<float>(l * l);
    const float thousandths = square * 0.44f;
    return thousandths * 1000.0f;
}

float CSLevelUpAlert::Reward() const { return RewardForLevel(_level); }

void CSLevelUpAlert::ScaleActionCompleted() {
    CSAlert::ScaleActionCompleted();
    AnimateRewardCoins(0.0f, _reward);
    StarAction(_stars.get());
}

std::map<int, StarData> CSLevelUpAlert::DefineStarInit(engine::RectTransform* stars) {
    std::map<int, StarData> map;
    if (!stars) return map;
    // Authored places are read once: a star already moved by an earlier showing keeps them.
    if (!_starPos.empty()) map = _starPos;
    engine::Object* o = stars->gameObject();
    for (std::size_t i = 0; i < o->childCount(); ++i) {
        const int key = static_cast<int>(i);
        auto* star = engine::RectTransform::Of(o->GetChild(i));
        if (!map.contains(key)) map[key] = StarData::Of(star);
    }
    // Gathers the stars, hidden, on the first one's place. Entry 0 exists by now, as the loop runs
    // only when there is a child.
    for (std::size_t i = 0; i < o->childCount(); ++i) SetStar(engine::RectTransform::Of(o->GetChild(i)), map[0], false);
    return map;
}

void CSLevelUpAlert::StarAction(engine::RectTransform* stars) {
    if (!stars || _starPos.empty()) return;
    engine::Object* o = stars->gameObject();
    for (std::size_t i = 0; i < o->childCount(); ++i) {
        auto* star = engine::RectTransform::Of(o->GetChild(i));
        // Resetting first also cancels a flight left from before. Star 3 then goes from place 0 to
        // place 3, while star 0 stays where it is and just fades in.
        SetStar(star, _starPos[0], false);
        SetStar(star, _starPos[static_cast<int>(i)], true);
    }
}

void CSLevelUpAlert::SetStar(engine::RectTransform* star, const StarData& data, bool animate) {
    engine::Object* o = star->gameObject();
    auto* image = o->GetComponent<engine::Image>();
    if (!animate) {
        // A tween still running would pull the star away from the place set next.
        engine::Tweens::cancel(o);
        star->set_anchoredPosition(data.position);
        star->set_localEulerZ(data.rotation);
        if (image) image->set_color(image->color().WithAlpha(0.0f));
        return;
    }
    const engine::Ref<engine::RectTransform> ref(star);
    engine::Tweens::value(o, star->anchoredPosition(), data.position, 1.0f)
        .setEase(engine::Ease::OutBack)
        .setOnUpdateVec2([ref](engine::Vec2 p) {
            if (ref) ref->set_anchoredPosition(p);
        });
    engine::Tweens::rotateZ(o, data.rotation, 1.0f).setEase(engine::Ease::OutBack);
    // The colour takes 0.2 seconds against 1 second for the move, so the star has its authored
    // colour, alpha included, for most of the flight.
    if (image) engine::Tweens::color(o, data.color, 0.2f);
}
