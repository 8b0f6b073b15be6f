/*
 * Plays whole spins on a machine built by the fixture, stepping the engine clock frame by frame,
 * and checks what is shown, heard and paid. A test saves a starting record, builds the machine,
 * calls Spin and steps until the reels are stopped and enabled again. The sound log doubles as the
 * timeline: reading it empties it, so tests drain it before the stretch they measure. Money moves
 * in two stages: a win is held in the panel, and the next spin banks it before charging its own
 * bet. Where the outcome matters, a rig supplies the window and must be installed before Spin.
 */
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "core/CSReelsAnticipation.h"
#include "economy/CSUtilities.h"
#include "platform/engine/Random.h"
#include "platform/engine/Tween.h"
#include "tests/core/MachineFixture.h"

using machine_test::Machine;
using machine_test::MachineTest;
using machine_test::Theme;
using K = CSSymbolType;

namespace {

// The same length as the frame that Build runs. Stop times are checked to within one such frame.
constexpr float kFrame = 1.0f / 60.0f;

// Steps frame by frame until the reels are idle again (or a limit passes).
void RunUntilIdle(const Machine& m, float limit = 5.0f) {
    // The limit keeps reels that never become idle from hanging the test; the caller's own checks
    // then fail instead. The default of 5 s is well past the last reel stop at about 2.9 s.
    const float end = engine::Time::time() + limit;
    while ((m.reels->isSpinning() || !m.reels->enable()) && engine::Time::time() < end) engine::Engine::step(kFrame);
}

// Reads the window as rows of columns, row 0 being the bottom one, so the result can be compared
// directly with a rigged window. The fourth tile of each reel, above the window, is left out.
std::array<std::array<K, 5>, 3> Shown(const Machine& m) {
    std::array<std::array<K, 5>, 3> w{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c) w[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = m.reels->CellToSymbol({c, r})->type;
    return w;
}

// Line 1 (the middle row) five times Symbol_9; no other line pays (Symbol_9 pays from three,
// and the other rows never repeat a kind in neighbouring columns).
const CSWindow kMiddleRowOfNines = {{
    {K::Symbol_3, K::Symbol_4, K::Symbol_5, K::Symbol_6, K::Symbol_7},
    {K::Symbol_9, K::Symbol_9, K::Symbol_9, K::Symbol_9, K::Symbol_9},
    {K::Symbol_8, K::Symbol_10, K::Symbol_8, K::Symbol_10, K::Symbol_8},
}};

}  // namespace

// The one frame run inside Build is enough to create the reels, so nothing is stepped here.
TEST_F(MachineTest, FirstFrameBuildsFiveReelsDrawnRightToLeftWithTilesOnTheirRows) {
    Save(1000.0f);
    Machine m = Build();
    EXPECT_TRUE(m.reels->enable());
    EXPECT_FALSE(m.reels->isSpinning());
    EXPECT_FLOAT_EQ(m.reels->tileSize().x, 200.0f);
    EXPECT_FLOAT_EQ(m.reels->tileSize().y, 200.0f);
    engine::Object* set = m.reels->gameObject();
    for (int c = 0; c < 5; ++c) {
        CSReel* reel = m.reels->reels[static_cast<std::size_t>(c)].get();
        ASSERT_NE(reel, nullptr);
        // Reel 4 first among the siblings, reel 0 last of the five.
        EXPECT_EQ(reel->gameObject()->GetSiblingIndex(), 4 - c);
        // The set is 1000 x 600, which gives five columns and three rows of 200. Reel centres fall
        // at -400, -200, 0, 200 and 400. With the reel's origin at -300, rows 0 to 2 centre at
        // -200, 0 and 200 in the set, and row 3 at 400, above the window.
        EXPECT_FLOAT_EQ(reel->gameObject()->localPosition().x, -500.0f + 200.0f * c + 100.0f);
        EXPECT_FLOAT_EQ(reel->gameObject()->localPosition().y, -300.0f);
        for (int r = 0; r < 4; ++r) {
            CSSymbol* tile = (*reel)[r];
            EXPECT_EQ(tile->cell, CSCell(c, r));
            EXPECT_FLOAT_EQ(tile->gameObject()->localPosition().y, 200.0f * r + 100.0f);
            EXPECT_NE(tile->type, K::SymbolNone);
            EXPECT_EQ(tile->image()->sprite(), m.data.DataOf(tile->type)->sprite);
        }
    }
    // Names follow the column, not the sibling order: Reel0 is the leftmost reel although it is
    // the last of the five siblings.
    EXPECT_EQ(set->Find("Reel0")->GetComponent<CSReel>(), m.reels->reels[0].get());
}

TEST_F(MachineTest, ReelsStopLeftToRightAtTwoPointFiveToTwoPointNineSeconds) {
    Save(1000.0f);
    Machine m = Build();
    // Drops whatever was played while building, so that the next read holds just the sounds of
    // Spin itself.
    Sounds();
    const float t0 = engine::Time::time();
    m.reels->Spin();
    auto started = Sounds();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].name, "spin_start");
    EXPECT_EQ(started[1].name, "reel_spin");
    EXPECT_TRUE(m.reels->isSpinning());
    EXPECT_FALSE(m.reels->enable());

    std::vector<float> stops;
    // Negative means not heard yet, which is how a second spin_stop is recognised below.
    float spinStop = -1.0f;
    // Runs 0.6 s beyond the last stop expected at 2.9 s, so a surplus reel_stop or spin_stop is
    // caught too.
    while (engine::Time::time() - t0 < 3.5f) {
        engine::Engine::step(kFrame);
        for (const auto& s : Sounds()) {
            if (s.name == "reel_stop") stops.push_back(s.time - t0);
            if (s.name == "spin_stop") {
                // Both sounds can come from the same frame, so this relies on the log keeping the
                // order in which they were played.
                EXPECT_EQ(stops.size(), 5u) << "spin_stop must follow the fifth reel_stop";
                EXPECT_LT(spinStop, 0.0f) << "spin_stop sounds once";
                spinStop = s.time - t0;
                EXPECT_FALSE(m.reels->isSpinning());
            }
        }
        // Checked after the frame's sounds are counted: with four stops heard, the set as a whole
        // must still count as spinning.
        if (stops.size() < 5) {
            EXPECT_TRUE(m.reels->isSpinning());
        }
    }
    ASSERT_EQ(stops.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        // Reel 0 is due at 2.5 s and reel 4 at 2.9 s. A stop happens on the first frame at or past
        // its due time, so it may be up to one frame late but not early; 1e-3 absorbs float
        // rounding.
        const float expected = 2.5f + 0.1f * static_cast<float>(i);
        EXPECT_GE(stops[static_cast<std::size_t>(i)], expected - 1e-3f) << "reel " << i;
        EXPECT_LT(stops[static_cast<std::size_t>(i)], expected + kFrame + 1e-3f) << "reel " << i;
    }
    EXPECT_FLOAT_EQ(spinStop, stops[4]);
    EXPECT_TRUE(m.reels->enable());

    // Every tile is back on the row it started from.
    for (int c = 0; c < 5; ++c) {
        for (int r = 0; r < 4; ++r) {
            EXPECT_NEAR((*m.reels->reels[static_cast<std::size_t>(c)])[r]->gameObject()->localPosition().y,
                        200.0f * r + 100.0f, 0.05f);
        }
    }
}

