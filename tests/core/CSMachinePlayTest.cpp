// The machine's play around the spin cycle: the win presentation, auto-spin, expanding wilds,
// free games and the theme bonuses, stepped frame by frame.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CSGlowAnimation.h"
#include "core/CSListNavigation.h"
#include "platform/engine/Log.h"
#include "platform/engine/Tween.h"
#include "tests/core/MachineFixture.h"

using machine_test::Machine;
using machine_test::MachineTest;
using machine_test::Theme;
using K = CSSymbolType;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void StepFor(float seconds) {
    const float end = engine::Time::time() + seconds;
    while (engine::Time::time() < end - 1e-4f) engine::Engine::step(kFrame);
}

// Steps until the reels have stopped and returns the time of the stop.
float UntilStopped(const Machine& m) {
    while (m.reels->isSpinning()) engine::Engine::step(kFrame);
    return engine::Time::time();
}

// Lines 4, 12 and 14 win with two Symbol_11; nothing else pays.
const CSWindow kThreeLines = {{
    {K::Symbol_3, K::Symbol_6, K::Symbol_7, K::Symbol_4, K::Symbol_10},
    {K::Symbol_9, K::Symbol_11, K::Symbol_7, K::Symbol_11, K::Symbol_10},
    {K::Symbol_11, K::Symbol_10, K::Symbol_3, K::Symbol_9, K::Symbol_8},
}};
const CSWindow kNoWin = {{
    {K::Symbol_10, K::Symbol_8, K::Symbol_11, K::Symbol_8, K::Symbol_4},
    {K::Symbol_6, K::Symbol_11, K::Symbol_6, K::Symbol_9, K::Symbol_9},
    {K::Symbol_3, K::Symbol_8, K::Symbol_10, K::Symbol_11, K::Symbol_10},
}};

// Counts the bonus starts the presentation asks for.
class CountingReels : public CSReels {
public:
    std::vector<int> bonuses;
    void BonusGame(int scatterCount) override {
        bonuses.push_back(scatterCount);
        CSReels::BonusGame(scatterCount);
    }
};

class PlayTest : public MachineTest {
protected:
    Machine Play(Theme theme, float coins = 100000.0f, std::int32_t minBet = 0) {
        Save(coins);
        CSSpinRig::Install(&rig);
        return Build(theme, minBet, 0, true);
    }
    CSSpinRig rig;
};

}  // namespace

