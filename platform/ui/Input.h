#pragma once
#include <functional>
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {

// What a pointer handler is told. Positions are screen units, origin top-left, y down.
struct PointerEventData {
    Vec2 position;        // where the pointer is now
    Vec2 pressPosition;   // where it went down
    Vec2 delta;           // movement since the last event
    Object* pointerPress = nullptr;        // object that received the down, if any
    Object* pointerCurrentRaycast = nullptr;  // topmost graphic under the pointer, if any
    bool dragging = false;
    bool eligibleForClick = false;
    // World position of `position` in the canvas of the receiving object.
    Vec2 WorldPosition(const Object* receiver) const;
};

// Handlers a component implements to receive the pointer. The event goes to the nearest object,
// from the hit graphic up through its parents, with a component implementing the handler.
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
// Down and up on the same object, with no drag in between.
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
// A drag starts once a held pointer has moved more than UIInput::dragThreshold; the press is then
// no longer a click (so a button inside a page view does not fire when the view is swiped).
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
// Named keys ("space", "escape", ...). Returns true when the key was used; the first handler
// that uses it ends the dispatch.
struct KeyHandler {
    virtual ~KeyHandler() = default;
    virtual bool OnKey(const std::string& key) = 0;
};

// A window's Escape: runs `action` (what the window's close or cancel control does). It hears
// keys only while its canvas group takes input, so a closed window leaves Escape alone.
class EscapeAction : public Component, public KeyHandler {
public:
    std::function<void()> action;
    bool OnKey(const std::string& key) override {
        if (key != "escape" || !action) return false;
        action();
        return true;
    }
};

// Routes the pointer and keys to the UI. The pointer hits the topmost raycast-target graphic
// (canvases from the highest sortingOrder down, in each the last-drawn first) whose canvas groups
// block raycasts. A handler whose canvas group is not interactable (or a control that is not
// interactable) swallows the event without reacting, so a covered or disabled button never fires.
//
// Calls happen between frames (the app's event loop, the automation driver, tests). A down is
// reported to per-frame readers (pointerDownThisFrame) during the next frame.
class UIInput {
public:
    struct Result {
        Object* receiver = nullptr;  // object whose handler took the event, or null
        Object* hit = nullptr;       // topmost graphic under the pointer, or null
    };

    static Result PointerDown(Vec2 screen);
    static Result PointerUp(Vec2 screen);
    static Result PointerMove(Vec2 screen);
    // Down and up at the same point: the result of the up (its receiver is what was clicked).
    static Result Tap(Vec2 screen);
    // Offers a key to the active KeyHandler components, topmost first (canvases from the highest
    // sortingOrder, last-drawn first; objects outside canvases after them, newest first).
    // Handlers under a non-interactable canvas group are skipped. The offer stops at the topmost
    // window that blocks the pointer over its whole canvas (a raycast target covering it, as a
    // window's dimming backdrop does): its own handlers, those drawn above it and those on the
    // objects holding it hear the key, nothing beneath does, so a key never reaches a screen that a touch could not reach.
    static bool Key(const std::string& name);

    // Topmost graphic that would receive the pointer at this point, or null.
    static Object* Raycast(Vec2 screen);

    // Pointer state for per-frame readers.
    static bool pointerHeld() { return held_; }
    static Vec2 pointerPosition() { return position_; }
    static bool pointerDownThisFrame();
    static bool pointerUpThisFrame();

    static inline float dragThreshold = 10.0f;  // screen units

    // Forgets the pointer (called on engine reset).
    static void Reset();

private:
    static inline bool held_ = false;
    static inline Vec2 position_;
};

}  // namespace engine
