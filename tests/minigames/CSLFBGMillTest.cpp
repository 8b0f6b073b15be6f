// The mill game on a small stage: a wheel of twelve slots with four arrows a quarter turn apart
// (the machine scene's layout), the game's counters and a win alert without its ribbon. Exact
// stops come from the QA rig, as the automation driver forces them.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "economy/CSGameManager.h"
#include "minigames/CSLFBGArrow.h"
#include "minigames/CSLFBGBonusGame.h"
#include "minigames/CSLFBGMill.h"
#include "minigames/CSLFBGMillData.h"
#include "minigames/CSLFBGRig.h"
#include "minigames/CSLFBGWinAlert.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"
#include "platform/engine/Tween.h"
#include "platform/ui/UI.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Object;
using engine::Vec2;
using T = CSLFBGRewardTypes;

constexpr float kPi = 3.14159265358979f;

// Angles run counter-clockwise from the positive x axis, so with a radius of 290, 90 degrees gives
// about (0, 290) and 180 degrees gives about (-290, 0).
Vec2 OnCircle(float radius, float degrees) {
    return {radius * std::cos(degrees * kPi / 180.0f), radius * std::sin(degrees * kPi / 180.0f)};
}

// All three leading pairs are the centre point, so `at` is an offset from the middle of the
// parent. That lets OnCircle results be passed straight in.
Object* UI(const char* name, Object* parent, Vec2 at, Vec2 size = {100.0f, 100.0f}) {
    Object* o = engine::CreateUIObject(name, parent);
    engine::RectTransform::Of(o)->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, at, size);
    return o;
}

// Plain coins everywhere but where a case puts something else.
std::vector<T> Rim(std::vector<std::pair<int, T>> special) {
    // Slots are written by index without a bounds check, so each `slot` must lie in 0 to 11. If a
    // slot is listed twice, the later entry stays.
    std::vector<T> rim(12, T::Coins_500);
    for (auto [slot, type] : special) rim[static_cast<std::size_t>(slot)] = type;
    return rim;
}