// The blur and the scatters' suspense only change the look: with them on and off, the same seeded
// spins land on the same windows at the same stop times and pay the same.
TEST_F(MachineTest, BlurAndAnticipationLeaveResultsAndStopTimesAsTheyAre) {
    // What one series of spins produced, gathered so that the plain and the decorated series can
    // be compared field by field.
    struct Run {
        std::vector<std::array<std::array<K, 5>, 3>> windows;
        std::vector<float> stops;  // every reel_stop, from its spin's start
        std::vector<float> wins;
        bool blurred = false;
        bool lit = false;
        int anticipations = 0;
    };
    const auto play = [this](bool effects) {
        Save(100000.0f);
        // Seeded before Build, because the first tiles are drawn there; both series then take the
        // same random numbers from the start.
        engine::Random::Seed(4242);
        Machine m = Build(Theme::Zombieland, 0, 0, true);
        // Stays null in the plain series, which the sampling loop below uses as its test for
        // skipping the lights.
        CSReelsAnticipation* anticipation = nullptr;
        if (effects)
            anticipation = m.reels->gameObject()->AddComponent<CSReelsAnticipation>();
        else
            for (const auto& reel : m.reels->reels) reel->motionBlur = false;
        // The first spin lands two scatters on the first two reels; the others draw as they come.
        CSSpinRig rig;
        // The first row given is the bottom one, so the scatters land on reel 0 in the bottom row
        // and reel 1 in the middle row.
        rig.Push({{{K::SymbolScatter, K::Symbol_3, K::Symbol_4, K::Symbol_5, K::Symbol_6},
                   {K::Symbol_7, K::SymbolScatter, K::Symbol_8, K::Symbol_9, K::Symbol_3},
                   {K::Symbol_4, K::Symbol_5, K::Symbol_6, K::Symbol_7, K::Symbol_8}}});
        // The rig is handed over by address and lives inside this lambda, so it has to be
        // uninstalled before the lambda returns.
        CSSpinRig::Install(&rig);
        Run run;
        for (int spin = 0; spin < 12; ++spin) {
            Sounds();
            const float t0 = engine::Time::time();
            m.reels->Spin();
            // Steps by hand instead of calling RunUntilIdle, because blur and lights are passing
            // states that have to be sampled on each frame.
            while ((m.reels->isSpinning() || !m.reels->enable()) && engine::Time::time() - t0 < 5.0f) {
                engine::Engine::step(kFrame);
                for (const auto& reel : m.reels->reels) run.blurred |= reel->blurred();
                for (int c = 0; anticipation && c < 5; ++c) run.lit |= anticipation->lit(c);
                for (const auto& s : Sounds()) {
                    if (s.name == "reel_stop") run.stops.push_back(s.time - t0);
                    if (s.name == "anticipation") ++run.anticipations;
                }
            }
            run.windows.push_back(Shown(m));
            run.wins.push_back(m.panel->win());
            if (m.presentation) m.presentation->StopAnimatePlayLines();
        }
        CSSpinRig::Install(nullptr);
        return run;
    };
    const Run plain = play(false);
    const Run shown = play(true);
    EXPECT_FALSE(plain.blurred);
    EXPECT_TRUE(shown.blurred);
    EXPECT_TRUE(shown.lit);
    EXPECT_GE(shown.anticipations, 1);
    EXPECT_EQ(plain.anticipations, 0);
    EXPECT_EQ(shown.windows, plain.windows);
    EXPECT_EQ(shown.wins, plain.wins);
    // Twelve spins of five reels. A spin that was refused or cut short would lower the count, and
    // two equally short lists could otherwise still match.
    ASSERT_EQ(shown.stops.size(), 60u);
    EXPECT_EQ(shown.stops, plain.stops);
}

