/*
 * Sends taps, presses and keys into small UI trees and checks which object gets them and in what
 * order. Pointer tests compare the object that was hit with the one that received the event,
 * across overlapping siblings, canvases and canvas groups. Key tests use probes that log what they
 * hear, so the log shows the route a key took. The probes and buttons write through pointers to
 * locals of the test, so those locals must outlive the input sent to them.
 */
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "tests/platform/ui/UiTestSupport.h"

using namespace engine;

namespace {

// Records the halves of a press, as a hold-to-repeat control would use them.
struct HoldProbe : Component, IPointerDownHandler, IPointerUpHandler {
    // Has to be set before the first pointer event, as both handlers use it unchecked.
    std::vector<std::string>* log = nullptr;
    void OnPointerDown(PointerEventData&) override { log->push_back("down"); }
    void OnPointerUp(PointerEventData&) override { log->push_back("up"); }
};

// Logs the key under its own name whether or not it uses it, so the log tells who was asked and in
// which order. Returning true ends the key's way to the handlers further down.
struct KeyProbe : Component, KeyHandler {
    std::string name;
    bool uses = true;
    std::vector<std::string>* log = nullptr;
    bool OnKey(const std::string& key) override {
        log->push_back(name + ":" + key);
        return uses;
    }
};

}  // namespace

TEST_F(UiTest, TheLastSiblingIsOnTopAndTakesTheTap) {
    Object* canvas = MakeCanvas("Canvas");
    int first = 0, second = 0;
    Button* a = MakeButton("A", canvas, {100, 100, 200, 200}, &first);
    MakeButton("B", canvas, {150, 150, 200, 200}, &second);
    // A covers 100 to 300 on both axes and B 150 to 350, so (200, 200) lies in both while (120,
    // 120) lies in A alone.
    auto r = UIInput::Tap(At(200, 200));  // where both overlap
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(r.receiver, canvas->Find("B"));
    // Moving A to the end of the sibling list puts it on top without touching its rectangle.
    a->gameObject()->SetAsLastSibling();
    r = UIInput::Tap(At(200, 200));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(r.receiver, a->gameObject());
    r = UIInput::Tap(At(120, 120));  // only A there
    EXPECT_EQ(first, 2);
    r = UIInput::Tap(At(900, 900));  // nothing there
    // hit is the object found under the pointer and receiver the one that handled the event; over
    // an empty spot both are null.
    EXPECT_EQ(r.receiver, nullptr);
    EXPECT_EQ(r.hit, nullptr);
}