// Takes the shorter way round the circle, so headings on either side of zero count as close: 359
// and 1 differ by 358, and the result is 360 - 358 = 2.
float Difference(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

// Builds the stage in code and forces stops through `rig`, which is installed for the length of
// each test. Build fills in all the raw pointers below, so nothing may use them before it has run,
// and a test that resets the engine has to call it again.
class MillTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        CSLFBGRig::Install(&rig);
    }
    void TearDown() override {
        // The rig is a member of the fixture, so it is uninstalled here, before the fixture goes
        // and the installed pointer would dangle.
        CSLFBGRig::Install(nullptr);
        EngineTest::TearDown();
    }

    void Build(const std::vector<T>& rim) {
        engine::BuildScope scope;
        manager = Object::Create("Managers")->AddComponent<CSGameManager>();
        Object* canvas = engine::CreateUIObject("Canvas", nullptr);
        canvas->AddComponent<engine::Canvas>();
        Object* window = UI("MillGame", canvas, {0.0f, 0.0f}, {1080.0f, 1920.0f});
        auto* group = window->AddComponent<engine::CanvasGroup>();
        // The window starts invisible and deaf to input, so the Appear test can tell that opening
        // it is what switches all three settings on.
        group->set_alpha(0.0f);
        group->interactable = false;
        group->blocksRaycasts = false;
        Object* wheel = UI("Mill", window, {0.0f, 200.0f}, {800.0f, 800.0f});
        mill = wheel->AddComponent<CSLFBGMill>();
        for (std::size_t k = 0; k < rim.size(); ++k) {
            // Slot k sits at 90 + 30k degrees: slot 0 at the top, slot 3 at 180 degrees. Arrow i
            // sits at 90 + 90i, so on an unturned wheel it faces slot 3i, which is why scored
            // positions lie three slots apart.
            Object* slot = UI("Slot", wheel, OnCircle(290.0f, 90.0f + 30.0f * static_cast<float>(k)));
            slot->AddComponent<CSLFBGReward>()->type = rim[k];
            mill->rewards.emplace_back(slot);
        }
        for (int i = 0; i < 4; ++i) {
            // The arrows hang from the window and not from the wheel, so they stay put while it
            // turns. The wheel's own offset of (0, 200) is added to keep them centred on it.
            Object* arrow = UI("Arrow", window, Vec2{0.0f, 200.0f} + OnCircle(440.0f, 90.0f + 90.0f * static_cast<float>(i)));
            Object* glow = UI("Glow", arrow, {0.0f, 0.0f});
            glow->AddComponent<engine::Image>();
            arrow->AddComponent<CSLFBGArrow>()->glow = glow;
            arrow->SetActive(i == 0);
            mill->arrows.emplace_back(arrow);
        }
        game = window->AddComponent<CSLFBonusGame>();
        game->mill = mill;
        game->millSpinLabel = UI("MillSpins", window, {0.0f, -500.0f})->AddComponent<engine::Text>();
        game->millArrowsLabel = UI("MillArrows", window, {0.0f, -600.0f})->AddComponent<engine::Text>();
        Object* multi = UI("Multiplier", window, {0.0f, -700.0f});
        game->multiplierLabel = multi->AddComponent<engine::Text>();
        // The label and the object that shows or hides it are the same one here, so deactivating
        // it hides the multiplier text.
        game->multilierEnable = multi;
        multi->SetActive(false);
        Object* wild = UI("ExpandWild", window, {0.0f, -800.0f});
        wild->SetActive(false);
        game->expandWildGameObject = wild;

        Object* alertObject = UI("MillWinAlert", canvas, {0.0f, 0.0f}, {1080.0f, 1920.0f});
        auto* alertGroup = alertObject->AddComponent<engine::CanvasGroup>();
        alertGroup->set_alpha(0.0f);
        alert = alertObject->AddComponent<CSLFBSWinAlert>();
        alert->canvas = alertGroup;
        Object* boardObject = UI("Board", alertObject, {0.0f, 0.0f});
        board = boardObject->AddComponent<CSLFBGAlertBoard>();
        alert->boardScript = board;
        // Game and alert need each other: the game brings the alert up after its last spin, and
        // collecting there clears the game's totals.
        alert->bonusGame = game;
        game->alert = alert;
    }

    // The settings are, in order, mill spins, arrows beyond the first, and free spins. The half
    // second lets the window reach full alpha before a test goes on.
    void Open(CSLFBonusGameSettings settings) {
        game->Appear(settings);
        Run(0.5f);
    }

    // One turn of the mill stopping on `slot`, run to its end.
    void Turn(int slot) {
        // The stop has to be queued before OnSpin, because the spin draws it. A spin that is
        // refused leaves it in the queue for the next draw. The extra 0.05 s carries the run past
        // the end of the turn, so the rewards are already counted on return.
        rig.Push(slot);
        game->OnSpin();
        Run(CSLFBGMill::kTurnSeconds + 0.05f);
    }

    static void Run(float seconds) { engine::Engine::run_for(seconds); }

    std::string Text(const engine::Ref<engine::Text>& label) const { return label->text(); }

    CSLFBGRig rig;
    CSGameManager* manager = nullptr;
    CSLFBGMill* mill = nullptr;
    CSLFBonusGame* game = nullptr;
    CSLFBSWinAlert* alert = nullptr;
    CSLFBGAlertBoard* board = nullptr;
};

// `arrows` counts the first arrow too, and `scored` lists slot indices in the order they score,
// since the vectors are compared element by element.
struct ScoringCase {
    const char* what;
    std::vector<std::pair<int, T>> rim;
    int arrows;  // in play before the stop
    int stop;
    std::vector<int> scored;
};