TEST(CSListNavigation, CursorWrapsAtBothEnds) {
    CSListNavigation<int> list(std::vector<int>{7, 8, 9});
    EXPECT_EQ(list.Current(), 7);
    EXPECT_EQ(list.Next(), 8);
    EXPECT_EQ(list.Next(), 9);
    EXPECT_EQ(list.Next(), 7);
    EXPECT_EQ(list.Previous(), 9);
    const struct {
        int cur, min, max, expected;
    } cases[] = {{-1, 0, 2, 2}, {3, 0, 2, 0}, {1, 0, 2, 1}, {0, 1, 4, 0}, {5, 1, 4, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(CSListNavigation<int>::CSInfinScrollValue(c.cur, c.min, c.max), c.expected) << c.cur;
}

// The overlay goes under the matched columns' reels and over the others: a 2-tile match sits at
// sibling position 3 (over the reels of columns 4, 3 and 2), a 5-tile match at 0 (under all).
TEST_F(PlayTest, OverlayIsDrawnBetweenTheMatchedAndTheOtherReels) {
    Machine m = Play(Theme::LuckyFarm);
    rig.Push(kThreeLines);
    m.reels->Spin();
    UntilStopped(m);
    engine::Engine::step(kFrame);
    ASSERT_EQ(m.presentation->paylines().size(), 3u);
    EXPECT_EQ(m.line->color().a, 1.0f);
    EXPECT_EQ(m.line->gameObject()->GetSiblingIndex(), 3);
    engine::Object* set = m.reels->gameObject();
    for (int c = 0; c < 5; ++c) {
        const int reelIndex = m.reels->reels[static_cast<std::size_t>(c)]->gameObject()->GetSiblingIndex();
        if (c < 2)
            EXPECT_GT(reelIndex, 3) << "matched column " << c << " draws over the line";
        else
            EXPECT_LT(reelIndex, 3) << "column " << c << " draws under the line";
    }
    CSLine five{99, "line.svg", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}};
    CSPayline full(std::make_shared<const CSLine>(five));
    for (int c = 0; c < 5; ++c) full.symbols.push_back(m.reels->CellToSymbol({c, 0}));
    m.presentation->SetLineForPayline(full);
    EXPECT_EQ(m.line->gameObject()->GetSiblingIndex(), 0);
    EXPECT_EQ(m.line->sprite(), "line.svg");
    EXPECT_EQ(set->GetChild(0), m.line->gameObject());
}

// The scatter pseudo-line starts the bonus at the start of the presentation, once, even when the
// endless cycle comes back to it; it shows no overlay.
TEST_F(PlayTest, ScatterLineStartsTheBonusOnceAndShowsNoOverlay) {
    Save(100000.0f);
    CSSpinRig::Install(&rig);
    CountingReels* counting = nullptr;
    Machine m = Build(Theme::LuckyFarm, 0, 0, true, [&](engine::Object* o) {
        counting = o->AddComponent<CountingReels>();
        return counting;
    });
    CSWindow w = kThreeLines;
    w[0][0] = K::SymbolScatter;  // line 3 starts on it: no line of the window changes
    w[0][2] = K::SymbolScatter;
    w[2][4] = K::SymbolScatter;
    rig.Push(w);
    m.reels->Spin();
    UntilStopped(m);
    engine::Engine::step(kFrame);
    ASSERT_EQ(counting->bonuses, std::vector<int>{3});
    ASSERT_GE(m.presentation->paylines().size(), 2u);
    EXPECT_EQ(m.presentation->paylines().front()->type, K::SymbolScatter);
    EXPECT_EQ(m.line->color().a, 0.0f) << "no overlay for the scatters";
    StepFor(2.0f * static_cast<float>(m.presentation->paylines().size()) + 0.5f);
    EXPECT_EQ(m.presentation->shown(), m.presentation->paylines().front().get()) << "the cycle came back";
    EXPECT_EQ(counting->bonuses, std::vector<int>{3});
}

// A glow with duration 1 and endless repeats: dark for 1 s, a sweep across for 1 s, again.
TEST_F(PlayTest, GlowPausesThenSweepsEachSecond) {
    engine::Object* o = UI("Title", nullptr, {100.0f, 50.0f});
    auto* image = o->AddComponent<engine::Image>();
    auto* glow = o->AddComponent<CSGlowAnimation>();
    glow->duration = 1.0f;
    glow->width = 0.3f;
    engine::Engine::step(kFrame);
    glow->set_enable(true);
    const engine::MaterialPtr material = image->material();
    ASSERT_EQ(glow->Material(), material);
    auto location = [&] { return material->GetFloat("_ShineLocation", -1.0f); };
    EXPECT_EQ(material->GetFloat("_ShineWidth"), 0.3f);
    StepFor(0.9f);
    EXPECT_EQ(location(), -1.0f) << "dark during the first second";
    StepFor(0.6f);
    EXPECT_NEAR(location(), 0.5f, 0.05f);
    StepFor(0.6f);
    const float endOfSweep = location();
    EXPECT_GT(endOfSweep, 0.95f);
    StepFor(0.7f);
    EXPECT_EQ(location(), endOfSweep) << "the second cycle's pause";
    StepFor(0.5f);
    EXPECT_LT(location(), 0.7f) << "the second sweep";
    glow->set_enable(false);
    EXPECT_EQ(location(), 0.0f);
    EXPECT_FALSE(engine::Tweens::isTweening(glow->actionId()));
}

// Holding the spin button: below holdDuration nothing starts; from it on auto-spin spins; a
// press while the reels move only logs "RETURN".
TEST_F(PlayTest, AutoSpinHoldAndPressWhileMoving) {
    Machine m = Play(Theme::Zombieland);
    for (int i = 0; i < 4; ++i) rig.Push(kNoWin);
    engine::LogCapture log;
    m.autoSpin->OnSpinDown();
    StepFor(1.0f);
    EXPECT_FALSE(m.reels->autoSpin());
    m.autoSpin->OnSpinUp();
    StepFor(0.5f);
    EXPECT_FALSE(m.reels->autoSpin()) << "a released hold is not timed on";

    m.reels->Spin();
    ASSERT_TRUE(m.reels->isSpinning());
    m.autoSpin->OnSpinDown();
    EXPECT_FALSE(m.autoSpin->timing());
    StepFor(1.5f);
    EXPECT_FALSE(m.reels->autoSpin());
    m.autoSpin->OnSpinUp();
    const std::vector<std::string> lines = log.take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "RETURN"), 1);

    UntilStopped(m);
    engine::Engine::step(kFrame);
    m.autoSpin->OnSpinDown();
    StepFor(1.15f);
    EXPECT_TRUE(m.reels->autoSpin());
    EXPECT_TRUE(m.reels->isSpinning());
    EXPECT_EQ(m.spinButton->image()->sprite(), "stop.svg") << "the auto-spin look";
    m.autoSpin->OnSpinUp();
    m.autoSpin->OnSpinDown();
    EXPECT_FALSE(m.reels->autoSpin());
    EXPECT_NE(m.spinButton->image()->sprite(), "stop.svg");
}

