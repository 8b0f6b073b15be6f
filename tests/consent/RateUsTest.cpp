/*
 * Checks when the rating prompt may appear: the player's stored percentage against the remote one,
 * a time gate, a count of events and the player's earlier answers. Remote defaults and preferences
 * are set before the prompt is first used, a few frames let it start, and a request to show the
 * opinion dialog then either reaches the scripted plugin or does nothing. A Yes there leads on to
 * the rate dialog through the same popup queue, so tests wait out its pause between the two.
 */
#include <gtest/gtest.h>

#include "consent/MobileNativePopupsController.h"
#include "consent/RateUsPopupController.h"
#include "platform/engine/DeviceClock.h"
#include "platform/sdk/popups/PopupPlugin.h"
#include "services/FirebaseRemoteConfigController.h"
#include "tests/consent/ConsentFixture.h"

using Remote = FirebaseRemoteConfigController;
using Rate = RateUsPopupController;

namespace {

// Dialogs are recorded by the scripted plugin, so the size of `plugin.shown` tells whether the
// player was asked.
class RateUsTest : public ConsentTestWith<popups_sdk::PopupPlugin, popups_sdk::ScriptedPopups> {
protected:
    // A prompt whose time gate is open (no pause between chances).
    Rate* Prompt(const char* remotePercent, int storedPercent) {
        // Null leaves the registered default in force. Both remote values are set before the
        // instance is fetched and started.
        if (remotePercent) Remote::AddDefault(Rate::FB_USER_SHOW_PERCENTAGE, remotePercent);
        Remote::AddDefault(Rate::FB_SHOW_AFTER_TIME_SECONDS, "0");
        if (storedPercent >= 0) engine::Prefs::SetInt(Rate::USER_RATEUS_POPUP_PERCENT_KEY, storedPercent);
        Rate* r = Rate::instance();
        Frames(2);
        // Moved into the past after the start-up frames, so that starting cannot shut the gate
        // again.
        r->nextTimeShow = Rate::UtcNow().AddSeconds(-1);
        return r;
    }
};

}  // namespace

// A player is asked when the stored number is not above the remote one: with "50", 50 is asked and
// 51 is not. Drawn numbers run from 1 to 99, so "0" asks none of them and "100" asks them all.
// Text that is not a number, such as "abc", asks nobody here, not even a stored 1.
TEST_F(RateUsTest, TheShareOfPlayersAskedFollowsTheRemotePercentage) {
    struct Case {
        const char* remote;  // null: the registered default "0"
        int stored;          // -1: nothing stored (a percentage is drawn, 1 to 99)
        bool asked;
    } cases[] = {{nullptr, 1, false}, {nullptr, -1, false}, {"100", 99, true}, {"100", -1, true},
                 {"50", 50, true},    {"50", 51, false},    {"abc", 1, false}};
    for (const auto& k : cases) {
        engine::Engine::Reset();
        engine::Prefs::DeleteAll();
        plugin.shown.clear();
        Prompt(k.remote, k.stored)->OpinionDialogShow(true, 0.0f);
        EXPECT_EQ(plugin.shown.size(), k.asked ? 1u : 0u) << (k.remote ? k.remote : "default") << " " << k.stored;
        // The draw has to be stored even when the player is not asked, so the same number can
        // decide again later.
        if (k.stored < 0) {
            const int drawn = engine::Prefs::GetInt(Rate::USER_RATEUS_POPUP_PERCENT_KEY, 0);
            EXPECT_GE(drawn, 1);
            EXPECT_LE(drawn, 99);
        }
    }
}