TEST_F(UiTest, ALabelOnAButtonPassesTheTapToTheButton) {
    Object* canvas = MakeCanvas("Canvas");
    int clicks = 0;
    Button* b = MakeButton("Spin", canvas, {100, 100, 300, 100}, &clicks);
    Object* label = CreateUIObject("Label", b->gameObject());
    label->GetComponent<RectTransform>()->Stretch();
    label->AddComponent<Text>()->set_text("SPIN");
    const auto r = UIInput::Tap(At(250, 150));
    // The label is drawn over its parent and is hit first. It has no handler of its own, so the
    // event climbs to the button.
    EXPECT_EQ(r.hit, label);
    EXPECT_EQ(r.receiver, b->gameObject());
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, CanvasGroupsDecideWhetherAButtonFiresAndWhatIsCovered) {
    // A popup canvas above the game canvas; each has a button at the same place. The popup's
    // button sits in an inner group inside an outer group.
    struct Case {
        const char* what;
        float outerAlpha;
        bool outerInteractable, outerBlocks;
        // The second flag sets ignoreParentGroups on the inner group, which then goes by its own
        // settings and not by those of the outer one.
        bool innerInteractable, innerIgnoresParents;
        bool buttonInteractable;
        int popupClicks, gameClicks;
        bool blocked;  // something on the popup took the pointer
    };
    const Case cases[] = {
        {"all open", 1, true, true, true, false, true, 1, 0, true},
        {"alpha 0 alone does not block", 0, true, true, true, false, true, 1, 0, true},
        {"non-interactable group blocks its buttons and what lies below", 1, false, true, true, false, true, 0, 0, true},
        {"no raycast blocking lets the pointer through", 1, true, false, true, false, true, 0, 1, false},
        {"inner non-interactable", 1, true, true, false, false, true, 0, 0, true},
        {"inner ignores a locked outer group", 1, false, true, true, true, true, 1, 0, true},
        {"inner ignores a pass-through outer group", 1, true, false, true, true, true, 1, 0, true},
        {"disabled button swallows the tap", 1, true, true, true, false, false, 0, 0, true},
    };
    for (const Case& c : cases) {
        // Starts each case afresh. The buttons are given pointers to counters that last for one
        // pass of the loop, so they must not take input in the next.
        Engine::Reset();
        int popupClicks = 0, gameClicks = 0;
        Object* popup = MakeCanvas("Popup", 10);
        Object* game = MakeCanvas("Game", 0);  // created later but drawn below
        MakeButton("Play", game, {100, 100, 200, 200}, &gameClicks);
        Object* outer = MakeRect("Outer", popup, {0, 0, 1080, 1920});
        auto* outerGroup = outer->AddComponent<CanvasGroup>();
        outerGroup->set_alpha(c.outerAlpha);
        outerGroup->interactable = c.outerInteractable;
        outerGroup->blocksRaycasts = c.outerBlocks;
        Object* inner = MakeRect("Inner", outer, {0, 0, 1080, 1920});
        auto* innerGroup = inner->AddComponent<CanvasGroup>();
        innerGroup->interactable = c.innerInteractable;
        innerGroup->ignoreParentGroups = c.innerIgnoresParents;
        Button* b = MakeButton("Close", inner, {100, 100, 200, 200}, &popupClicks);
        b->set_interactable(c.buttonInteractable);

        // The popup's button and the game's lie at the same place. When the popup lets the pointer
        // through, this one tap must therefore click the game's button instead.
        const auto r = UIInput::Tap(At(200, 200));
        EXPECT_EQ(popupClicks, c.popupClicks) << c.what;
        EXPECT_EQ(gameClicks, c.gameClicks) << c.what;
        // A disabled button or one in a locked group is still hit, although it does not fire; that
        // is how it shields what lies below.
        EXPECT_EQ(r.hit == b->gameObject(), c.blocked) << c.what;
        // A swallowed tap has a hit but no receiver, so a receiver is expected just when one of
        // the two buttons fires.
        EXPECT_EQ(r.receiver != nullptr, c.popupClicks + c.gameClicks > 0) << c.what;
    }
}

TEST_F(UiTest, HigherSortingOrderIsOnTopWhateverTheCreationOrder) {
    int low = 0, high = 0;
    Object* top = MakeCanvas("Top", 5);
    Object* bottom = MakeCanvas("Bottom", 1);
    MakeButton("High", top, {0, 0, 500, 500}, &high);
    MakeButton("Low", bottom, {0, 0, 500, 500}, &low);
    // Top was created first, so if creation order decided, Bottom would cover it. Sorting order 5
    // against 1 puts it in front.
    UIInput::Tap(At(100, 100));
    EXPECT_EQ(high, 1);
    // Now it is 0 against 1, so Bottom comes to the front and takes the next tap.
    top->GetComponent<Canvas>()->set_sortingOrder(0);
    UIInput::Tap(At(100, 100));
    EXPECT_EQ(low, 1);
    // An inactive canvas covers nothing, so the tap gets through to High although its sorting
    // order is still the lower one.
    bottom->SetActive(false);
    UIInput::Tap(At(100, 100));
    EXPECT_EQ(high, 2);
}

