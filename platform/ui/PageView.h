#pragma once
#include "platform/engine/Event.h"
#include "platform/engine/Tween.h"
#include "platform/ui/Input.h"

namespace engine {

class RectTransform;

// A horizontal view of pages that snaps to one page at a time. The pages are the active
// children of `content`; the view lays them side by side, each the size of the view, and shows
// page p by moving the content to -p * width. A drag moves the content with the pointer; on
// release it snaps to the nearest page, or to the neighbour when the drag went further than
// swipeThreshold of the page width. MoveToPage animates with a tween (moveDuration, moveEase).
class PageView : public Cloneable<PageView>,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    RectTransform* content() const;
    void set_content(RectTransform* content);

    int pageCount() const;
    int currentPage() const { return currentPage_; }
    // Moves to a page (clamped), animated or at once. onPageChanged fires as soon as the target
    // page differs from the current one.
    void MoveToPage(int page, bool animate = true);
    bool isMoving() const;
    Event<int> onPageChanged;

    float moveDuration = 0.3f;
    Ease moveEase = Ease::OutCubic;
    float swipeThreshold = 0.2f;
    bool interactable = true;
    // The move runs on real time (for views shown while the game is paused).
    bool ignoreTimeScale = false;

    // Lays the pages out and, unless a move or drag is running, holds the content on the page.
    void LateUpdate() override;
    void Start() override;

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

private:
    void LayoutPages() const;
    float pageWidth() const;
    void SetPage(int page);
    Ref<RectTransform> content_;
    int currentPage_ = 0;
    TweenId move_ = 0;
    bool dragging_ = false;
    float dragStartX_ = 0.0f;  // content x when the drag started
    float dragStartPointer_ = 0.0f;
};

}  // namespace engine