TEST_F(MillTest, ArrowsScoreSlotsThreeApartAndEachArrowWonLetsOneMorePositionScore) {
    // Positions step by three modulo twelve. In the chain case the stop at 11 wins an arrow, so
    // (11 + 3) % 12 = 2 scores as well; slot 2 wins another, so 5 scores; slot 5 is plain and ends
    // it. With two arrows on 8, positions 8 and 11 score anyway, and the arrow on 11 adds 2.
    const std::vector<ScoringCase> cases = {
        {"four arrows", {}, 4, 0, {0, 3, 6, 9}},
        {"four arrows wrap past the last slot", {}, 4, 10, {10, 1, 4, 7}},
        {"one arrow on a plain slot", {}, 1, 4, {4}},
        {"one arrow on an arrow", {{7, T::MillArrow_1}}, 1, 7, {7, 10}},
        {"arrows won in a chain", {{11, T::MillArrow_1}, {2, T::MillArrow_1}}, 1, 11, {11, 2, 5}},
        {"a chain stops at four positions", {{11, T::MillArrow_1}, {2, T::MillArrow_1}, {5, T::MillArrow_1}}, 1, 11,
         {11, 2, 5, 8}},
        {"all arrows in play: an arrow adds nothing", {{2, T::MillArrow_1}}, 4, 2, {2, 5, 8, 11}},
        {"an arrow under the second arrow", {{11, T::MillArrow_1}}, 2, 8, {8, 11, 2}},
    };
    for (const ScoringCase& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Engine::Reset();
        Build(Rim(c.rim));
        Run(0.05f);
        // The mill's count leaves out the first arrow, so four in play is a count of 3.
        mill->set_millCount(c.arrows - 1);
        Run(0.05f);
        ASSERT_EQ(mill->ActiveArrowCount(), c.arrows);
        std::vector<int> scored;
        // The handler writes to this iteration's vector by reference, so the turn is run to its
        // end below while that vector still exists.
        mill->RotatetionEnded.Subscribe([&](const std::vector<engine::Ref<CSLFBGReward>>& list) {
            for (const auto& r : list) {
                // Many slots carry the same reward type, so a winner is traced back to its index
                // by comparing component pointers, not types.
                for (std::size_t k = 0; k < mill->rewards.size(); ++k)
                    if (mill->rewards[k]->GetComponent<CSLFBGReward>() == r.get()) scored.push_back(static_cast<int>(k));
            }
        });
        rig.Push(c.stop);
        mill->Roate();
        Run(CSLFBGMill::kTurnSeconds + 0.05f);
        EXPECT_EQ(scored, c.scored);
        EXPECT_EQ(mill->lastWinners(), c.scored);
    }
}

TEST_F(MillTest, TheDrawnSlotStopsUnderArrowZeroAfterFiveFullTurnsWhereverTheWheelStood) {
    Build(Rim({}));
    Run(0.05f);
    const Vec2 centre = mill->gameObject()->position();
    // Read once before the loop because the arrow does not move; the slot's direction is read
    // again after each stop.
    const float arrowDirection = CSLFBGMill::Angle(mill->arrows[0]->position(), centre);
    for (const float start : {0.0f, 47.0f, 200.0f, 359.0f}) {
        for (const int stop : {0, 5, 11}) {
            SCOPED_TRACE("start " + std::to_string(start) + " stop " + std::to_string(stop));
            mill->gameObject()->set_localRotation(start);
            rig.Push(stop);
            // RandomAngle returns the wheel's final angle, not the distance to travel, so the
            // start is subtracted. What exceeds the full turns is less than one circle and brings
            // the drawn slot under the arrow.
            const float turn = mill->RandomAngle() - start;
            EXPECT_GE(turn, CSLFBGMill::kFullTurns);
            EXPECT_LT(turn, CSLFBGMill::kFullTurns + 360.0f);
            // The direct RandomAngle call above used up the first queued stop, so the same one is
            // queued again for the real turn.
            rig.Push(stop);
            mill->Roate();
            // Checking 0.1 s before the end and 0.05 s after it pins the length of the turn from
            // both sides.
            Run(CSLFBGMill::kTurnSeconds - 0.1f);
            EXPECT_TRUE(mill->turning());
            Run(0.15f);
            EXPECT_FALSE(mill->turning());
            EXPECT_EQ(mill->stopIdx(), stop);
            const float slotDirection = CSLFBGMill::Angle(mill->rewards[static_cast<std::size_t>(stop)]->position(), centre);
            EXPECT_LT(Difference(slotDirection, arrowDirection), 0.5f);
        }
    }
}

