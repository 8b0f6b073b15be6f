/*
 * Opens and closes a modal window with three tweens: the backdrop fade, the board fade and the
 * board scale. Each has its own id, cancelled before a new one starts, so reopening during a close
 * does not leave two tweens fighting over one value. Input and the game freeze follow _active,
 * which turns on as the opening starts but off only when OnClose's fade has ended.
 */
#include "economy/CSPanelWindow.h"

#include "platform/engine/Math.h"

void CSPanelWindow::Awake() {
    _canvas = GetComponent<engine::CanvasGroup>();
    _background = GetComponent<engine::Image>();
    if (_canvas) {
        _canvas->interactable = _active;
        _canvas->blocksRaycasts = _active;
    }
}

void CSPanelWindow::set_active(bool value) {
    if (value == _active) return;
    _active = value;
    CanvasStatus(value);
}

void CSPanelWindow::CanvasStatus(bool value) {
    if (_canvas) {
        _canvas->interactable = value;
        _canvas->blocksRaycasts = value;
    }
    _freeze.Set(value);
}

void CSPanelWindow::Appear(float alpha) {
    if (!_active) set_active(true);
    AlphaBackground(alpha);
    AlphaBoard(1.0f);
    Scale(engine::Ease::OutBack);
}

void CSPanelWindow::Disappear(std::function<void()> callback) {
    Scale(engine::Ease::InBack);
    AlphaBoard(0.0f);
    AlphaBackground(0.0f);
    // This must follow AlphaBackground, which stores the new tween's id. The backdrop's 0.4 s
    // outlasts the board's default 0.3 s, so the board has normally finished when the callback
    // runs.
    if (callback) engine::Tween(_alphaId).setOnComplete(std::move(callback));
}

void CSPanelWindow::OnClose() {
    engine::Ref<CSPanelWindow> self(this);
    Disappear([self] {
        // This runs after the fade, when the window may be gone or already inactive, so both are
        // tested again.
        if (self && self->_active) self->set_active(false);
    });
}

void CSPanelWindow::AlphaBackground(float value) {
    engine::Tweens::cancel(_alphaId);
    _alphaId = Alpha(_background.get(), value, 0.4f);
}

void CSPanelWindow::AlphaBoard(float value) {
    engine::Tweens::cancel(_alphaBoardId);
    _alphaBoardId = 0;
    auto* group = board ? board->GetComponent<engine::CanvasGroup>() : nullptr;
    if (!group) return;
    group->set_alpha(value > 0.5f ? 0.0f : 1.0f);
    engine::Ref<engine::CanvasGroup> g(group);
    _alphaBoardId = engine::Tweens::value(gameObject(), group->alpha(), value, 0.3f)
                        .setIgnoreTimeScale()
                        .setOnUpdate([g](float a) {
                            if (g) g->set_alpha(a);
                        })
                        .id();
}

// A target above 0.5 starts from 0; any other starts from the picture's current alpha, so a
// backdrop at 0.7 fades from 0.7 to 0 without first jumping to full.
engine::TweenId CSPanelWindow::Alpha(engine::Image* image, float value, float seconds) {
    // A tween with no picture still runs, so a callback chained to it is kept.
    const float from = value > 0.5f ? 0.0f : (image ? image->color().a : 0.0f);
    engine::Ref<engine::Image> target(image);
    if (image) image->set_color(image->color().WithAlpha(from));
    return engine::Tweens::value(gameObject(), from, value, seconds)
        .setIgnoreTimeScale()
        .setOnUpdate([target](float a) {
            if (target) target->set_color(target->color().WithAlpha(a));
        })
        .id();
}

void CSPanelWindow::Scale(engine::Ease easing) {
    engine::Tweens::cancel(_scaleId);
    _scaleId = 0;
    if (!board) return;
    // The easing also picks the direction: OutBack grows the board from zero, any other easing
    // shrinks it from full size.
    const bool in = easing == engine::Ease::OutBack;
    board->set_localScale(in ? engine::Vec2::zero() : engine::Vec2::one());
    _scaleId = engine::Tweens::scale(board.get(), in ? engine::Vec2::one() : engine::Vec2::zero(), duration)
                   .setEase(easing)
                   .setIgnoreTimeScale()
                   .id();
}

bool CSPanelWindow::OnKey(const std::string& key) {
    if (!_active) return false;
    if (key == "escape") OnClose();
    return true;
}
