/*
 * Lays one hidden glow image over each column at the start, then works out every frame from the
 * reels' state which glows should be lit. Nothing notifies it of a landing; it polls the reels.
 * Only `_level`, which carries the fades, and `_played`, which limits the sound to once a spin,
 * affect the next frame.
 */
#include "core/CSReelsAnticipation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/CSReel.h"
#include "core/CSReels.h"
#include "core/CSSymbol.h"
#include "economy/CSSoundManager.h"
#include "platform/engine/Time.h"
#include "platform/ui/RectTransform.h"

void CSReelsAnticipation::Start() {
    _reels = GetComponent<CSReels>();
    const engine::Rect area = engine::RectTransform::Of(gameObject())->rect();
    const float w = area.width / static_cast<float>(CSReels::kColumns);
    for (int c = 0; c < CSReels::kColumns; ++c) {
        engine::Object* o = engine::CreateUIObject("Anticipation" + std::to_string(c), gameObject());
        auto* rect = engine::RectTransform::Of(o);
        rect->set_sizeDelta({w * 0.92f, area.height * 0.97f});  // inside the frame's dividers
        // Centres the glow on its column: an area 500 wide with x = -250 gives w = 100, so column
        // 0 sits at -200 and column 4 at 200.
        o->set_localPosition({area.x + w * (static_cast<float>(c) + 0.5f), area.y + area.height * 0.5f});
        auto* glow = o->AddComponent<engine::Image>();
        glow->set_sprite(glowSprite);
        // Keeps the glow from catching input meant for what lies under it.
        glow->raycastTarget = false;
        glow->set_color(glowColor.WithAlpha(0.0f));
        o->SetActive(false);
        _glows[static_cast<std::size_t>(c)] = glow;
    }
}

void CSReelsAnticipation::Update() {
    CSReels* reels = _reels.get();
    if (!reels) return;
    // Scatters on the reels that have landed, and which reels still turn.
    int scatters = 0;
    std::array<bool, 5> turning{};
    if (reels->isSpinning()) {
        for (int c = 0; c < CSReels::kColumns; ++c) {
            const CSReel* reel = reels->reels[static_cast<std::size_t>(c)].get();
            if (!reel) continue;
            if (reel->spinning()) {
                turning[static_cast<std::size_t>(c)] = true;
                // Tiles of a turning reel are not final yet, so its scatters do not count.
                continue;
            }
            for (int r = 0; r < CSReels::kRows; ++r) {
                const CSSymbol* tile = (*reel)[r];
                if (tile && tile->type == CSSymbolType::SymbolScatter) ++scatters;
            }
        }
    } else {
        _played = false;
        // Between spins with every light out there is nothing to do.
        if (std::all_of(_level.begin(), _level.end(), [](float l) { return l <= 0.0f; })) return;
    }
    // Becomes false once the last reel lands, which sends all the glows into their fade-out.
    const bool suspense = scatters >= kScatters && std::any_of(turning.begin(), turning.end(), [](bool t) { return t; });
    if (suspense && !_played) {
        _played = true;
        if (CSSoundManager* sounds = CSSoundManager::instance) sounds->Play("anticipation");
    }
    const float dt = engine::Time::deltaTime();
    // Swings between 0.6 and 1.0 three times a second.
    const float pulse = 0.8f + 0.2f * std::sin(engine::Time::time() * 2.0f * 3.14159265f * 3.0f);
    for (std::size_t c = 0; c < _glows.size(); ++c) {
        _lit[c] = suspense && turning[c];
        float& level = _level[c];
        // Moves linearly whatever the frame rate: a frame of 0.01 s adds 0.2 when lit and takes
        // off about 0.033 when not.
        level = _lit[c] ? std::min(1.0f, level + dt / kFadeIn) : std::max(0.0f, level - dt / kFadeOut);
        engine::Image* glow = _glows[c].get();
        if (!glow) continue;
        glow->gameObject()->SetActive(level > 0.0f);
        // The tint's own alpha is the ceiling: at 0.5 and full level the glow pulses between 0.3
        // and 0.5.
        if (level > 0.0f) glow->set_color(glowColor.WithAlpha(glowColor.a * level * pulse));
    }
}
