/*
 * Turns pointer positions and key names into calls on handler components. A down, move or up
 * raycasts the canvases for a hit, then climbs from that hit to the nearest object with a fitting
 * handler. One PointerState carries the press, the drag target and the hovered objects from a
 * down, through its moves, to the up, so calls are expected in that order. Keys do not raycast:
 * active handlers are gathered first, then offered the key in turn until one uses it.
 */
#include "platform/ui/Input.h"

#include "platform/engine/Log.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace engine {

namespace {

// What has to survive between two pointer events. Objects are kept as Ref and read again with
// get() at each use; a null result means there is nothing left to notify.
struct PointerState {
    PointerEventData data;
    Ref<Object> press;      // received the down (or would take the click)
    Ref<Object> drag;       // drag handler found at the down
    std::vector<Ref<Object>> hovered;
    // Both hold the frame number in which per-frame readers see the event, not the frame in which
    // it arrived.
    std::uint64_t downFrame = 0;
    std::uint64_t upFrame = 0;
    bool hooked = false;
};

PointerState& State() {
    static PointerState s;
    // The flag is set before subscribing and Reset leaves it alone, so Reset calling State() does
    // not subscribe again.
    if (!s.hooked) {
        s.hooked = true;
        Engine::onReset().Subscribe(&s, [] { UIInput::Reset(); });
    }
    return s;
}

// Folds the canvas groups on one object into the state inherited from above, so callers must go
// from the root down. A group with alpha 0.5 under another with 0.5 gives 0.25, and one locked
// ancestor locks everything below it.
void ApplyGroups(const Object* o, GroupState& s) {
    for (const auto& c : o->components())
        if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->enabled()) {
            // Replaces all that was gathered so far, which lets a child take input again under a
            // locked parent.
            if (g->ignoreParentGroups) {
                s = {g->alpha(), g->interactable, g->blocksRaycasts};
            } else {
                s.alpha *= g->alpha();
                s.interactable = s.interactable && g->interactable;
                s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
            }
        }
}

// Compares in the object's own space, where the rectangle is upright whatever the rotation or
// scale. A zero scale has no inverse, so such an object contains no point.
bool Inside(const Object* o, const RectTransform* rt, Vec2 world) {
    const Vec2 s = o->lossyScale();
    if (s.x == 0.0f || s.y == 0.0f) return false;
    return rt->rect().Contains(o->InverseTransformPoint(world));
}

bool IsOwnDrawCanvas(const Object* o) {
    auto* c = o->GetComponent<Canvas>();
    return c && c->enabled() && c->overrideSorting();
}

// Topmost raycast target under `world` in o's subtree: children (last first) before o itself.
Object* Walk(Object* o, Vec2 world, GroupState state, bool isCanvasRoot) {
    if (!o->activeSelf() || o->destroying()) return nullptr;
    if (!isCanvasRoot && IsOwnDrawCanvas(o)) return nullptr;  // drawn and hit on its own
    const auto* rt = o->GetComponent<RectTransform>();
    // Inside reads the rectangle, so the layout has to be applied before the mask and graphic
    // tests.
    if (rt) rt->ApplyLayout();
    ApplyGroups(o, state);
    if (rt) {
        auto* mask = o->GetComponent<RectMask2D>();
        // A point outside the mask rules out the children too, even those whose own rectangles
        // reach beyond it.
        if (mask && mask->enabled() && !Inside(o, rt, world)) return nullptr;
    }
    for (std::size_t i = o->childCount(); i-- > 0;)
        if (Object* hit = Walk(o->GetChild(i), world, state, false)) return hit;
    // Tested after the children because a child group that ignores its parents may block raycasts
    // although this object does not.
    if (!rt || !state.blocksRaycasts) return nullptr;
    for (const auto& c : o->components())
        if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->enabled() && g->raycastTarget)
            return Inside(o, rt, world) ? o : nullptr;
    return nullptr;
}

