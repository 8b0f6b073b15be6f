#pragma once
#include <functional>
#include <string>

#include "economy/CSGameFreeze.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Input.h"

// A window over a screen that holds the game still while it is open: a dimming backdrop (the
// component's own image), a board that scales and fades in and out, and the component's own
// canvas group, which takes the pointer only while the window is open. Its tweens run on real
// time, so they move while the game is frozen. While open it takes every key, so Space cannot
// spin the machine under it, and Escape closes it.
class CSPanelWindow : public engine::Component, public engine::KeyHandler {
public:
    // Seconds of the board's scale-in and scale-out.
    float duration = 0.3f;
    // The window's content; carries a canvas group.
    engine::Ref<engine::Object> board;

    bool active() const { return _active; }
    // A change opens or closes the window to input and freezes or frees the game.
    void set_active(bool value);

    // Opens with the backdrop faded to `alpha`; while open it replays the opening.
    void Appear(float alpha);
    void Disappear(std::function<void()> callback);
    // The close button: the window lets the game go once the backdrop has faded out.
    virtual void OnClose();

    void CanvasStatus(bool value);
    void AlphaBackground(float value);
    void AlphaBoard(float value);
    engine::TweenId Alpha(engine::Image* image, float value, float duration);
    void Scale(engine::Ease easing);

    bool OnKey(const std::string& key) override;
    void Awake() override;

protected:
    engine::Ref<engine::Image> _background;
    engine::Ref<engine::CanvasGroup> _canvas;
    engine::TweenId _scaleId = 0;
    engine::TweenId _alphaId = 0;
    engine::TweenId _alphaBoardId = 0;
    bool _active = false;

private:
    CSGameFreeze::Hold _freeze;
};