TEST_F(MillTest, UnriggedStopsCoverEverySlotEvenly) {
    Build(Rim({}));
    Run(0.05f);
    // Nothing is queued in the rig, so the stops come from the seeded generator and repeat from
    // run to run. 1200 draws over 12 slots average 100 each with a standard deviation of about
    // 9.6, so the limits of 60 and 140 lie some four deviations out.
    engine::Random::Seed(2024);
    std::vector<int> counts(12, 0);
    constexpr int kTurns = 1200;
    for (int n = 0; n < kTurns; ++n) {
        // RandomAngle alone settles stopIdx, so the draws can be counted without running any
        // turns.
        mill->RandomAngle();
        ++counts[static_cast<std::size_t>(mill->stopIdx())];
    }
    for (int c : counts) {
        EXPECT_GT(c, 60);
        EXPECT_LT(c, 140);
    }
}

TEST_F(MillTest, AppearStartsWithTheSettingsOneArrowAndAnUnshownMultiplierOfOne) {
    Build(Rim({}));
    Open({3, 0, 5});
    EXPECT_TRUE(game->active());
    EXPECT_EQ(game->millSpins(), 3);
    EXPECT_EQ(game->freeSpins(), 5);
    EXPECT_EQ(game->mulitplier(), 1);
    EXPECT_EQ(game->multiplier(), 1);
    EXPECT_FALSE(game->multilierEnable->activeSelf());
    EXPECT_EQ(Text(game->millSpinLabel), "Mill \nSpins: 3");
    // The label counts the first arrow, while millArrows() counts only those beyond it.
    EXPECT_EQ(Text(game->millArrowsLabel), "Mill \nArrows: 1");
    EXPECT_EQ(mill->ActiveArrowCount(), 1);
    const auto* group = game->GetComponent<engine::CanvasGroup>();
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    EXPECT_TRUE(group->interactable);
    EXPECT_TRUE(group->blocksRaycasts);
}

TEST_F(MillTest, RewardsAddToTheTotalsAndExpandWildSetsTheGameManagersSwitch) {
    // The four rewards sit three slots apart and the settings give three extra arrows, so the
    // single stop on 0 scores all of them: multiplier 1 + 2 = 3 and free spins 5 + 10 = 15.
    Build(Rim({{0, T::Coins_3000}, {3, T::Multiplier_2}, {6, T::FreeSpins_10}, {9, T::ExpandWild}}));
    Open({2, 3, 5});
    Turn(0);
    EXPECT_EQ(game->coins(), 3000);
    EXPECT_EQ(game->mulitplier(), 3);
    EXPECT_EQ(Text(game->multiplierLabel), "X3");
    EXPECT_TRUE(game->multilierEnable->activeSelf());
    EXPECT_EQ(game->freeSpins(), 15);
    EXPECT_TRUE(game->expandWild());
    EXPECT_TRUE(game->expandWildGameObject->activeSelf());
    EXPECT_TRUE(manager->expandWild);
    EXPECT_FALSE(game->running());
}

TEST_F(MillTest, AFourthArrowRewardLeavesFourArrowsInPlay) {
    Build(Rim({}));
    Open({1, 0, 5});
    for (int n = 1; n <= 4; ++n) {
        game->RewardForType(T::MillArrow_1);
        Run(0.02f);
        // The extra arrows are capped at three: n = 2 gives 3 in play, while n = 3 and n = 4 both
        // give 4.
        const int inPlay = std::min(n, 3) + 1;
        EXPECT_EQ(game->millArrows(), inPlay - 1);
        EXPECT_EQ(Text(game->millArrowsLabel), "Mill \nArrows: " + std::to_string(inPlay));
        EXPECT_EQ(mill->ActiveArrowCount(), inPlay);
    }
}