// Climbs from the hit to the first object with a working T. Inactive or disabled components do not
// count, so the search passes over them to the parents.
template <typename T>
Object* FindHandler(Object* from) {
    for (Object* o = from; o; o = o->parent())
        for (const auto& c : o->components())
            if (dynamic_cast<T*>(c.get()) && c->isActiveAndEnabled()) return o;
    return nullptr;
}

// Whether the handlers on this object may react: its canvas groups are interactable and, for a
// control, the control is.
bool Accepts(const Object* o) {
    if (!o || !EffectiveGroupState(o).interactable) return false;
    // A disabled control is ignored here; one that is enabled but not interactable refuses the
    // event for the whole object.
    for (const auto& c : o->components())
        if (auto* s = dynamic_cast<const Selectable*>(c.get()); s && s->isActiveAndEnabled() && !s->IsInteractable())
            return false;
    return true;
}

template <typename T, typename F>
void Send(Object* o, F&& call) {
    if (!o) return;
    // Collect first: a handler may add or remove components.
    T* handlers[8];
    // Delivery is bounded by the array: the first eight matching components on the object get the
    // call.
    int n = 0;
    for (const auto& c : o->components())
        if (auto* h = dynamic_cast<T*>(c.get()); h && c->isActiveAndEnabled() && n < 8) handlers[n++] = h;
    for (int i = 0; i < n; ++i) call(*handlers[i]);
}

// Finds the handler object from the hit upwards and delivers to it when it accepts. Returns the
// object that took the event, or null (none found, or swallowed by a locked control).
template <typename T, typename F>
Object* Dispatch(Object* hit, F&& call) {
    Object* target = FindHandler<T>(hit);
    if (!target || !Accepts(target)) return nullptr;
    Send<T>(target, call);
    return target;
}

// Treats the whole chain of ancestors with enter or exit handlers as hovered. Moving between two
// children of one panel therefore sends the panel neither an exit nor an enter. Exits go out
// before enters.
void UpdateHover(PointerState& s, Object* hit) {
    std::vector<Object*> now;
    // FindHandler returning o itself means the handler sits on this object and not on a parent.
    for (Object* o = hit; o; o = o->parent())
        if (FindHandler<IPointerEnterHandler>(o) == o || FindHandler<IPointerExitHandler>(o) == o) now.push_back(o);
    for (const auto& old : s.hovered)
        if (Object* o = old.get(); o && std::find(now.begin(), now.end(), o) == now.end())
            Send<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(s.data); });
    for (Object* o : now) {
        const bool was = std::any_of(s.hovered.begin(), s.hovered.end(), [o](const Ref<Object>& r) { return r.get() == o; });
        if (!was) Send<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(s.data); });
    }
    s.hovered.assign(now.begin(), now.end());
}

void Move(PointerState& s, Vec2 screen, UIInput::Result& result) {
    // The delta needs the old position, so it is taken before the position is overwritten.
    s.data.delta = screen - s.data.position;
    s.data.position = screen;
    result.hit = UIInput::Raycast(screen);
    s.data.pointerCurrentRaycast = result.hit;
    UpdateHover(s, result.hit);
    // Without a held press a move updates just the hit and the hover.
    if (!UIInput::pointerHeld()) return;
    Object* drag = s.drag.get();
    if (!s.data.dragging && drag) {
        const Vec2 d = screen - s.data.pressPosition;
        // The distance is measured from the press point, not from the last move. With the
        // threshold at 10, a press at (100, 100) starts dragging at (106, 108), which is exactly
        // 10 away.
        if (std::sqrt(d.x * d.x + d.y * d.y) >= UIInput::dragThreshold) {
            s.data.dragging = true;
            Send<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(s.data); });
            // When the drag belongs to another object, such as a page view around a button, the
            // button gets its up now and is forgotten. The release then sends it neither a second
            // up nor a click.
            if (s.press.get() != drag) {
                if (Object* press = s.press.get())
                    Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(s.data); });
                s.data.eligibleForClick = false;
                s.press.reset();
                s.data.pointerPress = nullptr;
            }
        }
    }
    // Also runs in the move that began the drag, so OnBeginDrag is followed at once by an OnDrag.
    if (s.data.dragging && drag) {
        Send<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(s.data); });
        result.receiver = drag;
    }
}

