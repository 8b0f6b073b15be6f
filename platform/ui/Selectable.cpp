/*
 * Turns pointer events and setter calls into control state, and that state into a look on other
 * graphics and rectangles. Selectable derives one state from its flags and applies it through
 * RefreshTransition, which also runs every LateUpdate. Toggle and ToggleGroup call each other: a
 * toggle switching on tells its group, which switches the others off through the same setter.
 * Slider sends its value changes through Set, which limits the value, moves the fill and handle
 * anchors and then notifies.
 */
#include "platform/ui/Selectable.h"

#include "platform/engine/Log.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace engine {

namespace {
// Alpha is multiplied too, so colorMultiplier also changes opacity.
Color Scaled(const Color& c, float m) { return {c.r * m, c.g * m, c.b * m, c.a * m}; }
}  // namespace

// ---- Selectable ----

void Selectable::set_interactable(bool value) {
    if (interactable_ == value) return;
    interactable_ = value;
    // Drops a press in progress, so the control does not come back as Pressed when it is switched
    // on again.
    if (!value) pointerDown_ = false;
    RefreshTransition();
}

bool Selectable::IsInteractable() const {
    return interactable_ && EffectiveGroupState(gameObject()).interactable;
}

Graphic* Selectable::targetGraphic() const {
    if (Graphic* g = targetGraphic_.get()) return g;
    return GetComponent<Graphic>();
}

Image* Selectable::image() const { return dynamic_cast<Image*>(targetGraphic()); }

Selectable::SelectionState Selectable::currentSelectionState() const {
    // The order is the priority: Disabled hides a press, and a press hides hovering. A pointer
    // that leaves while held keeps the control Pressed until it is released.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::RefreshTransition() {
    const SelectionState state = currentSelectionState();
    // Makes the call in every LateUpdate cheap. As a result, new colours, sprites or a new target
    // graphic show at the next state change or the next enable, not at once.
    if (appliedOnce_ && state == applied_) return;
    applied_ = state;
    appliedOnce_ = true;
    Graphic* g = targetGraphic();
    if (!g) return;
    switch (transition) {
        case Transition::None:
            break;
        case Transition::ColorTint: {
            const Color* c = &colors.normalColor;
            if (state == SelectionState::Highlighted) c = &colors.highlightedColor;
            if (state == SelectionState::Pressed) c = &colors.pressedColor;
            if (state == SelectionState::Disabled) c = &colors.disabledColor;
            g->set_tint(Scaled(*c, colors.colorMultiplier));
            break;
        }
        case Transition::SpriteSwap:
            if (auto* img = dynamic_cast<Image*>(g)) {
                // Stays null for Normal, which clears the override and brings the normal picture
                // back.
                const std::string* s = nullptr;
                if (state == SelectionState::Highlighted) s = &spriteState.highlightedSprite;
                if (state == SelectionState::Pressed) s = &spriteState.pressedSprite;
                if (state == SelectionState::Disabled) s = &spriteState.disabledSprite;
                img->set_overrideSprite(s ? *s : std::string());
            }
            break;
    }
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pointerDown_ = true;
    RefreshTransition();
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Not tied to IsInteractable(), since a control locked during a press must still lose its
    // pressed flag.
    pointerDown_ = false;
    RefreshTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    RefreshTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    RefreshTransition();
}

void Selectable::Awake() { RectTransform::Of(gameObject()); }

void Selectable::OnEnable() {
    // Forces the look to be applied even if the state equals the last one.
    appliedOnce_ = false;
    RefreshTransition();
}

void Selectable::OnDisable() {
    // Both flags are cleared so that the control does not return pressed or highlighted. The tint
    // or override is then taken off the graphic, which may stay visible without this control.
    pointerDown_ = false;
    pointerInside_ = false;
    if (Graphic* g = targetGraphic(); g && transition == Transition::ColorTint) g->set_tint(Color::white());
    if (Image* img = image(); img && transition == Transition::SpriteSwap) img->set_overrideSprite({});
    appliedOnce_ = false;
}

void Selectable::LateUpdate() { RefreshTransition(); }

// ---- Button ----

void Button::OnPointerClick(PointerEventData&) { Press(); }

bool Button::Press() {
    // The result says whether the click was accepted, not what the handlers did.
    if (!isActiveAndEnabled() || !IsInteractable()) return false;
    Guarded("a button's action", [this] { onClick.Invoke(); });
    return true;
}

// ---- Toggle ----

ToggleGroup* Toggle::group() const { return group_.get(); }

void Toggle::set_group(ToggleGroup* group) {
    // Leaves the old group before joining the new one, so the toggle is not listed in both. A
    // toggle that joins while on wins: the others in the new group are switched off.
    if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
    group_ = group;
    if (group) {
        group->RegisterToggle(this);
        if (isOn_ && isActiveAndEnabled()) group->NotifyToggleOn(this, true);
    }
}

void Toggle::set_graphic(Graphic* g) {
    graphic_ = g;
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic_.get()) g->set_tint(Color{1.0f, 1.0f, 1.0f, isOn_ ? 1.0f : 0.0f});
}

