/*
 * Shows one tile's kind and plays its part of a win. Awake indexes the symbol data by kind,
 * SetType points `curr` at the matching entry, and the pay rule, frames and effect are then read
 * through `curr`. StartAnimation leaves a tween and possibly an effect behind, which StopAnimation
 * and DestroyParticle end separately. The Zombieland tile builds on the base effect and only
 * changes its material.
 */
#include "core/CSSymbol.h"

#include <string>

#include "core/CSPayline.h"
#include "economy/CSUtilities.h"
#include "platform/engine/Log.h"

void CSSymbol::Awake() {
    _image = GetComponent<engine::Image>();
    _rect = engine::RectTransform::Of(gameObject());
    Index();
}

void CSSymbol::Index() {
    // A copied tile must not point into the original's index.
    curr = nullptr;
    dictionaryData.clear();
    // A kind listed twice keeps its last entry. Map entries do not move, so `curr` stays valid
    // until the next clear.
    for (const CSSymbolData& entry : data) dictionaryData[entry.type] = entry;
    const auto found = dictionaryData.find(type);
    if (found != dictionaryData.end()) curr = &found->second;
}

// The cell and position are taken over even when SetType refuses the kind.
void CSSymbol::StartWith(CSSymbolType kind, CSCell cell_, engine::Vec2 position) {
    cell = cell_;
    gameObject()->set_localPosition(position);
    SetType(kind);
}

void CSSymbol::SetType(CSSymbolType kind) {
    // `curr` and `replacement` stay too, so Rule() still answers for the previous kind.
    if (kind == CSSymbolType::SymbolNone) {
        if (_image) _image->set_sprite(std::string());
        if (_rect) _rect->set_sizeDelta(engine::Vec2::zero());
        return;
    }
    const auto found = dictionaryData.find(kind);
    if (found == dictionaryData.end()) {
        engine::Debug::LogError("CSSymbol: no symbol data for " + std::string(ToString(kind)));
        return;
    }
    type = kind;
    if (_rect) _rect->set_pivot({0.5f, 0.5f});
    // Without this, StartAnimation would go on handing the win to the wild that covered the tile
    // before.
    replacement = nullptr;
    curr = &found->second;
    if (_image) {
        _image->set_sprite(curr->sprite);
        // Follows the sprite change because the size comes from the new picture; it also undoes
        // the zero size left by SymbolNone.
        _image->SetNativeSize();
    }
}

const CSRule* CSSymbol::RuleOf(CSSymbolType kind) const {
    const auto found = dictionaryData.find(kind);
    return found == dictionaryData.end() ? nullptr : &found->second.rule;
}

const CSRule& CSSymbol::Rule() const {
    // An empty rule wins 0 for any match count, so callers of Rule() need no null check, unlike
    // those of RuleOf.
    static const CSRule none;
    return curr ? curr->rule : none;
}

void CSSymbol::StartAnimation(const CSPayline* payline, float multiplier) {
    if (CSSymbol* wild = replacement.get()) {
        // The wild's tween id is kept here so that StopAnimation on this covered tile stops the
        // wild. No effect is spawned in this case.
        _animationId = wild->ExpandWildStayAnimation(multiplier);
        return;
    }
    if (!curr) return;
    _animationId = CSUtilities::AnimateWithFrames(_image.get(), curr->animationData, multiplier).id();
    AddParticle(payline, multiplier);
}

void CSSymbol::StopAnimation() { engine::Tweens::cancel(_animationId); }

// Each early return leaves `_particle` as it was, which the Zombieland override relies on to tell
// whether a copy was spawned.
void CSSymbol::AddParticle(const CSPayline* /*payline*/, float mult) {
    if (!curr || curr->particle.empty()) return;
    const auto found = particleTemplates.find(curr->particle);
    if (found == particleTemplates.end() || !found->second) {
        engine::Debug::LogError("CSSymbol: no effect template named " + curr->particle);
        return;
    }
    engine::Object* copy = engine::Instantiate(found->second, particleLayer.get());
    // The copy is not a child of the tile, so it has to be given the tile's world position.
    copy->set_position(gameObject()->position());
    _particle = copy->GetComponent<engine::ParticleEffect>();
    // Scaled before Play so that the first particles already get the new lifetime.
    LifeTimeParticles(copy->GetComponentsInChildren<engine::ParticleEffect>(true), mult);
    if (_particle) _particle->Play();
}

// With `mult` 0.5 a duration of 2 becomes 1 and a lifetime range of 1 to 3 becomes 0.5 to 1.5.
// Curves of other modes keep their lifetime.
void CSSymbol::LifeTimeParticles(const std::vector<engine::ParticleEffect*>& systems, float mult) {
    using Mode = engine::MinMaxCurve::Mode;
    for (engine::ParticleEffect* system : systems) {
        system->duration *= mult;
        engine::MinMaxCurve& life = system->startLifetime;
        if (life.mode == Mode::Constant) {
            life.constant *= mult;
        } else if (life.mode == Mode::TwoConstants) {
            life.constantMin *= mult;
            life.constantMax *= mult;
        }
    }
}

void CSSymbol::DestroyParticle() {
    if (_particle && _particle->isPlaying()) engine::Destroy(_particle->gameObject());
    _particle = nullptr;
}

float CSSymbol::SetExpand() {
    const CSAnimationData& growth = wildExpand.animationData;
    if (_image && !growth.frames.empty()) {
        _image->set_sprite(growth.frames.front());
        _image->SetNativeSize();
    }
    // The tween's id is not stored, so StopAnimation does not cut the growth short.
    CSUtilities::AnimateWithFrames(_image.get(), growth, 1.0f);
    return growth.duration;
}

engine::TweenId CSSymbol::ExpandWildStayAnimation(float multiplier) {
    return CSUtilities::AnimateWithFrames(_image.get(), wildExpandStay.animationData, multiplier).id();
}

void CSZLSymbol::AddParticle(const CSPayline* payline, float mult) {
    engine::ParticleEffect* before = _particle.get();
    CSSymbol::AddParticle(payline, mult);
    engine::ParticleEffect* spawned = _particle.get();
    // An unchanged pointer means the base spawned nothing, and an older effect must not be given
    // this line's frame.
    if (!payline || !spawned || spawned == before) return;
    const std::string frame = FrameForPayline(payline);
    // With no frame for the line, the effect keeps the material it was copied with.
    if (frame.empty()) return;
    // A material of its own: copies of one template must not share the frame of another line.
    spawned->material = spawned->material ? std::make_shared<engine::Material>(*spawned->material)
                                          : std::make_shared<engine::Material>("Frame");
    spawned->material->SetTexture("_MainTex", frame);
}

// Line number 1 reads texture 0; number 3 with only two textures gives index 2 and so an empty
// name.
std::string CSZLSymbol::FrameForPayline(const CSPayline* payline) const {
    const int index = payline && payline->line ? payline->line->number - 1 : 0;
    if (index < 0 || index >= static_cast<int>(paylineFrameTextures.size())) return {};
    return paylineFrameTextures[static_cast<std::size_t>(index)];
}