// Appends handlers from topmost to bottommost: last child first, and children before the object
// that holds them.
void CollectKeyHandlers(Object* o, GroupState state, bool isCanvasRoot, bool insideCanvas,
                        std::vector<Ref<Component>>& out) {
    if (!o->activeSelf() || o->destroying()) return;
    // Keeps the two passes of Key apart. The canvas pass leaves out nested canvases that sort on
    // their own, and the pass over root objects stops at any canvas.
    if (!isCanvasRoot) {
        if (insideCanvas && IsOwnDrawCanvas(o)) return;
        if (!insideCanvas && o->GetComponent<Canvas>()) return;  // done in the canvas pass
    }
    ApplyGroups(o, state);
    for (std::size_t i = o->childCount(); i-- > 0;)
        CollectKeyHandlers(o->GetChild(i), state, false, insideCanvas, out);
    // Comes after the children, since a child group that ignores its parents can be interactable
    // under a locked one.
    if (!state.interactable) return;
    for (std::size_t i = o->components().size(); i-- > 0;) {
        Component* c = o->components()[i].get();
        if (dynamic_cast<KeyHandler*>(c) && c->isActiveAndEnabled()) out.emplace_back(c);
    }
}

// Starting state for a walk from a canvas root. It stops at the parent because the walk applies
// the root's own groups; counting them here as well would turn an alpha of 0.5 into 0.25.
GroupState GroupsAbove(const Object* o) {
    return o && o->parent() ? EffectiveGroupState(o->parent()) : GroupState{};
}

}  // namespace

// Uses the receiver's canvas, then the main camera. With neither, it just flips y: on a screen
// 1080 high, y = 100 becomes 980.
Vec2 PointerEventData::WorldPosition(const Object* receiver) const {
    if (const Canvas* c = Canvas::Of(receiver)) return c->ScreenToWorld(position);
    if (const Camera* cam = Camera::main()) return cam->ScreenToWorldPoint(position);
    return {position.x, static_cast<float>(Screen::height()) - position.y};
}

Object* UIInput::Raycast(Vec2 screen) {
    const auto& canvases = Canvas::Ordered();
    // Goes from the end of the ordered list, so the canvas on top gets the first chance and the
    // first hit wins.
    for (std::size_t i = canvases.size(); i-- > 0;) {
        Canvas* canvas = canvases[i];
        Object* root = canvas->gameObject();
        if (!root || !root->activeInHierarchy() || !canvas->enabled()) continue;
        if (canvas->isRootCanvas()) canvas->UpdateLayout();
        if (Object* hit = Walk(root, canvas->ScreenToWorld(screen), GroupsAbove(root), true)) return hit;
    }
    return nullptr;
}

UIInput::Result UIInput::PointerDown(Vec2 screen) {
    PointerState& s = State();
    // Runs before the state is cleared, so the old press still gets its up and its drag an end.
    if (held_) PointerUp(position_);  // a lost release: finish the old press first
    Result result;
    s.data = PointerEventData{};
    s.data.position = screen;
    s.data.pressPosition = screen;
    s.data.eligibleForClick = true;
    position_ = screen;
    held_ = true;
    // Events arrive between frames, so the next frame is the one that reports them: a down after
    // frame 41 is seen in frame 42.
    s.downFrame = Time::frameCount() + 1;
    result.hit = Raycast(screen);
    s.data.pointerCurrentRaycast = result.hit;
    UpdateHover(s, result.hit);

    Object* down = Dispatch<IPointerDownHandler>(result.hit, [&](IPointerDownHandler& h) { h.OnPointerDown(s.data); });
    Object* click = FindHandler<IPointerClickHandler>(result.hit);
    // An object with just a click handler can hold the press too. If a down handler took the
    // event, that object is the press, and a click can go to no other.
    Object* press = down ? down : (click && Accepts(click) ? click : nullptr);
    s.press.reset(press);
    s.data.pointerPress = press;
    // Searched apart from the press, so a button can hold the press while the view around it waits
    // for a drag.
    Object* drag = FindHandler<IDragHandler>(result.hit);
    s.drag.reset(drag && Accepts(drag) ? drag : nullptr);
    result.receiver = press;
    return result;
}

