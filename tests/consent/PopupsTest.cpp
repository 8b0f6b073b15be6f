/*
 * Checks the popup queue against a scripted plugin that records each dialog instead of drawing it,
 * and the local dialog by itself. Requests go in through the controller, the test plays the user
 * by calling the recorded button or dismiss callbacks, and the next request appears in
 * `plugin.shown` after a short pause. Pauses and the busy timeout run on real time, so several
 * tests stop the game's time scale and must set it back to 1.
 */
#include <gtest/gtest.h>

#include "consent/MobileNativePopupsController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/sdk/popups/PopupPlugin.h"
#include "platform/ui/Input.h"
#include "platform/ui/Selectable.h"
#include "tests/consent/ConsentFixture.h"

using popups_sdk::ScriptedPopups;

namespace {

using PopupsTest = ConsentTestWith<popups_sdk::PopupPlugin, ScriptedPopups>;

}  // namespace

// Pressing either button or dismissing must free the queue in the same way, and each must call
// just its own callback.
TEST_F(PopupsTest, OneAtATimeWithARealTimePauseAfterEveryWayOfClosing) {
    struct Case {
        const char* how;
        int outcome;  // button index, or -1 for a dismissal
    } cases[] = {{"first button", 0}, {"second button", 1}, {"dismissed", -1}};
    for (const auto& k : cases) {
        engine::Engine::Reset();
        plugin.shown.clear();
        auto* c = MobileNativePopupsController::instance();
        std::vector<std::string> heard;
        c->ShowDialog("", "Do you like the game?", "No", "Yes", [&] { heard.push_back("No"); }, [&] { heard.push_back("Yes"); },
                      [&] { heard.push_back("dismiss"); });
        // Asked for while the first dialog is open, so it has to wait; the count of 1 below proves
        // it.
        c->ShowMessage("Next", "m", "OK", nullptr, nullptr);
        ASSERT_EQ(plugin.shown.size(), 1u) << k.how;
        engine::Time::set_timeScale(0.0f);  // the pauses count real time
        Frames(60);
        EXPECT_EQ(plugin.shown.size(), 1u) << k.how << ": waits for the first dialog's outcome";
        if (k.outcome < 0)
            plugin.shown[0].onDismiss();
        else
            plugin.shown[0].buttons[static_cast<std::size_t>(k.outcome)].action();
        // Here the dialog has already reported an outcome. Accepting this one as well would call a
        // second callback or shorten the wait for the next dialog.
        plugin.shown[0].onDismiss();  // a second report of the same dialog counts for nothing
        EXPECT_EQ(heard.size(), 1u) << k.how;
        Frames(16);  // 0.27 s
        EXPECT_EQ(plugin.shown.size(), 1u) << k.how;
        // Brings the total to 19 frames, about 0.32 s, so the pause must end between 0.27 s and
        // 0.32 s.
        Frames(3);
        ASSERT_EQ(plugin.shown.size(), 2u) << k.how;
        EXPECT_EQ(plugin.shown[1].title, "Next");
        engine::Time::set_timeScale(1.0f);
    }
}

// The first button carries a link in place of a callback, so the store page is opened through the
// plugin.
TEST_F(PopupsTest, TheRateDialogLinksToTheStorePageAndItsDismissalFreesTheQueue) {
    auto* c = MobileNativePopupsController::instance();
    int later = 0;
    c->ShowRate("Rate Us!", "Please rate us", "Yes", "No", "Later", nullptr, nullptr, [&] { ++later; });
    ASSERT_EQ(plugin.shown.size(), 1u);
    ASSERT_EQ(plugin.shown[0].buttons.size(), 3u);
    EXPECT_EQ(plugin.shown[0].buttons[0].link, MobileNativePopupsController::appLink());
    EXPECT_EQ(MobileNativePopupsController::appLink().rfind("https://", 0), 0u);
    plugin.shown[0].onDismiss();
    // Queued only after the dismissal; it opens only if that dismissal released the queue, and 0.4
    // s is longer than the pause.
    c->ShowMessage("After", "m", "OK", nullptr, nullptr);
    engine::Engine::run_for(0.4f);
    ASSERT_EQ(plugin.shown.size(), 2u);
    // Dismissing is not the same as pressing Later, so the callback for Later stays silent.
    EXPECT_EQ(later, 0);
}