TEST_F(RateUsTest, LaterKeepsThePlayerEligibleNoEndsPromptingForGood) {
    struct Case {
        int button;  // in the rate dialog: 0 rate, 1 no, 2 later
        bool askedAgain;
    } cases[] = {{0, false}, {1, false}, {2, true}};
    for (const auto& k : cases) {
        engine::Engine::Reset();
        engine::Prefs::DeleteAll();
        plugin.shown.clear();
        Rate* r = Prompt("100", 10);
        r->OpinionDialogShow(false, 0.0f);
        // The first dialog only asks for an opinion; its second button is the one that leads to
        // the rate dialog.
        ASSERT_EQ(plugin.shown.size(), 1u);
        EXPECT_EQ(plugin.shown[0].message, "Do you like the game?");
        plugin.shown[0].buttons[1].action();  // Yes
        engine::Engine::run_for(0.4f);
        ASSERT_EQ(plugin.shown.size(), 2u) << "the rate dialog follows once the first has closed";
        EXPECT_EQ(plugin.shown[1].title, "Rate Us!");
        plugin.shown[1].buttons[static_cast<std::size_t>(k.button)].action();
        engine::Engine::run_for(0.4f);
        // Showing the dialog shuts the time gate, so it is opened again; otherwise a refusal below
        // could come from the gate and not from the player's answer.
        r->nextTimeShow = Rate::UtcNow().AddSeconds(-1);
        r->OpinionDialogShow(false, 0.0f);
        // Two dialogs are already on record, so a third means that the player was asked again,
        // which only Later allows.
        EXPECT_EQ(plugin.shown.size(), k.askedAgain ? 3u : 2u) << k.button;
    }
}

TEST_F(RateUsTest, WithoutRemoteValuesTheGateUsesThePromptsOwnDelayAndCount) {
    // A stored 0 passes even the default percentage of "0", which leaves the time gate and the
    // event count as the only limits.
    engine::Prefs::SetInt(Rate::USER_RATEUS_POPUP_PERCENT_KEY, 0);
    Rate* r = Rate::instance();
    // Set before the start-up frames, so the prompt begins with a count of 3.
    r->_showAfterEventCounted = 3;
    Frames(2);
    EXPECT_EQ(r->showAfterSeconds(), 90);
    EXPECT_EQ(r->showAfterEventsCounted(), 3);
    EXPECT_FALSE(r->_isAllowedShowByTime()) << "the gate is shut for 90 s after start";
    r->nextTimeShow = Rate::UtcNow().AddSeconds(-1);
    // Each call counts one event. The gate is open by now, so it is the count alone that holds
    // back the first two.
    r->OpinionDialogShow(true, 0.0f);
    r->OpinionDialogShow(true, 0.0f);
    EXPECT_TRUE(plugin.shown.empty());
    r->OpinionDialogShow(true, 0.0f);
    EXPECT_EQ(plugin.shown.size(), 1u) << "the third counted event";
}

// The time gate reads the device clock, as every timed rule of the game does: with the clock
// frozen, real time opens nothing; moving the clock past the delay opens it, and showing the
// dialog shuts it again for another delay.
TEST_F(RateUsTest, TheTimeGateFollowsTheDeviceClock) {
    engine::DeviceClock::Freeze(true);
    engine::Prefs::SetInt(Rate::USER_RATEUS_POPUP_PERCENT_KEY, 0);
    Rate* r = Rate::instance();
    Frames(2);
    ASSERT_EQ(r->showAfterSeconds(), 90);
    EXPECT_FALSE(r->_isAllowedShowByTime());
    // One second short of the delay; the next step takes the total to 91 s, just past it.
    engine::DeviceClock::Advance(engine::TimeSpan::FromSeconds(89));
    EXPECT_FALSE(r->_isAllowedShowByTime());
    engine::DeviceClock::Advance(engine::TimeSpan::FromSeconds(2));
    EXPECT_TRUE(r->_isAllowedShowByTime()) << "91 s on the device clock";
    r->OpinionDialogShow(false, 0.0f);
    ASSERT_EQ(plugin.shown.size(), 1u);
    // Closes the dialog so that the queue is free before the gate is looked at again.
    plugin.shown[0].onDismiss();
    engine::Engine::run_for(0.4f);
    EXPECT_FALSE(r->_isAllowedShowByTime()) << "shut for another 90 s after a showing";
    engine::DeviceClock::Advance(engine::TimeSpan::FromSeconds(91));
    EXPECT_TRUE(r->_isAllowedShowByTime());
    // The frozen and advanced clock is shared, so it is put back for the tests that follow.
    engine::DeviceClock::Reset();
}