// Starting from an empty bank, the bet of 100 can be paid just because the held 120 is banked
// first. Charging before banking would refuse this spin.
TEST_F(MachineTest, AHeldWinPaysForTheNextSpinBeforeTheReelsMove) {
    Save(0.0f);
    Machine m = Build(Theme::LuckyFarm, 100, 5);
    ASSERT_EQ(m.panel->totalBet(), 100);
    m.panel->set_win(120.0f);
    const float xpBefore = m.settings->xp();
    m.reels->Spin();
    // Banked 120, charged 100, before a single frame has run.
    EXPECT_FLOAT_EQ(m.bank->bank(), 20.0f);
    EXPECT_FLOAT_EQ(m.settings->coins(), 20.0f);
    EXPECT_FLOAT_EQ(m.panel->win(), 0.0f);
    EXPECT_EQ(m.panel->winLabel->text(), "$0");
    EXPECT_TRUE(m.reels->isSpinning());
    EXPECT_FLOAT_EQ(m.settings->xp(), xpBefore + 100.0f);
}

TEST_F(MachineTest, TooFewCoinsChangesNothingAndEndsAutoSpin) {
    Save(50.0f);
    Machine m = Build(Theme::Zombieland, 100, 5);
    Sounds();
    // The save count is compared later, so even rewriting the record with unchanged values would
    // fail the test.
    const int savesBefore = m.settings->saveCount();
    const auto before = Shown(m);

    // Two refusals are covered: the spin started by switching auto-spin on, which must also switch
    // it off again, and a plain Spin. A bank of 50 cannot meet the bet of 100.
    m.reels->SetAutoSpin(true);  // starts a spin at once, which the bank cannot pay
    EXPECT_FALSE(m.reels->autoSpin());
    m.reels->Spin();
    engine::Engine::run_for(3.0f);

    EXPECT_FLOAT_EQ(m.bank->bank(), 50.0f);
    EXPECT_EQ(m.settings->saveCount(), savesBefore);
    EXPECT_TRUE(Sounds().empty());
    EXPECT_FALSE(m.reels->isSpinning());
    EXPECT_TRUE(m.reels->enable());
    EXPECT_EQ(Shown(m), before);
    EXPECT_TRUE(m.spinButton->interactable());
}

