#include "minigames/CSLFBGMill.h"

#include <algorithm>
#include <cmath>

#include "economy/CSSoundManager.h"
#include "minigames/CSLFBGArrow.h"
#include "minigames/CSLFBGRig.h"
#include "platform/engine/Random.h"
#include "platform/engine/Tween.h"

namespace {

void PlaySound(const char* name) {
    if (CSSoundManager* sounds = CSSoundManager::instance.get()) sounds->Play(name);
}

void StopSound(const char* name) {
    if (CSSoundManager* sounds = CSSoundManager::instance.get()) sounds->Stop(name);
}

// Degrees in [0, 360).
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    return d;
}

}  // namespace

void CSLFBGMill::Start() { _winned.clear(); }

void CSLFBGMill::set_millCount(std::int32_t value) {
    const auto last = static_cast<std::int32_t>(arrows.size()) - 1;
    const std::int32_t v = std::max<std::int32_t>(0, std::min(value, last));
    if (v != _millCount) _millCount = v;
    for (std::size_t i = 0; i < arrows.size(); ++i)
        if (arrows[i]) arrows[i]->SetActive(static_cast<std::int32_t>(i) <= _millCount);
}

int CSLFBGMill::ActiveArrowCount() const {
    int n = 0;
    for (const auto& arrow : arrows)
        if (arrow && arrow->activeSelf()) ++n;
    return n;
}

void CSLFBGMill::Roate() {
    if (rewards.empty()) return;
    for (const auto& arrow : arrows)
        if (CSLFBGArrow* a = arrow ? arrow->GetComponent<CSLFBGArrow>() : nullptr) a->set_animate(false);
    PlaySound("bicycle_wheel");
    const float from = gameObject()->localRotation();
    const float to = RandomAngle();
    _turning = true;
    const engine::Ref<CSLFBGMill> self(this);
    engine::Tweens::value(gameObject(), from, to, kTurnSeconds)
        .setEase(engine::Ease::InOutSine)
        .setOnUpdate([self](float value) {
            if (self) self->gameObject()->set_localRotation(value);
        })
        .setOnComplete([self] {
            if (self) self->RotateCompleted();
        });
}

float CSLFBGMill::RandomAngle() {
    const int count = SlotCount();
    const auto rigged = CSLFBGRig::TakeForTurn();
    _stopIdx = rigged && *rigged >= 0 && *rigged < count ? *rigged : engine::Random::Range(0, count);
    const float current = gameObject()->localRotation();
    engine::Object* slot = rewards[static_cast<std::size_t>(_stopIdx)].get();
    engine::Object* mark = arrows.empty() ? nullptr : arrows.front().get();
    if (!slot || !mark) return current + kFullTurns;
    // The turn that brings the slot's direction onto arrow 0's, after five full turns. Both
    // directions are measured now, so the landing does not depend on where the wheel stands.
    const engine::Vec2 centre = gameObject()->position();
    const float slotDirection = Angle(slot->position(), centre);
    const float arrowDirection = Angle(mark->position(), centre);
    return current + kFullTurns + Wrap360(arrowDirection - slotDirection);
}

float CSLFBGMill::Angle(engine::Vec2 from, engine::Vec2 to) {
    float degrees = std::atan2(to.y - from.y, to.x - from.x) * 180.0f / 3.14159265358979f + 180.0f;
    if (degrees < 0.0f) degrees += 360.0f;
    return degrees;
}

CSLFBGReward* CSLFBGMill::GetNextRewardForArrowIndex(int idx, int i) const {
    const int count = SlotCount();
    if (count == 0) return nullptr;
    // Arrows are three slots apart; past the last slot the count goes on from the first.
    const int j = (idx + 3 * i) % count;
    engine::Object* slot = rewards[static_cast<std::size_t>(j)].get();
    return slot ? slot->GetComponent<CSLFBGReward>() : nullptr;
}

void CSLFBGMill::DefineWinners(int idx) {
    _winned.clear();
    _winnedSlots.clear();
    const int count = SlotCount();
    if (count == 0) return;
    int n = ActiveArrowCount();
    const int most = static_cast<int>(arrows.size());
    for (int i = 0; i < n; ++i) {
        CSLFBGReward* reward = GetNextRewardForArrowIndex(idx, i);
        if (!reward) continue;
        // An arrow won here counts in this very stop: the next arrow position scores too.
        if (reward->type == CSLFBGRewardTypes::MillArrow_1) n = std::min(n + 1, most);
        _winned.emplace_back(reward);
        _winnedSlots.push_back((idx + 3 * i) % count);
    }
}

void CSLFBGMill::RotateCompleted() {
    _turning = false;
    StopSound("bicycle_wheel");
    PlaySound("spin_stop");
    DefineWinners(_stopIdx);
    _lastWinners = _winnedSlots;
    // Keep the wheel's angle small: the next turn starts from the same direction.
    gameObject()->set_localRotation(Wrap360(gameObject()->localRotation()));
    if (RotatetionEnded.HasSubscribers()) RotatetionEnded.Invoke(_winned);
    // The arrows that scored light up until the next turn (arrows won just now included).
    for (std::size_t i = 0; i < _lastWinners.size() && i < arrows.size(); ++i)
        if (arrows[i] && arrows[i]->activeInHierarchy())
            if (auto* a = arrows[i]->GetComponent<CSLFBGArrow>()) a->set_animate(true);
    _winned.clear();
}