UIInput::Result UIInput::PointerMove(Vec2 screen) {
    PointerState& s = State();
    Result result;
    position_ = screen;
    Move(s, screen, result);
    return result;
}

UIInput::Result UIInput::PointerUp(Vec2 screen) {
    PointerState& s = State();
    Result result;
    if (!held_) {
        result.hit = Raycast(screen);
        return result;
    }
    // A release away from the last position counts as a move first, which can still start a drag
    // or change the hover. held_ must still be true here, or Move would stop after the hover.
    if (!(screen == s.data.position)) {
        position_ = screen;
        Move(s, screen, result);
    }
    result.receiver = nullptr;
    result.hit = Raycast(screen);
    s.data.pointerCurrentRaycast = result.hit;
    // Cleared before the handlers run, so they already see the pointer as released.
    held_ = false;
    s.upFrame = Time::frameCount() + 1;

    Object* press = s.press.get();
    Object* upReceiver = nullptr;
    if (press && FindHandler<IPointerUpHandler>(press) == press) {
        Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(s.data); });
        upReceiver = press;
    }
    Object* clicked = nullptr;
    Object* clickHere = FindHandler<IPointerClickHandler>(result.hit);
    // The release must lead to the same click handler as the press, and that object must still
    // accept input, as it may have been locked in between.
    if (press && s.data.eligibleForClick && clickHere == press && Accepts(press)) {
        Send<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(s.data); });
        clicked = press;
    }
    if (s.data.dragging)
        if (Object* drag = s.drag.get())
            Send<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(s.data); });
    // Reports the most specific outcome: the click, then the up, then the drag that ended.
    result.receiver = clicked ? clicked : (upReceiver ? upReceiver : (s.data.dragging ? s.drag.get() : nullptr));
    s.press.reset();
    s.drag.reset();
    s.data.dragging = false;
    s.data.pointerPress = nullptr;
    return result;
}

UIInput::Result UIInput::Tap(Vec2 screen) {
    PointerDown(screen);
    return PointerUp(screen);
}

bool UIInput::Key(const std::string& name) {
    // All handlers are gathered before the first is called, because OnKey may close windows or
    // destroy objects. Each one is therefore checked again just before its turn.
    std::vector<Ref<Component>> handlers;
    const auto& canvases = Canvas::Ordered();
    for (std::size_t i = canvases.size(); i-- > 0;) {
        Object* root = canvases[i]->gameObject();
        if (root && root->activeInHierarchy() && canvases[i]->enabled())
            CollectKeyHandlers(root, GroupsAbove(root), true, true, handlers);
    }
    const auto roots = RootObjects();
    for (std::size_t i = roots.size(); i-- > 0;) CollectKeyHandlers(roots[i], {}, false, false, handlers);
    for (const auto& ref : handlers) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        bool used = false;
        Guarded("a key handler", [&] { used = dynamic_cast<KeyHandler*>(c)->OnKey(name); });
        if (used) return true;
    }
    return false;
}

bool UIInput::pointerDownThisFrame() { return State().downFrame == Time::frameCount(); }
bool UIInput::pointerUpThisFrame() { return State().upFrame == Time::frameCount(); }

// Sends no up, exit or end-drag calls; the old objects are simply dropped. dragThreshold keeps its
// value.
void UIInput::Reset() {
    PointerState& s = State();
    s.data = PointerEventData{};
    s.press.reset();
    s.drag.reset();
    s.hovered.clear();
    s.downFrame = s.upFrame = 0;
    held_ = false;
    position_ = {};
}

}  // namespace engine