TEST_F(MachineTest, ARiggedWinningWindowPaysThePayTableIntoTheHeldWin) {
    Save(1000.0f);
    Machine m = Build(Theme::Zombieland, 100, 5);  // 20 lines: a line bet of 5
    CSSpinRig rig;
    rig.Push(kMiddleRowOfNines);
    CSSpinRig::Install(&rig);
    m.reels->Spin();
    // The window is taken during the Spin call, before any frame runs, so the outcome is settled
    // while the reels have yet to move.
    EXPECT_EQ(rig.pending(), 0u);
    EXPECT_FLOAT_EQ(m.bank->bank(), 900.0f);
    RunUntilIdle(m);

    EXPECT_EQ(Shown(m), kMiddleRowOfNines);
    const float fiveNines = m.data.DataOf(K::Symbol_9)->rule.Win(5);
    ASSERT_GT(fiveNines, 0.0f);
    ASSERT_EQ(m.reels->lastResult().size(), 1u);
    EXPECT_EQ(m.reels->lastResult()[0]->line->number, 1);
    // The rule gives the win per unit of line bet. The total bet of 100 over 20 lines makes 5 a
    // line, hence the factor.
    EXPECT_FLOAT_EQ(m.panel->win(), fiveNines * 5.0f);
    EXPECT_EQ(m.panel->winLabel->text(), CSUtilities::FormatNumber(fiveNines * 5.0f));
    // Held, not banked; the gamble becomes possible.
    EXPECT_FLOAT_EQ(m.bank->bank(), 900.0f);
    EXPECT_TRUE(m.gambleButton->interactable());
    EXPECT_EQ(Count(Sounds(), "Win_1"), 1);

    // The next spin banks the win once, then charges the bet; unrigged spins draw normally.
    m.reels->Spin();
    EXPECT_FLOAT_EQ(m.bank->bank(), 900.0f + fiveNines * 5.0f - 100.0f);
    EXPECT_FALSE(m.gambleButton->interactable());
    RunUntilIdle(m);
    // Whatever the second spin wins is held in its turn, so the bank stays the same from the
    // charge until the reels are idle.
    EXPECT_FLOAT_EQ(m.bank->bank(), 900.0f + fiveNines * 5.0f - 100.0f);
}

TEST_F(MachineTest, PressingSpinWhileTheReelsMoveDoesNothing) {
    Save(1000.0f);
    Machine m = Build(Theme::LuckyFarm, 100, 5);
    m.reels->Spin();
    Sounds();
    // One press before any reel has stopped, one between the first stop at 2.5 s and the second at
    // 2.6 s, and one between the fourth at 2.8 s and the last at 2.9 s.
    for (float at : {0.5f, 2.55f, 2.85f}) {
        // Turns a moment within the spin into the time still to run. The extra frame is the one
        // Build ran before the spin began.
        engine::Engine::run_for(at - engine::Time::time() + kFrame);
        ASSERT_TRUE(m.reels->isSpinning());
        m.reels->Spin();
        EXPECT_FLOAT_EQ(m.bank->bank(), 900.0f) << "at " << at << " s";
        EXPECT_EQ(Count(Sounds(), "spin_start"), 0) << "at " << at << " s";
    }
    RunUntilIdle(m);
    EXPECT_EQ(Count(Sounds(), "spin_stop"), 1);
}

TEST_F(MachineTest, PanelButtonsAreLockedDuringASpinAndTheSpinButtonReturnsWhenTheReelsStop) {
    Save(1000.0f);
    Machine m = Build(Theme::Zombieland, 100, 5);
    EXPECT_TRUE(m.betUp->interactable());
    m.reels->Spin();
    // The buttons are read one frame after the spin starts, and again one frame after the reels
    // are idle, which gives the panel a frame to update them.
    engine::Engine::step(kFrame);
    EXPECT_FALSE(m.betUp->interactable());
    EXPECT_FALSE(m.spinButton->interactable());
    RunUntilIdle(m);
    engine::Engine::step(kFrame);
    EXPECT_TRUE(m.betUp->interactable());
    EXPECT_TRUE(m.spinButton->interactable());
}