void Toggle::set_isOn(bool value) { Set(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

// In a group without allowSwitchOff the last toggle that is on stays on, and says so again.
void Toggle::Set(bool value, bool notify) {
    // Also ends the mutual calls with the group, because toggles that are already off return here.
    if (isOn_ == value) return;
    // Stored before the group is asked, so AnyTogglesOn() sees the new state. When B is switched
    // on, A is told to go off, finds B on and stays off.
    isOn_ = value;
    if (ToggleGroup* g = group_.get(); g && g->isActiveAndEnabled() && gameObject() && gameObject()->activeInHierarchy()) {
        // If A is the only one on and is switched off without allowSwitchOff, no toggle is on, so
        // A is set back to true and onValueChanged reports true.
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn_ = true;
            g->NotifyToggleOn(this, notify);
        }
    }
    ShowGraphic();
    // Runs after the group's work, so the toggles switched off report false before this one
    // reports true.
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    set_isOn(!isOn_);
}

void Toggle::Awake() {
    Selectable::Awake();
    // Registering twice has no effect, as the group skips toggles it already lists.
    if (ToggleGroup* g = group_.get()) g->RegisterToggle(this);
    ShowGraphic();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    // Set() leaves the group out while the toggle is inactive, so one switched on during that time
    // switches the others off here.
    if (ToggleGroup* g = group_.get(); g && isOn_) g->NotifyToggleOn(this, true);
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
}

// ---- ToggleGroup ----

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    for (const auto& t : toggles_)
        if (t.get() == toggle) return;
    toggles_.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    // Clears out empty references along with the given toggle.
    std::erase_if(toggles_, [toggle](const Ref<Toggle>& t) { return !t || t.get() == toggle; });
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const auto& t : toggles_)
        if (t && t->isOn()) out.push_back(t.get());
    return out;
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    const auto copy = toggles_;  // switching others off may change the list
    for (const auto& t : copy)
        if (Toggle* other = t.get(); other && other != toggle) {
            if (sendCallback)
                other->set_isOn(false);
            else
                other->SetIsOnWithoutNotify(false);
        }
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    // Raised for the loop, because otherwise Toggle::Set would turn the last toggle straight back
    // on. Handlers called meanwhile see it as true.
    const bool old = allowSwitchOff;
    allowSwitchOff = true;
    const auto copy = toggles_;
    for (const auto& t : copy)
        if (Toggle* other = t.get()) {
            if (sendCallback)
                other->set_isOn(false);
            else
                other->SetIsOnWithoutNotify(false);
        }
    allowSwitchOff = old;
}

// ---- Slider ----

void Slider::set_minValue(float v) {
    if (v == min_) return;
    min_ = v;
    // Fits the value to the new limit and notifies if it moved: raising the minimum from 0 to 2
    // turns a value of 0 into 2.
    Set(value_, true);
    UpdateVisuals();
}

void Slider::set_maxValue(float v) {
    if (v == max_) return;
    max_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::set_wholeNumbers(bool v) {
    if (v == wholeNumbers_) return;
    wholeNumbers_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::set_value(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
    // The limits are sorted because std::clamp needs low <= high, so a slider may run from 10 down
    // to 0.
    float c = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    if (wholeNumbers_) c = std::round(c);
    if (c == value_) {
        // The handle can move although the value did not: at value 1, raising the maximum from 1
        // to 2 takes the normalised value from 1 to 0.5.
        UpdateVisuals();
        return;
    }
    value_ = c;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero. Reversed ones work: 2.5 between 10 and 0 gives -7.5 / -10
    // = 0.75.
    if (max_ == min_) return 0.0f;
    return Mathf::Clamp01((value_ - min_) / (max_ - min_));
}

void Slider::set_normalizedValue(float v) { set_value(Mathf::Lerp(min_, max_, Mathf::Clamp01(v))); }

RectTransform* Slider::fillRect() const { return fillRect_.get(); }
void Slider::set_fillRect(RectTransform* rect) {
    fillRect_ = rect;
    UpdateVisuals();
}
RectTransform* Slider::handleRect() const { return handleRect_.get(); }
void Slider::set_handleRect(RectTransform* rect) {
    handleRect_ = rect;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    if (RectTransform* fill = fillRect_.get()) {
        // The fill stretches from the left edge to n, while both handle anchors sit at n, so the
        // handle moves without changing width. The vertical anchors are kept.
        fill->set_anchorMin({0.0f, fill->anchorMin().y});
        fill->set_anchorMax({n, fill->anchorMax().y});
    }
    if (RectTransform* handle = handleRect_.get()) {
        handle->set_anchorMin({n, handle->anchorMin().y});
        handle->set_anchorMax({n, handle->anchorMax().y});
    }
}

// The value follows the pointer across the area the handle (or the fill) moves in.
void Slider::UpdateDrag(const PointerEventData& e) {
    RectTransform* area = nullptr;
    // The handle's anchors are fractions of its parent, so the pointer is measured in that same
    // rectangle. The fill's parent and then the slider's own rectangle are the fallbacks.
    if (RectTransform* h = handleRect_.get(); h && h->gameObject()->parent())
        area = h->gameObject()->parent()->GetComponent<RectTransform>();
    if (!area)
        if (RectTransform* f = fillRect_.get(); f && f->gameObject()->parent())
            area = f->gameObject()->parent()->GetComponent<RectTransform>();
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    const Rect r = area->rect();
    if (r.width <= 0.0f) return;
    const Vec2 local = area->gameObject()->InverseTransformPoint(e.WorldPosition(gameObject()));
    // r.x is the left edge relative to the pivot: in an area 200 wide with pivot 0.5, a local x of
    // 50 gives (50 + 100) / 200 = 0.75. Positions beyond the ends are clamped by the setter.
    set_normalizedValue((local.x - r.x) / r.width);
}

void Slider::OnPointerDown(PointerEventData& e) {
    // The base records the press first; the value then jumps to the pointer without waiting for a
    // drag.
    Selectable::OnPointerDown(e);
    if (IsInteractable()) UpdateDrag(e);
}

void Slider::OnBeginDrag(PointerEventData&) {}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) UpdateDrag(e);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Brings the value into range and the visuals up to date without telling listeners.
    Set(value_, false);
}

}  // namespace engine
