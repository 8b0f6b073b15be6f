/*
 * Drives the bottom panel of a slot machine through a fixture that saves coins and a bet step,
 * builds one of three themed machines and hands back its panel, buttons and settings. The tests
 * press bet controls or set the held win, then read the total bet, the labels, the button states
 * and the step stored in the settings. Save has to come before Build, since the panel opens at the
 * saved step. Animated values settle once the engine has been run for a while.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/core/MachineFixture.h"

using machine_test::Machine;
using machine_test::MachineTest;
using machine_test::Theme;

namespace {

std::int32_t SavedStep(const CSGameSettings& s, Theme theme) {
    switch (theme) {
    case Theme::Zombieland: return s.zombielandBetStep();
    case Theme::LuckyFarm: return s.luckyFarmBetStep();
    case Theme::SevenSlots: return s.classicSevenBetStep();
    }
    // Zero lies outside the steps 1 to maxStep, so an unlisted theme fails the comparisons.
    return 0;
}

const Theme kThemes[] = {Theme::Zombieland, Theme::LuckyFarm, Theme::SevenSlots};

}  // namespace

TEST_F(MachineTest, BetStepsMoveWithinOneToMaxStepAndAreSavedPerMachine) {
    for (Theme theme : kThemes) {
        SCOPED_TRACE(static_cast<int>(theme));
        engine::Engine::Reset();
        Save(1000.0f, 3);
        // Minimum bet 10 and top step 5; the saved step 3 opens the panel at 3 x 10 = 30.
        Machine m = Build(theme, 10, 5);
        EXPECT_EQ(m.panel->totalBet(), 30);

        // Up: 40, 50, 50 - the step stays 5 and is written again each time.
        for (int expected : {40, 50, 50}) {
            // The count is taken before each press, so one write per press is demanded even when
            // the step is already at the top.
            const int saves = m.settings->saveCount();
            m.panel->OnChangeMultipiler(1);
            EXPECT_EQ(m.panel->totalBet(), expected);
            EXPECT_EQ(m.settings->saveCount(), saves + 1);
            EXPECT_EQ(SavedStep(*m.settings, theme), expected / 10);
        }
        // Four presses bring step 5 down to 1; the other two must leave it there.
        for (int i = 0; i < 6; ++i) m.panel->OnChangeMultipiler(-1);
        EXPECT_EQ(m.panel->totalBet(), 10);
        EXPECT_EQ(SavedStep(*m.settings, theme), 1);

        m.panel->OnChangeMultipiler(1);
        m.panel->OnBetMax();
        EXPECT_EQ(m.panel->totalBet(), 50);
        EXPECT_EQ(SavedStep(*m.settings, theme), 5);

        // The bet label counts to the new bet over 0.2 s.
        engine::Engine::run_for(0.25f);
        EXPECT_EQ(m.panel->betLabel->text(), "$50");
    }
}

TEST_F(MachineTest, ASavedStepAboveMaxStepOpensAtMaxStep) {
    struct Case {
        std::int32_t saved;
        std::int32_t step;
    };
    for (Theme theme : kThemes) {
        // The saved step is brought into the range 1 to 5 when the panel opens: 9 becomes 5, while
        // 0 and -4 become 1.
        for (const Case c : {Case{9, 5}, Case{5, 5}, Case{2, 2}, Case{0, 1}, Case{-4, 1}}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(theme)) + " saved " + std::to_string(c.saved));
            engine::Engine::Reset();
            Save(1000.0f, c.saved);
            Machine m = Build(theme, 10, 5);
            EXPECT_EQ(m.panel->step(), c.step);
            EXPECT_EQ(m.panel->totalBet(), 10 * c.step);
        }
    }
}

// The WIN box writes amounts as the coin counter does (the game's one coin format).
TEST_F(MachineTest, TheWinLabelShowsTheHeldWinInTheCoinFormat) {
    Save(1000.0f);
    Machine m = Build(Theme::LuckyFarm);
    struct Case {
        float win;
        const char* text;
    };
    // 12.5 is rounded to a whole coin while 999.5 keeps two decimals. From thousands on a suffix
    // takes over: 7500 gives $7.50K, 1234567 gives $1.23M, and an even ten million drops its
    // decimals.
    for (const Case c : {Case{150.0f, "$150"}, Case{12.5f, "$13"}, Case{0.0f, "$0"}, Case{1234567.0f, "$1.23M"},
                         Case{999.5f, "$999.50"}, Case{7500.0f, "$7.50K"}, Case{10000000.0f, "$10M"},
                         Case{123456789.0f, "$123.46M"}}) {
        m.panel->set_win(c.win);
        EXPECT_EQ(m.panel->winLabel->text(), c.text);
    }
}

TEST_F(MachineTest, GambleButtonsFollowTheHeldWin) {
    Save(1000.0f);
    {
        // The inner block destroys this machine before the engine is reset for the next one.
        Machine m = Build(Theme::Zombieland);
        EXPECT_FALSE(m.gambleButton->interactable()) << "no win yet";
        m.panel->set_win(150.0f);
        EXPECT_TRUE(m.gambleButton->interactable());
        m.panel->set_win(0.0f);
        EXPECT_FALSE(m.gambleButton->interactable());
    }
    engine::Engine::Reset();
    {
        Machine m = Build(Theme::SevenSlots);
        auto* panel = dynamic_cast<CSCSBottomPanel*>(m.panel);
        engine::Object* button = m.gambleButton->gameObject();
        const float shownY = 0.0f;
        const float hiddenY = shownY - 100.0f;  // the button's own height below
        EXPECT_FALSE(panel->showGamble());
        EXPECT_FLOAT_EQ(button->localPosition().y, hiddenY);
        m.panel->set_win(150.0f);
        // The button can be pressed as soon as the win is held; its slide from -100 to 0 is
        // checked after 0.35 s.
        EXPECT_TRUE(m.gambleButton->interactable());
        engine::Engine::run_for(0.35f);
        EXPECT_NEAR(button->localPosition().y, shownY, 1e-3f);
        m.panel->set_win(0.0f);
        EXPECT_FALSE(m.gambleButton->interactable());
        engine::Engine::run_for(0.35f);
        EXPECT_NEAR(button->localPosition().y, hiddenY, 1e-3f);
    }
}

TEST_F(MachineTest, SetEnableLeavesTheGambleButtonAlone) {
    Save(1000.0f);
    Machine m = Build(Theme::Zombieland);
    // A win is held first, since without one the gamble button would be unusable anyway and the
    // test would prove nothing.
    m.panel->set_win(150.0f);
    m.panel->SetEnable(false);
    EXPECT_FALSE(m.betUp->interactable());
    EXPECT_FALSE(m.spinButton->interactable());
    EXPECT_TRUE(m.gambleButton->interactable());
    m.panel->SetEnable(true);
    EXPECT_TRUE(m.betUp->interactable());
}

// A bet button that cannot change the bet any more is shown unusable.
TEST_F(MachineTest, BetButtonsAreUnusableAtTheLimitTheyMoveTowards) {
    Save(1000.0f, 1);
    Machine m = Build(Theme::LuckyFarm, 10, 3);
    // The rows run in order on one machine and build on each other: the steps after them are 1, 2,
    // 3, 1 and 3, with 3 as the top.
    const struct {
        std::function<void()> action;
        bool down, up, max;
    } cases[] = {
        {[] {}, false, true, true},
        {[&] { m.panel->OnChangeMultipiler(1); }, true, true, true},
        {[&] { m.panel->OnChangeMultipiler(1); }, true, false, false},
        {[&] { m.panel->OnChangeMultipiler(-2); }, false, true, true},
        {[&] { m.panel->OnBetMax(); }, true, false, false},
    };
    for (const auto& c : cases) {
        c.action();
        SCOPED_TRACE(m.panel->step());
        EXPECT_EQ(m.betDown->interactable(), c.down);
        EXPECT_EQ(m.betUp->interactable(), c.up);
        EXPECT_EQ(m.betMax->interactable(), c.max);
    }
    // Enabling the panel again must reapply the limits: the step is still 3, so the up button
    // stays unusable.
    m.panel->SetEnable(false);
    m.panel->SetEnable(true);
    EXPECT_FALSE(m.betUp->interactable()) << "freed at the top step";
}
