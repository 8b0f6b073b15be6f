#pragma once
// A dark strip of banner height along the screen edge where the banner sits, so that the
// banner has a calm background and the game can reserve that band: while the strip shows, the
// screen's reserved band along that edge is its height, and the scenes lay out beside it.
#include <functional>
#include <string>

#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"

namespace AdNetworks {

class BannerOverlay : public engine::Component {
public:
    engine::Ref<engine::Object> _panel;
    float timer = 0.0f;

    // Pixels: about 50 density-independent units.
    static float BannerHeight();
    void Create();
    engine::Sequence WaitAdnetw(std::function<void()> action);

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    // Reserves the strip's band on the screen while the strip shows or is to stay on for good,
    // and frees it otherwise. An always-on strip reserves it from the overlay's creation, before
    // the first scene lays out, so the layout never moves under the player.
    void ReserveBand();
};

// A full-screen message window that cannot be dismissed.
class UIHelper : public engine::Component {
public:
    std::string _sprZero;
    engine::Object* ShowUnhideableWindow(const std::string& message);
    engine::Object* CreateCanvas();
    engine::Object* CreateRect(engine::Object* parent, float w, float h);
    // A plain white picture (an image without sprite draws its colour).
    const std::string& spriteZero() { return _sprZero; }
};

}  // namespace AdNetworks