TEST_F(UiTest, InactiveAndNonTargetGraphicsAreNotHit) {
    Object* canvas = MakeCanvas("Canvas");
    int clicks = 0;
    Button* b = MakeButton("Button", canvas, {0, 0, 300, 300}, &clicks);
    // Made after the button with the same rectangle, so as the later sibling it lies on top.
    Object* glass = MakeRect("Glass", canvas, {0, 0, 300, 300});
    auto* glassImage = glass->AddComponent<Image>();
    UIInput::Tap(At(50, 50));
    EXPECT_EQ(clicks, 0);  // the glass covers the button
    // The glass stays active but no longer counts for hit testing.
    glassImage->raycastTarget = false;
    UIInput::Tap(At(50, 50));
    EXPECT_EQ(clicks, 1);
    b->gameObject()->SetActive(false);
    EXPECT_EQ(UIInput::Tap(At(50, 50)).receiver, nullptr);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, PressAndReleaseArriveSeparatelyAndAClickNeedsBothOnTheButton) {
    Object* canvas = MakeCanvas("Canvas");
    std::vector<std::string> log;
    Object* hold = MakeRect("Hold", canvas, {0, 0, 200, 200});
    hold->AddComponent<Image>();
    hold->AddComponent<HoldProbe>()->log = &log;
    // The handler must hear of the press before any release, since a control that repeats while
    // held starts on it.
    auto down = UIInput::PointerDown(At(100, 100));
    EXPECT_EQ(down.receiver, hold);
    EXPECT_EQ(log, (std::vector<std::string>{"down"}));
    EXPECT_TRUE(UIInput::pointerHeld());
    // Half a second passes with the pointer held; the log checked after the release shows that
    // nothing was added meanwhile.
    Engine::step(0.5f);
    auto up = UIInput::PointerUp(At(100, 100));
    EXPECT_EQ(up.receiver, hold);
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up"}));

    int clicks = 0;
    MakeButton("Button", canvas, {500, 500, 200, 200}, &clicks);
    UIInput::PointerDown(At(600, 600));
    UIInput::PointerUp(At(100, 100));  // released elsewhere: no click
    EXPECT_EQ(clicks, 0);
    UIInput::PointerDown(At(600, 600));
    // Released 5 units from the press but still on the button, which counts as a click.
    UIInput::PointerUp(At(605, 600));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, APointerDownIsSeenByTheNextFrame) {
    bool seen = false;
    // Reads the flag from Update and latches it, so the test can ask after a step whether the
    // frame saw the press.
    struct Watcher : Component {
        bool* seen = nullptr;
        void Update() override {
            if (UIInput::pointerDownThisFrame()) *seen = true;
        }
    };
    Object::Create("Watcher")->AddComponent<Watcher>()->seen = &seen;
    // A frame before any press shows that the flag is not simply set from the start.
    Engine::step(0.1f);
    EXPECT_FALSE(seen);
    UIInput::PointerDown({10, 10});
    Engine::step(0.1f);
    EXPECT_TRUE(seen);
    // Cleared so that the next step can show the flag lasting one frame only, although the pointer
    // is still down.
    seen = false;
    Engine::step(0.1f);
    EXPECT_FALSE(seen);
    UIInput::PointerUp({10, 10});
}

TEST_F(UiTest, ButtonColourFollowsItsState) {
    Object* canvas = MakeCanvas("Canvas");
    int clicks = 0;
    Button* b = MakeButton("Button", canvas, {0, 0, 200, 200}, &clicks);
    auto* img = b->GetComponent<Image>();
    Engine::step(0.1f);
    EXPECT_EQ(img->tint(), b->colors.normalColor);
    UIInput::PointerDown(At(100, 100));
    // The pressed colour applies as soon as the pointer goes down, with no engine step between.
    EXPECT_EQ(img->tint(), b->colors.pressedColor);
    UIInput::PointerUp(At(100, 100));
    b->set_interactable(false);
    EXPECT_EQ(img->tint(), b->colors.disabledColor);

    b->set_interactable(true);
    // From here on the state shows as a change of picture. The pressed picture stands in for the
    // one given to set_sprite, which has to come back on release.
    b->transition = Selectable::Transition::SpriteSwap;
    b->spriteState.pressedSprite = "ui/spin_pressed.svg";
    b->spriteState.disabledSprite = "ui/spin_off.svg";
    img->set_sprite("ui/spin.svg");
    UIInput::PointerDown(At(100, 100));
    EXPECT_EQ(img->activeSprite(), "ui/spin_pressed.svg");
    UIInput::PointerUp(At(100, 100));
    EXPECT_EQ(img->activeSprite(), "ui/spin.svg");
    auto* group = canvas->AddComponent<CanvasGroup>();
    group->interactable = false;
    Engine::step(0.1f);  // a group change shows on the next frame
    EXPECT_EQ(img->activeSprite(), "ui/spin_off.svg");
    // A press from code obeys the canvas group too: it returns false and raises no click.
    EXPECT_FALSE(b->Press());
    EXPECT_EQ(clicks, 2);  // the two taps above, not the refused press
}

