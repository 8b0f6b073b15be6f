/*
 * Drives toggles, a slider and a paged scroll view with simulated taps and drags, then compares
 * their state with the values they reported through their events. The toggle and slider tests
 * build their controls in the test body, while the paging tests share a fixture that builds three
 * pages and runs one frame first. Callbacks write into vectors owned by the test or the fixture,
 * so a missing or extra notification shows up as a different list. Checks on an animated position
 * need the engine to run long enough beforehand.
 */
#include <vector>

#include "platform/engine/Engine.h"
#include "tests/platform/ui/UiTestSupport.h"

using namespace engine;

namespace {

// The toggles' callbacks keep a reference to this object, so it has to stay where it is for as
// long as they can fire.
struct Tiles {
    ToggleGroup* group = nullptr;
    std::vector<Toggle*> toggles;
    std::vector<std::vector<bool>> changes;  // per toggle, the values it reported
};

// Lays three 200-unit tiles in a row, 300 units apart, with their toggles in one group. Tile 0
// spans x 0 to 200, tile 1 300 to 500 and tile 2 600 to 800; the taps in the tests rely on these
// spans.
void MakeTiles(Object* canvas, bool allowSwitchOff, Tiles& t) {
    Object* content = CreateUIObject("Content", canvas);
    content->GetComponent<RectTransform>()->Stretch();
    t.group = content->AddComponent<ToggleGroup>();
    t.group->allowSwitchOff = allowSwitchOff;
    // Sized before the callbacks are attached, because they index it by tile number without
    // growing it.
    t.changes.resize(3);
    for (int i = 0; i < 3; ++i) {
        Object* tile = CreateUIObject("Tile", content);
        tile->GetComponent<RectTransform>()->Set({0, 0}, {0, 0}, {0, 0}, {i * 300.0f, 0}, {200, 200});
        tile->AddComponent<Image>();
        Object* mark = CreateUIObject("Highlight", tile);
        auto* markImage = mark->AddComponent<Image>();
        markImage->raycastTarget = false;
        auto* toggle = tile->AddComponent<Toggle>();
        toggle->set_graphic(markImage);
        toggle->set_group(t.group);
        // i is copied because the loop variable is gone when the callback runs; t is held by
        // reference so that the lists reach the caller.
        toggle->onValueChanged.Subscribe([&t, i](bool on) { t.changes[static_cast<std::size_t>(i)].push_back(on); });
        t.toggles.push_back(toggle);
    }
}

}  // namespace

TEST_F(UiTest, AToggleGroupKeepsOneOn) {
    Object* canvas = MakeCanvas("Canvas");
    Tiles t;
    MakeTiles(canvas, false, t);
    UIInput::Tap(At(100, 100));
    EXPECT_TRUE(t.toggles[0]->isOn());
    UIInput::Tap(At(400, 100));
    EXPECT_FALSE(t.toggles[0]->isOn());
    EXPECT_TRUE(t.toggles[1]->isOn());
    // Tile 0 reports twice: on from its own tap, and off because tile 1 took over.
    EXPECT_EQ(t.changes[0], (std::vector<bool>{true, false}));
    EXPECT_EQ(t.changes[1], (std::vector<bool>{true}));
    // Tapping the one that is on cannot switch it off; it reports being on again.
    UIInput::Tap(At(400, 100));
    EXPECT_TRUE(t.toggles[1]->isOn());
    EXPECT_EQ(t.changes[1], (std::vector<bool>{true, true}));
    // The mark is shown and hidden through the alpha of its tint, which has settled here without
    // an engine step.
    EXPECT_EQ(t.toggles[1]->graphic()->tint().a, 1.0f);
    EXPECT_EQ(t.toggles[0]->graphic()->tint().a, 0.0f);
    // Switching on from code without telling anyone still switches the others off.
    t.toggles[2]->SetIsOnWithoutNotify(true);
    // Tile 1 was on until now, so a list with tile 2 alone shows that the group applied its rule
    // although tile 2 kept silent.
    EXPECT_EQ(t.group->ActiveToggles(), (std::vector<Toggle*>{t.toggles[2]}));
    EXPECT_TRUE(t.changes[2].empty());
}