// Expanding wilds, by the times the evaluation runs and the column turns wild.
TEST_F(PlayTest, ExpandingWildTimings) {
    Machine m = Play(Theme::LuckyFarm);
    const float growth = m.data.wildExpand.animationData.duration;
    ASSERT_GT(growth, 0.0f);
    ASSERT_LT(growth, 1.4f);
    CSGameManager::instance->expandWild = false;
    CSWindow top = kNoWin;
    top[2][1] = K::SymbolWild;
    rig.Push(top);
    m.reels->Spin();
    UntilStopped(m);
    EXPECT_TRUE(m.reels->enable()) << "off: the evaluation runs as the reels stop";

    // A wild already in row 2: no slide; the column turns wild 0.7 x the growth later and the
    // evaluation runs 1 s after the stop.
    CSGameManager::instance->expandWild = true;
    rig.Push(top);
    m.reels->Spin();
    const float stop = UntilStopped(m);
    EXPECT_FALSE(m.reels->enable());
    CSSymbol* wild = m.reels->CellToSymbol({1, 2});
    EXPECT_EQ(wild->image()->sprite(), m.data.wildExpand.animationData.frames.front());
    EXPECT_FLOAT_EQ(wild->rect()->pivot().y, 2.0f / 3.0f);
    StepFor(0.7f * growth - 0.05f);
    EXPECT_EQ(m.reels->CellToSymbol({1, 0})->type, K::Symbol_8);
    StepFor(0.1f);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(m.reels->CellToSymbol({1, r})->type, K::SymbolWild);
        EXPECT_EQ(m.reels->CellToSymbol({1, r})->replacement.get(), wild);
    }
    while (!m.reels->enable()) engine::Engine::step(kFrame);
    EXPECT_NEAR(engine::Time::time() - stop, 1.0f, 2 * kFrame);

    // Two wilds in column 3 (rows 0 and 2): only the row-2 one is taken; a wild in row 0 of
    // column 4 trades places with the row-2 tile.
    CSWindow two = kNoWin;
    two[0][3] = K::SymbolWild;
    two[2][3] = K::SymbolWild;
    two[0][4] = K::SymbolWild;
    rig.Push(two);
    m.reels->Spin();
    UntilStopped(m);
    const std::vector<CSSymbol*> wilds = m.expandWild->GetWilds();
    ASSERT_EQ(wilds.size(), 2u);
    EXPECT_EQ(wilds[0], m.reels->CellToSymbol({3, 2}));
    EXPECT_EQ(wilds[1]->cell, CSCell(4, 2)) << "swapped at once";
    CSSymbol* formerTop = m.reels->CellToSymbol({4, 0});
    EXPECT_EQ(formerTop->type, K::Symbol_10);
    EXPECT_EQ(formerTop->cell, CSCell(4, 0));
    while (!m.reels->enable()) engine::Engine::step(kFrame);
    EXPECT_EQ(m.reels->CellToSymbol({4, 0})->type, K::SymbolWild);
    EXPECT_EQ(m.reels->CellToSymbol({4, 0})->replacement.get(), wilds[1]);
    // The next spin restores every tile.
    CSGameManager::instance->expandWild = false;
    rig.Push(kNoWin);
    m.reels->Spin();
    UntilStopped(m);
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 3; ++r) {
            CSSymbol* tile = m.reels->CellToSymbol({c, r});
            EXPECT_EQ(tile->type, kNoWin[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
            EXPECT_EQ(tile->replacement.get(), nullptr);
            EXPECT_FLOAT_EQ(tile->rect()->pivot().y, 0.5f);
        }
}

// Free-game wins count by the multiplier (unchanged below 2); on SevenSlots with a line bet of 5
// a spin winning 75 adds 225 at multiplier 3.
TEST_F(PlayTest, FreeSpinWinsCountByTheMultiplier) {
    const struct {
        int multiplier;
        float added;
    } cases[] = {{0, 75.0f}, {1, 75.0f}, {2, 150.0f}, {3, 225.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.multiplier);
        Machine m = Play(Theme::SevenSlots, 0.0f, 100);
        // Three Symbol_7 on line 1 pay 15 line bets.
        CSWindow w = kNoWin;
        w[1] = {K::Symbol_7, K::Symbol_7, K::Symbol_7, K::Symbol_3, K::Symbol_4};
        rig.Push(w);
        m.reels->set_freeGame(true);
        m.freePanel->set_multiplier(c.multiplier);
        m.freePanel->set_freeSpins(1);
        EXPECT_EQ(dynamic_cast<CSCSFreeGamePanel*>(m.freePanel)->totalBet(), 100);
        StepFor(1.0f + 2 * kFrame);
        EXPECT_TRUE(m.reels->isSpinning());
        UntilStopped(m);
        engine::Engine::step(kFrame);
        EXPECT_EQ(m.freePanel->win(), c.added);
        EXPECT_EQ(m.panel->win(), 0.0f);
        // Free spins cost nothing; each one's win is banked at once, off the label until the
        // total's alert is collected.
        EXPECT_EQ(m.bank->bank(), c.added);
        EXPECT_EQ(m.bank->held(), c.added);
        engine::Engine::Reset();
    }
}

// A free game plays at the bet that triggered it: from the scatter spin's bonus start to the
// free game's end the bet buttons are unusable and the bet does not move.
TEST_F(PlayTest, TheBetIsLockedFromTheBonusStartToTheFreeGameEnd) {
    for (Theme theme : {Theme::Zombieland, Theme::LuckyFarm, Theme::SevenSlots}) {
        SCOPED_TRACE(static_cast<int>(theme));
        Machine m = Play(theme);
        const std::int32_t bet = m.panel->totalBet();
        const auto expectLocked = [&](const char* when) {
            SCOPED_TRACE(when);
            EXPECT_TRUE(m.panel->betLocked());
            for (engine::Button* b : {m.betUp, m.betDown, m.betMax}) EXPECT_FALSE(b->interactable()) << b->gameObject()->name();
            m.panel->OnBetMax();
            m.panel->OnChangeMultipiler(1);
            EXPECT_EQ(m.panel->totalBet(), bet);
        };
        CSWindow w = kNoWin;
        w[0][0] = K::SymbolScatter;
        w[0][2] = K::SymbolScatter;
        w[2][4] = K::SymbolScatter;
        rig.Push(w);
        m.reels->Spin();
        UntilStopped(m);
        engine::Engine::step(kFrame);
        expectLocked("bonus started");

        rig.Push(kNoWin);
        m.reels->set_freeGame(true);
        m.freePanel->set_freeSpins(1);
        StepFor(1.0f + 2 * kFrame);
        ASSERT_TRUE(m.reels->isSpinning());
        expectLocked("free spin");
        UntilStopped(m);
        StepFor(0.5f);
        ASSERT_FALSE(m.reels->freeGame());

        EXPECT_FALSE(m.panel->betLocked());
        EXPECT_TRUE(m.betUp->interactable());
        m.panel->OnBetMax();
        EXPECT_EQ(m.panel->totalBet(), m.panel->minBet * m.panel->maxStep);
        engine::Engine::Reset();
    }
}

TEST_F(PlayTest, FreeGameOfNoSpinsEndsAfterOneSecondWithoutASpin) {
    Machine m = Play(Theme::Zombieland);
    m.reels->set_freeGame(true);
    EXPECT_FALSE(m.spinButton->interactable());
    StepFor(0.9f);
    EXPECT_TRUE(m.reels->freeGame());
    StepFor(0.2f);
    EXPECT_FALSE(m.reels->freeGame());
    EXPECT_FALSE(m.reels->isSpinning());
    EXPECT_TRUE(m.spinButton->interactable());
}

TEST(CSThemeReels, SettingsForScatterCounts) {
    EXPECT_EQ(CSZLReel::SettingsForScatter(3), 3);
    EXPECT_EQ(CSZLReel::SettingsForScatter(4), 4);
    EXPECT_EQ(CSZLReel::SettingsForScatter(5), 5);
    EXPECT_EQ(CSZLReel::SettingsForScatter(6), 5);
    EXPECT_EQ(CSLFReels::SettingsForScatter(3), (CSLFBonusGameSettings{3, 0, 5}));
    EXPECT_EQ(CSLFReels::SettingsForScatter(4), (CSLFBonusGameSettings{4, 0, 7}));
    EXPECT_EQ(CSLFReels::SettingsForScatter(7), (CSLFBonusGameSettings{5, 0, 10}));
    EXPECT_EQ(CSLFReels::SettingsForScatter(2), CSLFBonusGameSettings{});
    EXPECT_EQ(CSCSReels::SettingsForScatter(3), (CSCSBonusGameSettings{8, 1000.0f, 2}));
    EXPECT_EQ(CSCSReels::SettingsForScatter(4), (CSCSBonusGameSettings{12, 2500.0f, 3}));
    EXPECT_EQ(CSCSReels::SettingsForScatter(5), (CSCSBonusGameSettings{15, 5000.0f, 3}));
    EXPECT_EQ(CSCSReels::SettingsForScatter(1), CSCSBonusGameSettings::Zero());
}

// A shown win outlives changes to the machine: its lines replaced and one of its tiles destroyed
// while the presentation cycles. The results keep their own line and read destroyed tiles as null.
TEST_F(PlayTest, ShownWinSurvivesReplacedLinesAndDestroyedTiles) {
    Machine m = Play(Theme::Zombieland);
    rig.Push(kThreeLines);
    m.reels->Spin();
    UntilStopped(m);
    engine::Engine::step(kFrame);
    ASSERT_TRUE(m.presentation->running());
    const CSPaylineList shown = m.presentation->paylines();
    ASSERT_EQ(shown.size(), 3u);
    std::vector<std::string> sprites;
    for (const auto& payline : shown) sprites.push_back(payline->line->sprite);

    m.reels->lines = {};  // frees the machine's lines
    CSSymbolTile* doomed = shown[0]->symbols[0].get();
    engine::Destroy(dynamic_cast<CSSymbol*>(doomed)->gameObject());
    StepFor(2.5f);  // the first line stops, the second is shown

    EXPECT_EQ(shown[0]->symbols[0].get(), nullptr);
    EXPECT_EQ(m.line->sprite(), sprites[1]);
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i]->line->sprite, sprites[i]);
    StepFor(4.0f);  // back round to the line with the destroyed tile
    m.presentation->StopAnimatePlayLines();
    EXPECT_FALSE(m.presentation->running());
}
