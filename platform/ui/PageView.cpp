/*
 * Shows one page at a time by sliding the content sideways. currentPage_ is the target that the
 * position follows: LateUpdate lays out the pages and puts the content back on that page each
 * frame, unless a drag or a tween is moving it. A drag sets the position directly, and its end
 * picks a page and hands over to MoveToPage, which starts the tween.
 */
#include "platform/ui/PageView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"

namespace engine {

RectTransform* PageView::content() const { return content_.get(); }

void PageView::set_content(RectTransform* content) {
    content_ = content;
    LayoutPages();
    SetPage(currentPage_);
}

// Counts active children, the same ones LayoutPages gives a slot, so hiding a page closes the gap
// and shortens the drag range.
int PageView::pageCount() const {
    const RectTransform* c = content_.get();
    if (!c) return 0;
    int n = 0;
    const Object* o = c->gameObject();
    for (std::size_t i = 0; i < o->childCount(); ++i)
        if (o->GetChild(i)->activeSelf()) ++n;
    return n;
}

float PageView::pageWidth() const {
    const auto* rt = GetComponent<RectTransform>();
    return rt ? rt->rect().width : 0.0f;
}

namespace {
// Layout runs every frame, so a rectangle that already has these values is left untouched.
void Place(RectTransform* rt, Vec2 position) {
    const Vec2 lo{0, 0}, hi{1, 1}, mid{0.5f, 0.5f};
    if (rt->anchorMin() == lo && rt->anchorMax() == hi && rt->pivot() == mid && rt->sizeDelta() == Vec2::zero() &&
        rt->anchoredPosition() == position)
        return;
    rt->Set(lo, hi, mid, position, Vec2::zero());
}
}  // namespace

// The content fills the view; page i sits i view widths to the right of the first.
void PageView::LayoutPages() const {
    RectTransform* c = content_.get();
    if (!c || !GetComponent<RectTransform>()) return;
    // Keeps x, which belongs to the current page, drag or tween.
    Place(c, {c->anchoredPosition().x, 0.0f});
    const float w = pageWidth();
    Object* o = c->gameObject();
    int index = 0;
    for (std::size_t i = 0; i < o->childCount(); ++i) {
        Object* page = o->GetChild(i);
        if (!page->activeSelf()) continue;
        // With a width of 400 the active pages sit at 0, 400 and 800; if the second is hidden, the
        // third moves to 400.
        Place(RectTransform::Of(page), {static_cast<float>(index) * w, 0.0f});
        ++index;
    }
}

// Moves the content without clamping or changing currentPage_: page 2 at width 400 puts it at x =
// -800.
void PageView::SetPage(int page) {
    RectTransform* c = content_.get();
    if (!c) return;
    c->set_anchoredPosition({-static_cast<float>(page) * pageWidth(), c->anchoredPosition().y});
}

bool PageView::isMoving() const { return move_ != 0 && Tweens::isTweening(move_); }

void PageView::MoveToPage(int page, bool animate) {
    const int count = pageCount();
    page = std::clamp(page, 0, std::max(count - 1, 0));
    // The old tween has to go first, or it would keep writing x against the new move.
    if (move_) Tweens::cancel(move_);
    move_ = 0;
    LayoutPages();
    RectTransform* c = content_.get();
    const bool changed = page != currentPage_;
    currentPage_ = page;
    if (c) {
        const float to = -static_cast<float>(page) * pageWidth();
        const float from = c->anchoredPosition().x;
        if (animate && moveDuration > 0.0f && from != to) {
            // The tween holds a Ref and checks it at each step, since the content may be gone
            // before the move ends.
            Ref<RectTransform> target(c);
            Tween t = Tweens::value(gameObject(), from, to, moveDuration).setEase(moveEase).setOnUpdate([target](float x) {
                if (RectTransform* rt = target.get()) rt->set_anchoredPosition({x, rt->anchoredPosition().y});
            });
            if (ignoreTimeScale) t.setIgnoreTimeScale(true);
            move_ = t.id();
        } else {
            SetPage(page);
        }
    }
    // Fires when the target changes, while an animated move is still under way.
    if (changed) onPageChanged.Invoke(page);
}

void PageView::Start() {
    LayoutPages();
    SetPage(currentPage_);
}

void PageView::LateUpdate() {
    LayoutPages();
    if (!dragging_ && !isMoving()) SetPage(currentPage_);
}

void PageView::OnBeginDrag(PointerEventData& e) {
    RectTransform* c = content_.get();
    if (!interactable || !c) return;
    if (move_) Tweens::cancel(move_);
    move_ = 0;
    dragging_ = true;
    dragStartX_ = c->anchoredPosition().x;
    // Starting at the press point makes the first OnDrag include the distance used up by the drag
    // threshold.
    PointerEventData start = e;  // measured from where the pointer went down
    start.position = e.pressPosition;
    dragStartPointer_ = gameObject()->InverseTransformPoint(start.WorldPosition(gameObject())).x;
}

void PageView::OnDrag(PointerEventData& e) {
    RectTransform* c = content_.get();
    if (!dragging_ || !c) return;
    const float pointer = gameObject()->InverseTransformPoint(e.WorldPosition(gameObject())).x;
    const float w = pageWidth();
    // Three pages of width 400 allow x from -800 to 0.
    const float minX = -static_cast<float>(std::max(pageCount() - 1, 0)) * w;
    const float x = std::clamp(dragStartX_ + (pointer - dragStartPointer_), minX, 0.0f);
    c->set_anchoredPosition({x, c->anchoredPosition().y});
}

// Snaps to the page nearest the content, or on to the neighbour when the swipe went further than
// swipeThreshold of a page but not past the middle.
void PageView::OnEndDrag(PointerEventData&) {
    RectTransform* c = content_.get();
    if (!dragging_ || !c) return;
    dragging_ = false;
    const float w = pageWidth();
    if (w <= 0.0f) return;
    const float x = c->anchoredPosition().x;
    int target = static_cast<int>(std::lround(-x / w));
    const float moved = x - (-static_cast<float>(currentPage_) * w);
    // At width 400 on page 1, a drag to x = -500 rounds to page 1 (1.25), but moved is -100,
    // beyond the 80 that a threshold of 0.2 allows, so the target becomes 2.
    if (target == currentPage_ && std::fabs(moved) > swipeThreshold * w) target += moved < 0 ? 1 : -1;
    MoveToPage(target, true);
}

}  // namespace engine