TEST_F(UiTest, AToggleGroupThatAllowsSwitchOffCanBeEmpty) {
    Object* canvas = MakeCanvas("Canvas");
    Tiles t;
    MakeTiles(canvas, true, t);
    UIInput::Tap(At(700, 100));
    // The second tap on the same tile switches it off again, which leaves the group empty.
    UIInput::Tap(At(700, 100));
    EXPECT_FALSE(t.group->AnyTogglesOn());
    EXPECT_EQ(t.changes[2], (std::vector<bool>{true, false}));
    // No toggle is on at this point, so a tap that got through would switch tile 0 on.
    t.toggles[0]->set_interactable(false);
    UIInput::Tap(At(100, 100));
    EXPECT_FALSE(t.toggles[0]->isOn());
}

TEST_F(UiTest, ASliderFollowsTheDragInWholeNumbers) {
    Object* canvas = MakeCanvas("Canvas");
    // The slider spans x 100 to 1100, so the pointer's share of the range is (x - 100) / 1000. At
    // x 700 that is 0.6, a value of 6 with the maximum of 10.
    Object* o = MakeRect("Slider", canvas, {100, 100, 1000, 40});
    o->AddComponent<Image>();
    Object* fillArea = CreateUIObject("Fill Area", o);
    fillArea->GetComponent<RectTransform>()->Stretch();
    Object* fill = CreateUIObject("Fill", fillArea);
    fill->GetComponent<RectTransform>()->Stretch();
    Object* handleArea = CreateUIObject("Handle Slide Area", o);
    handleArea->GetComponent<RectTransform>()->Stretch();
    Object* handle = CreateUIObject("Handle", handleArea);
    handle->GetComponent<RectTransform>()->set_sizeDelta({40, 40});
    handle->AddComponent<Image>();
    auto* slider = o->AddComponent<Slider>();
    slider->set_fillRect(fill->GetComponent<RectTransform>());
    slider->set_handleRect(handle->GetComponent<RectTransform>());
    slider->set_maxValue(10);
    slider->set_wholeNumbers(true);
    std::vector<float> seen;
    slider->onValueChanged.Subscribe([&](float v) { seen.push_back(v); });

    UIInput::PointerDown(At(400, 120));  // 30 % along
    EXPECT_EQ(slider->value(), 3.0f);
    UIInput::PointerMove(At(700, 125));
    UIInput::PointerMove(At(920, 125));  // 82 % -> 8
    UIInput::PointerUp(At(920, 125));
    EXPECT_EQ(slider->value(), 8.0f);
    // One report for each new whole value: the press gives 3 and the moves 6 and 8. The release at
    // the same spot adds nothing.
    EXPECT_EQ(seen, (std::vector<float>{3, 6, 8}));
    // The fill grows by its right anchor, which sits at the value's share of the range.
    EXPECT_NEAR(fill->GetComponent<RectTransform>()->anchorMax().x, 0.8f, 1e-6);
    EXPECT_NEAR(ScreenRect(handle).x + 20, 100 + 800, 1e-3);  // handle centre at 80 %

    // 42 is held to the maximum of 10 and reported. The silent setter still rounds 2.4 to 2, but
    // 10 stays the last value seen.
    slider->set_value(42);
    EXPECT_EQ(slider->value(), 10.0f);
    slider->SetValueWithoutNotify(2.4f);
    EXPECT_EQ(slider->value(), 2.0f);
    EXPECT_EQ(seen.back(), 10.0f);
}