TEST_F(UiTest, KeysGoToTheTopmostHandlerFirstAndStopWhenUsed) {
    std::vector<std::string> log;
    Object* game = MakeCanvas("Game", 0);
    Object* popup = MakeCanvas("Popup", 5);
    // Captures the log by reference for each new probe, and returns the probe so that the test can
    // change its answer later.
    auto add = [&](Object* parent, const char* name, bool uses) {
        auto* k = CreateUIObject(name, parent)->AddComponent<KeyProbe>();
        k->name = name;
        k->uses = uses;
        k->log = &log;
        return k;
    };
    add(game, "spin", true);
    KeyProbe* close = add(popup, "close", false);
    // close logs the key but passes it on, and spin uses it, so the call as a whole returns true.
    EXPECT_TRUE(UIInput::Key("space"));
    EXPECT_EQ(log, (std::vector<std::string>{"close:space", "spin:space"}));
    log.clear();
    // With close using the key, spin is not asked any more.
    close->uses = true;
    EXPECT_TRUE(UIInput::Key("escape"));
    EXPECT_EQ(log, (std::vector<std::string>{"close:escape"}));
    log.clear();
    popup->AddComponent<CanvasGroup>()->interactable = false;  // a hidden popup does not take keys
    EXPECT_TRUE(UIInput::Key("escape"));
    EXPECT_EQ(log, (std::vector<std::string>{"spin:escape"}));
    log.clear();
    game->SetActive(false);
    // The popup is still locked by its group and the game is now inactive, so there is nobody left
    // to ask.
    EXPECT_FALSE(UIInput::Key("escape"));
    EXPECT_TRUE(log.empty());
}

// A window whose raycast target covers its whole canvas ends the key's way down: its own handlers,
// those drawn above it and those on the objects holding it hear the key, nothing beneath does.
// A window that covers only part of the screen, lets the pointer through or is clipped by a mask
// is no such window.
TEST_F(UiTest, KeysStopAtTheTopmostWindowThatCoversItsCanvas) {
    struct Case {
        const char* what;
        // In the holder's units. The holder starts at the canvas's bottom-left corner, so {0, 0,
        // 1080, 1920} covers the canvas exactly.
        Rect backdrop;
        bool blocks;   // the window's canvas group blocks the pointer
        bool masked;   // the window sits in a half-screen mask
        // Whether the key gets past the window, both to the sibling beneath it and to the canvas
        // below.
        bool gameHears;
    };
    const Case cases[] = {
        {"a full-screen backdrop stops the key", {0, 0, 1080, 1920}, true, false, false},
        {"a backdrop larger than the screen stops it too", {-50, -50, 1200, 2100}, true, false, false},
        {"a panel over part of the screen does not", {100, 100, 800, 1200}, true, false, true},
        {"a closed window, letting the pointer through, does not", {0, 0, 1080, 1920}, false, false, true},
        {"a backdrop clipped by a mask does not", {0, 0, 1080, 1920}, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> log;
        Object* game = MakeCanvas("Game", 0);
        Object* ui = MakeCanvas("Ui", 5);
        // These probes do not use the key, so a missing name in the log means that the window
        // stopped it.
        auto probe = [&](Object* o, const char* name) {
            auto* k = o->AddComponent<KeyProbe>();
            k->name = name;
            k->uses = false;
            k->log = &log;
        };
        probe(CreateUIObject("Spin", game), "game");
        // Made before the holder, so it is drawn beneath the window although it shares the
        // window's canvas.
        probe(MakeRect("Below", ui, {0, 0, 100, 100}), "below");
        Object* holder = MakeRect("Holder", ui, {0, 0, 1080, 1920});
        if (c.masked) {
            holder->AddComponent<RectMask2D>();
            // Cuts the mask from 1920 to 960 units in height while the window inside keeps its
            // size, so half the backdrop is clipped away.
            RectTransform::Of(holder)->set_sizeDelta({1080, 960});
        }
        probe(holder, "holder");
        Object* window = MakeRect("Window", holder, c.backdrop);
        window->AddComponent<Image>();
        window->AddComponent<CanvasGroup>()->blocksRaycasts = c.blocks;
        probe(window, "window");
        probe(MakeRect("Close", window, {0, 0, 100, 100}), "close");
        EXPECT_FALSE(UIInput::Key("space"));
        // The order is topmost first: the window's child, then the window, then the parent that
        // holds it.
        std::vector<std::string> heard{"close:space", "window:space", "holder:space"};
        if (c.gameHears) heard.insert(heard.end(), {"below:space", "game:space"});
        EXPECT_EQ(log, heard);
        // The probes point at this pass's log, so both canvases have to go before it does. The
        // step gives the engine a frame after the destroys, ahead of the next case.
        Destroy(game);
        Destroy(ui);
        Engine::step(0.01f);
    }
}