TEST_F(MillTest, ASpinWhileTheMillTurnsOrWithNoSpinsLeftDoesNothing) {
    Build(Rim({}));
    Open({2, 0, 5});
    rig.Push(1);
    game->OnSpin();
    EXPECT_TRUE(game->running());
    // The spin is paid for when the turn starts, not when it stops, so 2 has already become 1.
    EXPECT_EQ(game->millSpins(), 1);
    Run(1.0f);
    game->OnSpin();
    EXPECT_EQ(game->millSpins(), 1);
    Run(CSLFBGMill::kTurnSeconds);
    EXPECT_EQ(mill->stopIdx(), 1);
    EXPECT_EQ(game->coins(), 500);  // one stop scored, not two
    Turn(2);
    EXPECT_EQ(game->millSpins(), 0);
    EXPECT_TRUE(game->ending());
    rig.Push(3);
    game->OnSpin();
    EXPECT_FALSE(mill->turning());
    // The stop queued for the refused spin is still waiting, which shows that no draw took place.
    EXPECT_EQ(rig.pending(), 1u);
}

TEST_F(MillTest, AMillSpinWonOnTheLastSpinGrantsOneMoreBeforeTheWinAlert) {
    Build(Rim({{4, T::MillSpins_1}}));
    Open({1, 0, 5});
    Turn(4);
    // The spin costs one and its reward returns one: 1 - 1 + 1 = 1, so the game must not start to
    // end.
    EXPECT_EQ(game->millSpins(), 1);
    EXPECT_FALSE(game->ending());
    // Longer than the one second after which an ending game shows its alert, so an ending begun by
    // mistake would be visible here.
    Run(2.0f);
    EXPECT_TRUE(game->active());
    EXPECT_FALSE(alert->active());
    Turn(0);
    EXPECT_EQ(game->millSpins(), 0);
    EXPECT_TRUE(game->ending());
    // 1 s after the last stop the window fades out (0.4 s) as the win alert comes up.
    Run(0.9f);
    EXPECT_FALSE(alert->active());
    // Turn already ran 0.05 s past the stop, so the two checks fall at about 0.95 s and 1.15 s, on
    // either side of the one second wait.
    Run(0.2f);
    EXPECT_TRUE(alert->active());
    // Only the second stop paid coins; the first paid a mill spin.
    EXPECT_FLOAT_EQ(alert->reward(), 500.0f);
    EXPECT_EQ(board->freeSpins(), 5);
    EXPECT_EQ(board->multiplier(), 1);
    Run(0.4f);
    EXPECT_FALSE(game->active());
    EXPECT_FALSE(game->GetComponent<engine::CanvasGroup>()->blocksRaycasts);
}

TEST_F(MillTest, CollectingTheWinAlertClearsTheTotalsOnceItHasClosed) {
    Build(Rim({{0, T::MillArrow_1}, {3, T::ExpandWild}, {6, T::Multiplier_1}}));
    Open({1, 0, 5});
    // Slot 0 wins an arrow, so slot 3 scores too and turns expand wild on. Slot 3 is no arrow, so
    // the chain ends before the multiplier on slot 6.
    Turn(0);
    EXPECT_EQ(game->millArrows(), 1);
    Run(1.5f + 1.6f);
    ASSERT_TRUE(alert->active());
    EXPECT_TRUE(board->expandWild());
    alert->OnCollect();
    Run(0.5f);
    EXPECT_FALSE(alert->active());
    // A cleared multiplier is 0, not the 1 that Appear starts a game with.
    EXPECT_EQ(board->multiplier(), 0);
    EXPECT_EQ(board->freeSpins(), 0);
    EXPECT_FALSE(board->expandWild());
    EXPECT_EQ(game->coins(), 0);
    EXPECT_EQ(game->mulitplier(), 0);
    EXPECT_EQ(game->freeSpins(), 0);
    EXPECT_FALSE(game->expandWild());
    EXPECT_EQ(game->millArrows(), 0);
    EXPECT_EQ(mill->ActiveArrowCount(), 1);
    // The free game still needs the switch: the reels clear it when the free game ends.
    EXPECT_TRUE(manager->expandWild);
}

// Expected totals of a game from (mill spins left, extra arrows), over every stop the mill can
// draw, scored by the mill itself. A stop that wins a mill spin and no arrow leads back to the
// same state; that loop is summed in closed form.
struct Expected {
    // The defaults describe a game with no spins left: nothing more to win, and a chance of 1 that
    // no expand wild comes. `multiplier` holds only what is added to the starting 1.
    double turns = 0, coins = 0, freeSpins = 0, multiplier = 0, noWild = 1;
};

