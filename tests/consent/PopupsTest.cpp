#include <gtest/gtest.h>

#include "consent/MobileNativePopupsController.h"
#include "platform/engine/Time.h"
#include "platform/sdk/popups/PopupPlugin.h"
#include "platform/ui/Input.h"
#include "platform/ui/Selectable.h"
#include "tests/consent/ConsentFixture.h"

using popups_sdk::ScriptedPopups;

namespace {

using PopupsTest = ConsentTestWith<popups_sdk::PopupPlugin, ScriptedPopups>;

}  // namespace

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
        c->ShowMessage("Next", "m", "OK", nullptr, nullptr);
        ASSERT_EQ(plugin.shown.size(), 1u) << k.how;
        engine::Time::set_timeScale(0.0f);  // the pauses count real time
        Frames(60);
        EXPECT_EQ(plugin.shown.size(), 1u) << k.how << ": waits for the first dialog's outcome";
        if (k.outcome < 0)
            plugin.shown[0].onDismiss();
        else
            plugin.shown[0].buttons[static_cast<std::size_t>(k.outcome)].action();
        plugin.shown[0].onDismiss();  // a second report of the same dialog counts for nothing
        EXPECT_EQ(heard.size(), 1u) << k.how;
        Frames(16);  // 0.27 s
        EXPECT_EQ(plugin.shown.size(), 1u) << k.how;
        Frames(3);
        ASSERT_EQ(plugin.shown.size(), 2u) << k.how;
        EXPECT_EQ(plugin.shown[1].title, "Next");
        engine::Time::set_timeScale(1.0f);
    }
}

TEST_F(PopupsTest, TheRateDialogLinksToTheStorePageAndItsDismissalFreesTheQueue) {
    auto* c = MobileNativePopupsController::instance();
    int later = 0;
    c->ShowRate("Rate Us!", "Please rate us", "Yes", "No", "Later", nullptr, nullptr, [&] { ++later; });
    ASSERT_EQ(plugin.shown.size(), 1u);
    ASSERT_EQ(plugin.shown[0].buttons.size(), 3u);
    EXPECT_EQ(plugin.shown[0].buttons[0].link, MobileNativePopupsController::appLink());
    EXPECT_EQ(MobileNativePopupsController::appLink().rfind("https://", 0), 0u);
    plugin.shown[0].onDismiss();
    c->ShowMessage("After", "m", "OK", nullptr, nullptr);
    engine::Engine::run_for(0.4f);
    ASSERT_EQ(plugin.shown.size(), 2u);
    EXPECT_EQ(later, 0);
}

TEST_F(ConsentTest, TheLocalDialogReportsButtonsAndEscapeOnce) {
    popups_sdk::LocalPopups local;
    std::vector<std::string> heard;
    local.Show({"T", "M", {{"A", [&] { heard.push_back("A"); }, ""}, {"B", [&] { heard.push_back("B"); }, ""}},
                [&] { heard.push_back("dismiss"); }});
    ASSERT_TRUE(local.open());
    local.open()->Find("Panel/Button1")->GetComponent<engine::Button>()->Press();
    EXPECT_FALSE(local.open());
    local.Show({"T", "M", {{"A", nullptr, ""}}, [&] { heard.push_back("dismiss"); }});
    Frames(1);
    EXPECT_TRUE(engine::UIInput::Key("escape"));
    EXPECT_FALSE(local.open());
    EXPECT_EQ(heard, (std::vector<std::string>{"B", "dismiss"}));
}
