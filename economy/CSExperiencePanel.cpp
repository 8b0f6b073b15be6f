#include "economy/CSExperiencePanel.h"

#include "economy/CSUtilities.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "economy/CSGameSettings.h"
#include "economy/CSNumberCulture.h"
#include "platform/ui/ParticleEffect.h"

void CSExperiencePanel::Awake() {
    if (CSGameSettings::instance) {
        _level = CSGameSettings::instance->level();
        _xp = CSGameSettings::instance->xp();
    }
    if (progress) _size = progress->rect().size();
    _max = MaxForLevel(_level);
    if (levelText) levelText->set_text(std::to_string(_level));
    UpdateBar(_xp / _max);
}

void CSExperiencePanel::set_xp(float value) {
    _xp = value;
    if (CSGameSettings::instance) CSGameSettings::instance->set_xp(value);
}

void CSExperiencePanel::set_level(std::int32_t value) {
    if (value == _level) return;
    _level = value;
    if (CSGameSettings::instance) CSGameSettings::instance->set_level(value);
}

float CSExperiencePanel::MaxForLevel(std::int32_t l) const {
    // Single precision, step by step, so every screen and the saved value agree.
    const float step = power * increasePercent;
    const float base = power + step * static_cast<float>(l - 1);
    return base * base;
}

void CSExperiencePanel::AddValue(float value, engine::RectTransform* from) {
    if (value <= 0.0f) return;
    AnimateProgressWith(value, _level, _max, _xp);
    TrueValues(value);
    AddParticle(from);
}

void CSExperiencePanel::TrueValues(float value) {
    float xp = _xp + value;
    std::int32_t level = _level;
    // A threshold of 0 (power not set) would never be passed for good: no level-ups then.
    while (_max > 0.0f && _max <= xp) {
        ++level;
        xp -= _max;
        _max = MaxForLevel(level);
    }
    _xp = xp;
    if (level != _level) {
        _level = level;
        _unannounced.push_back(level);
        if (creditLevel) creditLevel(level);
    }
    // One write: the experience, the level and the level's reward land together or not at all.
    if (CSGameSettings::instance) CSGameSettings::instance->SetExperience(_xp, _level);
}

engine::Tween CSExperiencePanel::AnimateProgressWith(float value, std::int32_t l, float m, float v) {
    engine::Tweens::cancel(gameObject());  // an earlier replay stops without its alert

    struct Replay {
        float shown;      // experience shown inside the shown level
        float previous;   // last tween value
        float max;        // threshold of the shown level
        std::int32_t level;
    };
    auto replay = std::make_shared<Replay>(Replay{v, v, m, l});
    // A cancelled replay may have stopped short of a level it was going to show: start from l.
    if (levelText) levelText->set_text(std::to_string(l));
    engine::Ref<CSExperiencePanel> self(this);
    return engine::Tweens::value(gameObject(), v, v + value, 1.0f)
        .setOnUpdate([self, replay](float f) {
            if (!self) return;
            Replay& r = *replay;
            r.shown += f - r.previous;
            if (r.shown >= r.max) {  // at most one level per frame
                ++r.level;
                if (self->levelText) self->levelText->set_text(std::to_string(r.level));
                r.shown -= r.max;
                r.max = self->MaxForLevel(r.level);
            }
            self->UpdateBar(std::clamp(r.shown / r.max, 0.0f, 1.0f));
            r.previous = f;
        })
        .setOnComplete([self, replay] {
            if (self) self->Alert();
        });
}

void CSExperiencePanel::UpdateBar(float p) {
    if (bar) {
        const float w = _size.x;
        bar->set_offsetMax({w * p - w, bar->offsetMax().y});
    }
    if (percentText) percentText->set_text(CSNumberCulture::Current().FormatFixed(p * 100.0f, 1, 1) + "%");
}

float CSExperiencePanel::AddParticle(engine::RectTransform* from) { return CSUtilities::FlyParticle(partilcePrefab, from, icon); }

void CSExperiencePanel::Alert() {
    const std::vector<std::int32_t> levels = std::exchange(_unannounced, {});
    if (alert)
        for (const std::int32_t l : levels) alert(l);
}