// Works out exact averages by recursion over game states, remembering each finished state. It
// borrows the mill and the rig, and that rig must be the installed one, or the pushed stops would
// not reach the mill.
class MillOdds {
public:
    MillOdds(CSLFBGMill* mill, CSLFBGRig& rig) : mill_(mill), rig_(rig) {}

    // `arrows` counts those beyond the first. Only a stop that returns to the very same state is
    // solved as a loop. A stop that raised the spins without raising the capped arrow count would
    // recurse without end, because memo_ is written only on return.
    Expected From(int spins, int arrows) {
        if (spins == 0) return {};
        const auto key = std::make_pair(spins, arrows);
        if (auto it = memo_.find(key); it != memo_.end()) return it->second;
        const int slots = mill_->SlotCount();
        const double p = 1.0 / slots;
        double loop = 0, loopNoWild = 0;
        Expected sum;
        // The default of 1 suits a finished game, but here the field adds up weighted chances and
        // has to start from zero.
        sum.noWild = 0;
        for (int s = 0; s < slots; ++s) {
            // Set afresh for each stop because the recursive call below leaves the mill with
            // another state's arrow count.
            mill_->set_millCount(arrows);
            rig_.Push(s);
            mill_->RandomAngle();
            // Scores the stop at once, without running a turn, so every state can be tried without
            // any engine time.
            mill_->RotateCompleted();
            CSLFBGRewardEffect total;
            for (int slot : mill_->lastWinners()) {
                const CSLFBGRewardEffect e = EffectOf(mill_->rewards[static_cast<std::size_t>(slot)]->GetComponent<CSLFBGReward>()->type);
                total.coins += e.coins;
                total.freeSpins += e.freeSpins;
                total.multiplier += e.multiplier;
                total.millSpins += e.millSpins;
                total.millArrows += e.millArrows;
                total.expandWild = total.expandWild || e.expandWild;
            }
            const int nextSpins = spins - 1 + total.millSpins;
            const int nextArrows = std::min(arrows + total.millArrows, 3);
            const double noWild = total.expandWild ? 0.0 : 1.0;
            sum.turns += p;
            sum.coins += p * total.coins;
            sum.freeSpins += p * total.freeSpins;
            sum.multiplier += p * total.multiplier;
            // What this stop wins is already in the sums; only its next state is left out, since
            // that is the one being solved. The wild chance needs its own loop weight, because a
            // looping stop that hits expand wild contributes nothing to noWild.
            if (nextSpins == spins && nextArrows == arrows) {
                loop += p;
                loopNoWild += p * noWild;
                continue;
            }
            const Expected next = From(nextSpins, nextArrows);
            sum.turns += p * next.turns;
            sum.coins += p * next.coins;
            sum.freeSpins += p * next.freeSpins;
            sum.multiplier += p * next.multiplier;
            // The amounts add up, but missing the wild needs both this stop and the rest of the
            // game to miss it, so the chances multiply.
            sum.noWild += p * noWild * next.noWild;
        }
        // From E = sum + loop * E follows E = sum / (1 - loop). With one spin left, a quarter of
        // the stops looping and the rest ending the game, the expected turns are 1 / 0.75, or
        // about 1.33.
        Expected e{sum.turns / (1 - loop), sum.coins / (1 - loop), sum.freeSpins / (1 - loop),
                   sum.multiplier / (1 - loop), sum.noWild / (1 - loopNoWild)};
        memo_[key] = e;
        return e;
    }

private:
    CSLFBGMill* mill_;
    CSLFBGRig& rig_;
    std::map<std::pair<int, int>, Expected> memo_;
};

