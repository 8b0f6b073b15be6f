/*
 * Formats numbers and countdowns as text and builds the tweens that show them or move effects. The
 * formatting goes through the current CSNumberCulture, and LabelAction calls FormatNumber again
 * for each value of its count-up. The tween helpers return at once, and their callbacks run later,
 * so those hold references to their targets and test them before each write. A null label or image
 * gives an empty tween.
 */
#include "economy/CSUtilities.h"

#include <cmath>
#include <memory>

#include "economy/CSNumberCulture.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

float CSUtilities::min = 999.0f;
int32_t CSUtilities::idx = 0;

const std::array<std::string, 23> CSUtilities::tokens = {
    "",  "K", "M", "B",  "T",  "q",  "Q",  "s", "S", "o", "n", "d",
    "U", "D", "Qt", "Qd", "Sd", "St", "O", "N", "v", "c", "inf",
};

std::string CSUtilities::FormatNumber(float value) {
    const CSNumberCulture& culture = CSNumberCulture::Current();
    // Negative amounts also leave here, so they are never shortened: -5000 gets no suffix.
    if (value <= min) return culture.FormatCurrency(value, 0);

    // Single-precision division on purpose: the shown digits follow the float quotient.
    // The loop stops at the table's last entry so that infinity cannot keep it going forever.
    const int32_t last = static_cast<int32_t>(tokens.size()) - 1;
    idx = 0;
    // 2500 is divided once to 2.5 with idx 1, so it gets two decimals and "K". A value such as
    // 999.5 passes the test above but is not divided: two decimals and the empty suffix.
    while (value >= 1000.0f && idx < last) {
        value /= 1000.0f;
        ++idx;
    }
    const bool whole = std::fmod(value, 1.0f) == 0.0f;
    return culture.FormatCurrency(value, whole ? 0 : 2) + tokens[static_cast<std::size_t>(std::min(idx, last))];
}

std::string CSUtilities::TimeFormat(float timer, CSTimeProperty property) {
    const float t = timer > 0.0f ? timer : 0.0f;  // NaN counts as 0, like a max(timer, 0)
    // For 3725 s this gives 1 hour with a rest of 125 s, then 2 minutes and 5 seconds: "01:02:05".
    // A part left out of the flags is dropped and not carried over, so without Hour the same time
    // reads "02:05".
    const float hours = std::floor(t / 3600.0f);
    const float rest = std::fmod(t, 3600.0f);
    const float minutes = std::floor(rest / 60.0f);
    const float seconds = std::floor(std::fmod(rest, 60.0f));

    const CSNumberCulture& culture = CSNumberCulture::Current();
    std::string text;
    const auto append = [&](CSTimeProperty flag, float part) {
        if (!HasFlag(property, flag)) return;
        // The colon goes in only after an earlier part, so no choice of flags leaves one at the
        // start.
        if (!text.empty()) text += ':';
        text += culture.FormatFixed(part, 0, 2);
    };
    append(CSTimeProperty::Hour, hours);
    append(CSTimeProperty::Minutes, minutes);
    append(CSTimeProperty::Seconds, seconds);
    return text;
}

// Straight-line distance over speed: from (0, 0) to (3, 4) at speed 2 takes 5 / 2 = 2.5 s. The
// speed must not be 0.
float CSUtilities::CalculateDuration(engine::Vec2 start, engine::Vec2 end, float speed) {
    const float dx = end.x - start.x;
    const float dy = end.y - start.y;
    return std::sqrt(dx * dx + dy * dy) / speed;
}

engine::Tween CSUtilities::LabelAction(engine::Text* label, float from, float to, float time, bool withCoin,
                                       bool format) {
    if (!label) return {};
    engine::Ref<engine::Text> target(label);
    return engine::Tweens::value(label->gameObject(), from, to, time).setOnUpdate([target, withCoin, format](float v) {
        if (!target) return;
        std::string shown = withCoin ? "<sprite=0> " : "";
        shown += format ? FormatNumber(v) : CSNumberCulture::Current().FormatFixed(v, 0, 1);
        target->set_text(std::move(shown));
    });
}

engine::Tween CSUtilities::LabelAction(engine::Text* label, float to, float time, bool withCoin, bool format) {
    return LabelAction(label, 0.0f, to, time, withCoin, format);
}

float CSUtilities::FlyParticle(const engine::Prefab& particle, engine::RectTransform* from, engine::RectTransform* to) {
    if (!from || !particle) return 0.0f;
    engine::Object* effect = engine::Instantiate(particle);
    if (!effect) return 0.0f;
    effect->set_position(from->gameObject()->position());
    effect->set_localRotation(0.0f);
    const auto* system = effect->GetComponentInChildren<engine::ParticleEffect>(true);
    // An effect without a ParticleEffect counts as 0 s long: it is still spawned, but the move
    // gets no time and the caller is told 0.
    const float duration = system ? system->duration : 0.0f;
    if (to) engine::Tweens::move(effect, to->gameObject()->position(), 0.9f * duration);
    return duration;
}

engine::Tween CSUtilities::AnimateWithFrames(engine::Image* image, const CSAnimationData& animationData,
                                             float multiplier, bool reverse) {
    if (!image) return {};
    struct Player {
        engine::Ref<engine::Image> image;
        std::vector<std::string> frames;
        int last = -1;
    };
    // Shared, because the update callback must remember the last index between calls. The frames
    // are copied, so animationData need not outlive this call; -1 matches no index, so the first
    // update always sets a sprite.
    auto player = std::make_shared<Player>(Player{image, animationData.frames, -1});
    const float count = static_cast<float>(player->frames.size());
    return engine::Tweens::value(image->gameObject(), 0.0f, 1.0f, animationData.duration * multiplier)
        .setOnUpdate([player, count, reverse](float a) {
            // Without frames there is nothing to show (index 0 would not exist).
            if (player->frames.empty() || !player->image) return;
            const float p = reverse ? 1.0f - a : a;
            // The cast truncates: with 5 frames, p = 0.5 gives index 2 and p = 0.99 gives 3 (from
            // 3.96), so the last frame appears only at p = 1. The clamp needs at least one frame,
            // which the check above ensures.
            const int index = std::clamp(static_cast<int>(p * (count - 1.0f)), 0, static_cast<int>(count) - 1);
            if (index == player->last) return;
            player->last = index;
            player->image->set_sprite(player->frames[static_cast<std::size_t>(index)]);
        });
}