// The view is 1000 units wide with its left edge at x 40, and page n is in view when the content's
// x is -1000 * n. The button belongs to page 0, where its centre lies at (540, 900) on the canvas.
class PageViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Object* canvas = MakeCanvas("Canvas");
        Object* view = MakeRect("ScrollView", canvas, {40, 400, 1000, 1000});
        view->AddComponent<Image>();
        view->AddComponent<RectMask2D>();
        Object* content = CreateUIObject("Content", view);
        for (int i = 0; i < 3; ++i) {
            Object* page = CreateUIObject("Page" + std::to_string(i), content);
            if (i == 0) button = MakeButton("Info", page, {400, 400, 200, 200}, &clicks);
        }
        pages = view->AddComponent<PageView>();
        pages->set_content(content->GetComponent<RectTransform>());
        pages->onPageChanged.Subscribe([this](int p) { changes.push_back(p); });
        Engine::step(1.0f / 60);
    }
    float contentX() const { return pages->content()->anchoredPosition().x; }

    PageView* pages = nullptr;
    Button* button = nullptr;
    int clicks = 0;
    std::vector<int> changes;
};

TEST_F(PageViewTest, MoveToPageAnimatesToThePage) {
    EXPECT_EQ(pages->pageCount(), 3);
    EXPECT_EQ(ScreenRect(pages->content()->gameObject()->GetChild(2)).x, 40 + 2000);
    pages->MoveToPage(2);
    // The page number and the event change at once; the content's position is what takes time.
    EXPECT_EQ(pages->currentPage(), 2);
    EXPECT_EQ(changes, (std::vector<int>{2}));
    // After 0.15 s the content is still on its way, and after 0.35 s in total it must have
    // arrived.
    Engine::run_for(0.15f);
    EXPECT_LT(contentX(), 0.0f);
    EXPECT_GT(contentX(), -2000.0f);
    Engine::run_for(0.2f);
    EXPECT_FLOAT_EQ(contentX(), -2000.0f);
    pages->MoveToPage(2);
    pages->MoveToPage(7);  // clamped to the last page: no change
    EXPECT_EQ(changes, (std::vector<int>{2}));
    // Without animation the content is in place straight away, so no step is needed before the
    // check.
    pages->MoveToPage(0, false);
    EXPECT_FLOAT_EQ(contentX(), 0.0f);
    EXPECT_EQ(changes, (std::vector<int>{2, 0}));
}

TEST_F(PageViewTest, ASwipeSnapsToTheNextPageAndDoesNotClickTheButtonUnderIt) {
    UIInput::PointerDown(At(540, 900));  // on the page's button
    UIInput::PointerMove(At(440, 900));
    UIInput::PointerMove(At(240, 900));  // 30 % of a page to the left
    EXPECT_FLOAT_EQ(contentX(), -300.0f);
    UIInput::PointerUp(At(240, 900));
    EXPECT_EQ(clicks, 0);
    // The release picks the page; the content travels the remaining 700 units during the run that
    // follows.
    EXPECT_EQ(pages->currentPage(), 1);
    Engine::run_for(0.5f);
    EXPECT_FLOAT_EQ(contentX(), -1000.0f);

    // A short drag springs back to the page it started on.
    UIInput::PointerDown(At(540, 900));
    // 100 units to the right is a tenth of a page, too little to turn back to page 0.
    UIInput::PointerMove(At(640, 900));
    UIInput::PointerUp(At(640, 900));
    EXPECT_EQ(pages->currentPage(), 1);
    Engine::run_for(0.5f);
    EXPECT_FLOAT_EQ(contentX(), -1000.0f);
    EXPECT_EQ(changes, (std::vector<int>{1}));

    // The button went out of view with its page; back on page 0 it works again.
    UIInput::Tap(At(540, 900));
    EXPECT_EQ(clicks, 0);
    pages->MoveToPage(0, false);
    UIInput::Tap(At(540, 900));
    EXPECT_EQ(clicks, 1);
}