TEST_F(MillTest, ReadmeStatesTheExpectedFiguresOfTheAuthoredMill) {
    const CSLFBGMillData data = CSLFBGMillData::Load(CSLFBGMillData::PathFor(SLOTS_SOURCE_DIR "/assets"));
    Build(data.rewards);
    Run(0.05f);
    MillOdds odds(mill, rig);

    std::ifstream in(SLOTS_SOURCE_DIR "/assets/README.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    const auto section = readme.find("### Mill odds");
    ASSERT_NE(section, std::string::npos);
    const std::string rest = readme.substr(section);
    // The columns are scatter count, turns, coins, free spins, multiplier and the percentage
    // chance of expand wild.
    const std::regex row(R"(\| (\d) \| ([\d.]+) \| ([\d.]+) \| ([\d.]+) \| ([\d.]+) \| ([\d.]+) % \|)");
    // Scatter count to mill spins and free spins at the start: three scatters open with 3 and 5.
    const std::map<int, std::pair<int, int>> start = {{3, {3, 5}}, {4, {4, 7}}, {5, {5, 10}}};
    int rows = 0;
    for (auto it = std::sregex_iterator(rest.begin(), rest.end(), row); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        const int scatters = std::stoi(m[1]);
        ASSERT_TRUE(start.contains(scatters)) << m[0];
        SCOPED_TRACE(m[0].str());
        const auto [spins, freeSpins] = start.at(scatters);
        const Expected e = odds.From(spins, 0);
        // The tolerances are half a unit in the third, first or second decimal place, so a figure
        // rounded to that many places passes.
        EXPECT_NEAR(e.turns, std::stod(m[2]), 0.0005);
        EXPECT_NEAR(e.coins, std::stod(m[3]), 0.05);
        // The odds cover only what the mill adds, so the starting free spins, and the starting
        // multiplier of 1 below, are added before comparing.
        EXPECT_NEAR(freeSpins + e.freeSpins, std::stod(m[4]), 0.005);
        EXPECT_NEAR(1 + e.multiplier, std::stod(m[5]), 0.0005);
        EXPECT_NEAR(100 * (1 - e.noWild), std::stod(m[6]), 0.005);
        ++rows;
    }
    // Rows that do not fit the pattern are skipped without a word, so the count is what catches a
    // missing or reformatted one.
    EXPECT_EQ(rows, 3);
}

TEST(MillData, TheShippedMillHasTwelveSlotsOrMoreAndFourArrows) {
    const CSLFBGMillData data = CSLFBGMillData::Load(CSLFBGMillData::PathFor(SLOTS_SOURCE_DIR "/assets"));
    EXPECT_GE(data.rewards.size(), 12u);
    EXPECT_EQ(data.arrows, 4);
}

TEST(MillData, MalformedFilesNameTheFieldAtFault) {
    // Left without brackets so that a case can append a thirteenth entry. Twelve valid slots meet
    // the minimum, so the later cases fail only on the field they are about.
    const std::string twelve = R"("Coins_500","Coins_500","Coins_500","Coins_500","Coins_500","Coins_500",)"
                               R"("Coins_500","Coins_500","Coins_500","Coins_500","Coins_500","Coins_500")";
    struct Case {
        std::string json;
        std::string message;
    };
    // Messages read file, field path, fault. The path is empty when the whole document is wrong,
    // which leaves the two colons in the first case. Indices start at zero, so the thirteenth slot
    // is rewards[12].
    const std::vector<Case> cases = {
        {"[]", "mill.json: : must be an object"},
        {"{\"arrows\": 4}", "mill.json: rewards: missing"},
        {"{\"rewards\": [" + twelve + "]}", "mill.json: arrows: missing"},
        {"{\"rewards\": [\"Coins_500\"], \"arrows\": 4}", "mill.json: rewards: needs at least 12 slots, has 1"},
        {"{\"rewards\": [" + twelve + ", \"Coins_5000\"], \"arrows\": 4}", "mill.json: rewards[12]: no reward named \"Coins_5000\""},
        {"{\"rewards\": [" + twelve + "], \"arrows\": 5}", "mill.json: arrows: must be a whole number from 1 to 4"},
        {"{\"rewards\": [" + twelve + "], \"arrows\": 4, \"arrow\": 1}", "mill.json: arrow: unknown field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            CSLFBGMillData::Parse(c.json, "mill.json");
            // Reached only if Parse returns normally, so malformed input that is accepted fails
            // the test.
            ADD_FAILURE() << "accepted";
        } catch (const CSLFBGMillDataError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
