#pragma once
#include <map>
#include <string>
#include <vector>

#include "core/CSCell.h"
#include "core/CSRule.h"
#include "core/CSSymbolData.h"
#include "core/CSSymbolPercent.h"
#include "core/CSSymbolTile.h"
#include "core/CSSymbolType.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/RectTransform.h"

class CSPayline;

// One reel tile: shows the picture of its current kind and carries the machine's symbol data,
// so that payline evaluation can read the pay rules from any tile. The tile template also
// carries the reels' weight list, the win effects and the expanding-wild animations.
class CSSymbol : public engine::Cloneable<CSSymbol>, public CSSymbolTile {
public:
    // Both bases can be weakly referenced and die together; Ref<CSSymbol> uses the component's.
    bool alive() const { return static_cast<const engine::Component*>(this)->alive(); }
    const std::shared_ptr<engine::LifeToken>& lifeToken() const {
        return static_cast<const engine::Component*>(this)->lifeToken();
    }

    std::vector<CSSymbolData> data;
    // Data of the current kind: an entry of `dictionaryData`, none before the first kind.
    const CSSymbolData* curr = nullptr;
    std::map<CSSymbolType, CSSymbolData> dictionaryData;
    // Growth of a wild over its reel, and what the grown wild plays on a shown win.
    CSSymbolData wildExpand;
    CSSymbolData wildExpandStay;
    // The grown wild that covers this tile, or none.
    engine::Ref<CSSymbol> replacement;
    std::vector<CSSymbolPercent> percents;
    // The win effects by the names the symbol data gives in `particle`.
    std::map<std::string, engine::Prefab> particleTemplates;
    // Where effect copies are placed (at the tile's world position); the scene root when unset.
    engine::Ref<engine::Object> particleLayer;

    // Finds the picture and the rectangle and indexes `data` by kind.
    void Awake() override;

    // Stores the cell, moves the tile to `position` (in its reel) and shows `kind`.
    void StartWith(CSSymbolType kind, CSCell cell_, engine::Vec2 position);
    // Shows a kind: its picture at the picture's native size, pivot centred, no replacement.
    // SymbolNone clears the picture and keeps the kind as it was. A kind that `data` lacks is
    // logged as an error and leaves the tile unchanged.
    void SetType(CSSymbolType kind);
    // The pay rule of the current kind.
    const CSRule& Rule() const;

    const CSRule* RuleOf(CSSymbolType kind) const override;

    // Win presentation of a shown line. A tile covered by a grown wild lets the wild play its
    // stay animation instead; any other tile plays its kind's frames once (duration x
    // `multiplier`) and spawns the kind's effect.
    virtual void AddParticle(const CSPayline* payline, float mult);
    virtual void DestroyParticle();
    virtual void StartAnimation(const CSPayline* payline, float multiplier);
    virtual void StopAnimation();
    // Scales the running time and the particle lifetimes of every system by `mult`.
    static void LifeTimeParticles(const std::vector<engine::ParticleEffect*>& systems, float mult);

    // Starts the growth over the reel from its first frame at native size; returns its duration.
    float SetExpand();
    // Plays the grown wild's stay frames once; returns the animation's id.
    engine::TweenId ExpandWildStayAnimation(float multiplier);

    engine::Image* image() const { return _image.get(); }
    engine::RectTransform* rect() const { return _rect.get(); }
    engine::ParticleEffect* particle() const { return _particle.get(); }
    engine::TweenId animationId() const { return _animationId; }

protected:
    engine::Ref<engine::ParticleEffect> _particle;

private:
    void Index();

    engine::Ref<engine::Image> _image;
    engine::TweenId _animationId = 0;
    engine::Ref<engine::RectTransform> _rect;
    // Declared with the tile's fields; nothing reads or writes it (the reels keep their own sum).
    [[maybe_unused]] float _totalChance = 0.0f;
};

// Zombieland tile: the win effect is framed with the texture of the line being shown.
class CSZLSymbol : public engine::Cloneable<CSZLSymbol, CSSymbol> {
public:
    // One frame texture per line number (index number - 1); the scatter pseudo-line uses the first.
    std::vector<std::string> paylineFrameTextures;

    void AddParticle(const CSPayline* payline, float mult) override;
    // The frame texture for the line, or empty when the list has none for it.
    std::string FrameForPayline(const CSPayline* payline) const;
};

// LuckyFarm tile and the SevenSlots tile that shares its look: the base presentation.
class CSLFSymbol : public engine::Cloneable<CSLFSymbol, CSSymbol> {};
class CSCSSymbol : public engine::Cloneable<CSCSSymbol, CSLFSymbol> {};