TEST_F(ConsentTest, TheLocalDialogReportsButtonsAndEscapeOnce) {
    popups_sdk::LocalPopups local;
    std::vector<std::string> heard;
    local.Show({"T", "M", {{"A", [&] { heard.push_back("A"); }, ""}, {"B", [&] { heard.push_back("B"); }, ""}},
                [&] { heard.push_back("dismiss"); }});
    ASSERT_TRUE(local.open());
    // Button names count from 0, so this is B. Pressing it closes the dialog without also
    // reporting a dismissal.
    local.open()->Find("Panel/Button1")->GetComponent<engine::Button>()->Press();
    EXPECT_FALSE(local.open());
    // A button without an action is accepted, and Escape takes the dismiss path, not that of the
    // button.
    local.Show({"T", "M", {{"A", nullptr, ""}}, [&] { heard.push_back("dismiss"); }});
    Frames(1);
    EXPECT_TRUE(engine::UIInput::Key("escape"));
    EXPECT_FALSE(local.open());
    EXPECT_EQ(heard, (std::vector<std::string>{"B", "dismiss"}));
}

// Requests pile up behind a dialog nobody answers: at most MAX_QUEUED wait, and each one more
// drops the oldest waiting request with a warning; the rest still open in order.
TEST_F(PopupsTest, TheQueueKeepsTheNewestRequestsAndDropsTheOldest) {
    engine::LogCapture log;
    auto* c = MobileNativePopupsController::instance();
    c->ShowMessage("open", "m", "OK", nullptr, nullptr);
    constexpr int kExtra = 3;
    // The dialog already open takes no place in the queue, so it takes MAX_QUEUED + 3 further
    // requests to drop exactly three.
    const int total = static_cast<int>(MobileNativePopupsController::MAX_QUEUED) + kExtra;
    for (int i = 0; i < total; ++i) c->ShowMessage("m" + std::to_string(i), "m", "OK", nullptr, nullptr);
    EXPECT_EQ(c->queued(), MobileNativePopupsController::MAX_QUEUED);
    int dropped = 0;
    for (const std::string& line : log.lines()) dropped += line.find("the oldest one is dropped") != std::string::npos;
    EXPECT_EQ(dropped, kExtra);
    // m0, m1 and m2 were dropped, so the first to open are m3 and then m4.
    for (int i = kExtra; i < kExtra + 2; ++i) {
        plugin.shown.back().buttons[0].action();
        engine::Engine::run_for(0.4f);
        EXPECT_EQ(plugin.shown.back().title, "m" + std::to_string(i));
    }
}

// The busy indicator: on and off by hand with its fixed title and message; _Show opens the
// popup under it and hides it 3 s (real time) later, a second _Show starting the 3 s over.
TEST_F(PopupsTest, TheBusyIndicatorShowsAndTimesOut) {
    auto* c = MobileNativePopupsController::instance();
    c->PreloaderShow();
    EXPECT_TRUE(c->preloaderShown());
    c->PreloaderHide();
    EXPECT_EQ(plugin.busy, (std::vector<std::string>{"show Title / Message", "hide"}));
    plugin.busy.clear();

    int opened = 0;
    // With game time stopped, a timeout that counted scaled time would never hide the indicator.
    engine::Time::set_timeScale(0.0f);
    c->_Show([&] { ++opened; });
    EXPECT_EQ(opened, 1);
    engine::Engine::run_for(2.0f);
    c->_Show([&] { ++opened; });
    // 4.9 s after the first _Show but only 2.9 s after the second: a timer left over from the
    // first would have hidden it at 3 s.
    engine::Engine::run_for(2.9f);
    EXPECT_TRUE(c->preloaderShown()) << "the second _Show started the 3 s over";
    engine::Engine::run_for(0.2f);
    EXPECT_FALSE(c->preloaderShown());
    // Two shows but a single hide: the restarted timeout replaces the earlier one and does not add
    // to it.
    EXPECT_EQ(plugin.busy, (std::vector<std::string>{"show Title / Message", "show Title / Message", "hide"}));
    engine::Time::set_timeScale(1.0f);
}
