#pragma once
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Input.h"

namespace engine {

class Image;
class RectTransform;
class ToggleGroup;

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
};

// Pictures of a sprite-swap control per state; an empty one keeps the normal picture.
struct SpriteState {
    std::string highlightedSprite;
    std::string pressedSprite;
    std::string disabledSprite;
};

// Base of the controls: an interactable flag, a state (normal, highlighted under the pointer,
// pressed while held, disabled) and its look on the target graphic: a colour tint or a sprite
// swap. A control is usable when it and every canvas group above it are interactable.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { None, ColorTint, SpriteSwap };
    enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

    bool interactable() const { return interactable_; }
    void set_interactable(bool value);
    // Interactable and not locked by a canvas group.
    bool IsInteractable() const;

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    // Graphic that shows the state; the object's own graphic when unset.
    Graphic* targetGraphic() const;
    void set_targetGraphic(Graphic* graphic) { targetGraphic_ = graphic; }
    Image* image() const;

    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Keeps the look in step with the state (a canvas group may lock the control at any time).
    void LateUpdate() override;
    // Applies the look of the current state now.
    void RefreshTransition();

protected:
    Selectable() = default;
    Selectable(const Selectable&) = default;

private:
    bool interactable_ = true;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    Ref<Graphic> targetGraphic_;
    SelectionState applied_ = SelectionState::Normal;
    bool appliedOnce_ = false;
};

// Fires onClick when pressed and released on it while usable. Press() does the same from code.
class Button : public Cloneable<Button, Selectable>, public IPointerClickHandler {
public:
    Event<> onClick;
    void OnPointerClick(PointerEventData& e) override;
    // Clicks the button when it is usable; returns whether it fired.
    bool Press();
};

// An on/off switch. Its `graphic` (the check mark) shows while on. In a ToggleGroup switching
// one on switches the others off; with allowSwitchOff false the last one cannot be switched
// off by the pointer.
class Toggle : public Cloneable<Toggle, Selectable>, public IPointerClickHandler {
public:
    bool isOn() const { return isOn_; }
    // Sets the state, telling onValueChanged when it changes.
    void set_isOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    Event<bool> onValueChanged;

    ToggleGroup* group() const;
    void set_group(ToggleGroup* group);
    Graphic* graphic() const { return graphic_.get(); }
    void set_graphic(Graphic* g);

    void OnPointerClick(PointerEventData& e) override;
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Set(bool value, bool notify);
    void ShowGraphic();
    bool isOn_ = false;
    Ref<ToggleGroup> group_;
    Ref<Graphic> graphic_;
};

class ToggleGroup : public Cloneable<ToggleGroup> {
public:
    bool allowSwitchOff = false;
    // The toggles registered with this group, in registration order.
    const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool sendCallback = true);

    // Used by Toggle.
    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    void NotifyToggleOn(Toggle* toggle, bool sendCallback);

private:
    std::vector<Ref<Toggle>> toggles_;
};

// A value between minValue and maxValue set by dragging along its rectangle (left to right).
// The fill rectangle's right anchor and the handle's anchors follow the normalised value.
class Slider : public Cloneable<Slider, Selectable>, public IDragHandler, public IBeginDragHandler {
public:
    float minValue() const { return min_; }
    void set_minValue(float v);
    float maxValue() const { return max_; }
    void set_maxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void set_wholeNumbers(bool v);
    float value() const { return value_; }
    // Clamps (and rounds for whole numbers), then tells onValueChanged when it changes.
    void set_value(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void set_normalizedValue(float v);
    Event<float> onValueChanged;

    RectTransform* fillRect() const;
    void set_fillRect(RectTransform* rect);
    RectTransform* handleRect() const;
    void set_handleRect(RectTransform* rect);

    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEnable() override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    float min_ = 0.0f;
    float max_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
    Ref<RectTransform> fillRect_;
    Ref<RectTransform> handleRect_;
};

}  // namespace engine
