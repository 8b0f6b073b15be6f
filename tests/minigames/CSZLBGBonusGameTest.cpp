// The grave game on a small stage: a heads-up panel, the graves panel above the screen and a few
// graves whose hands and rewards are plain templates. Picks are made by turning the graves'
// toggles on, as a tap does; QA rigging forces the rewards where a case needs exact ones.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "minigames/CSZLBGBonusGame.h"
#include "minigames/CSZLBGData.h"
#include "minigames/CSZLBGRig.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"
#include "platform/ui/UI.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Object;
using engine::Vec2;
using T = CSZLBGRewardTypes;

// One frame at 60 per second. Waits that must pass a deadline add it, so that rounding in the
// summed frame times cannot leave them just short.
constexpr float kFrame = 1.0f / 60.0f;
constexpr Vec2 kPanelSize{1080.0f, 1670.0f};
constexpr float kHudHeight = 500.0f;
constexpr float kHandTime = 0.5f;

// Anchors and pivot all sit at the centre with no offset, so the object is centred in its parent
// at the given size.
Object* UI(const char* name, Object* parent, Vec2 size) {
    Object* o = engine::CreateUIObject(name, parent);
    engine::RectTransform::Of(o)->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, size);
    return o;
}

CSZLBGRewardTemplate Reward(T type) {
    // The lambda runs later, each time a hand makes its reward, so it captures the type by value;
    // a reference would dangle once Reward has returned.
    return {type, engine::Prefab([type](Object* parent) {
                Object* o = UI("Reward", parent, {200.0f, 80.0f});
                // Starts invisible, which lets the fade-in be measured from 0.
                o->AddComponent<engine::CanvasGroup>()->set_alpha(0.0f);
                o->AddComponent<CSZLBGReward>()->type = type;
                return o;
            })};
}

CSZLBGHandTemplate Hand(const std::vector<T>& rewards) {
    CSZLBGHandTemplate t;
    // Three frames spread over half a second with no delay, so a hand shows hand_3.svg once
    // kHandTime has passed.
    t.animationData = {{"hand_1.svg", "hand_2.svg", "hand_3.svg"}, kHandTime, 0.0f};
    t.prefab = engine::Prefab([](Object* parent) {
        Object* o = UI("Hand", parent, {240.0f, 300.0f});
        o->AddComponent<engine::Image>();
        o->AddComponent<CSZLBGZombieHand>();
        return o;
    });
    for (T r : rewards) t.rewards.push_back(Reward(r));
    return t;
}

// With this list on a single hand, an unrigged pick can draw any of the eight types.
const std::vector<T> kEveryReward{T::Coins_500,   T::Coins_1000,  T::Coins_2000,   T::FreeSpins_3,
                                  T::FreeSpins_5, T::FreeSpins_8, T::Multiplier_1, T::Multiplier_2};

// SetUp only installs the rig, so a test has to call Build before anything else. Forced rewards
// are queued with Rig before the graves open, because a grave takes its reward at the moment Open
// turns its toggle on, one queue entry for each hand.
class GraveGame : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        CSZLBGRig::Install(&rig);
    }
    void TearDown() override {
        // The rig is a member of the fixture, so the installed pointer has to be withdrawn before
        // the fixture is destroyed.
        CSZLBGRig::Install(nullptr);
        EngineTest::TearDown();
    }

    void Build(int count = 5, const CSZLBGHandTemplates& hands = {Hand(kEveryReward)}) {
        {
            // All references between the game, its graves and the two panels are filled in inside
            // this scope; the first frame runs only after it has closed.
            engine::BuildScope scope;
            Object* canvas = UI("Canvas", nullptr, {1080.0f, 1920.0f});
            canvas->AddComponent<engine::Canvas>();
            Object* hudObject = engine::CreateUIObject("BottomPanel", canvas);
            hud = engine::RectTransform::Of(hudObject);
            hud->Set({0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {1080.0f, kHudHeight});
            Object* panel = engine::CreateUIObject("Game", canvas);
            panelRect = engine::RectTransform::Of(panel);
            // Anchored to the canvas top by its own bottom edge, the panel sits just off screen at
            // y = 0. At y = -1670 it covers heights 250 to 1920, and the heads-up panel, lowered
            // by 250, keeps 0 to 250 visible, so the two meet exactly.
            panelRect->Set({0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, kPanelSize);
            group = panel->AddComponent<engine::CanvasGroup>();
            // Input starts closed, so a test that sees it open knows that the game opened it.
            group->interactable = false;
            group->blocksRaycasts = false;
            game = panel->AddComponent<CSZLBonusGame>();
            game->selectCount = UI("SelectCount", panel, {600.0f, 80.0f})->AddComponent<engine::RichText>();
            for (int i = 0; i < count; ++i) {
                Object* o = UI(("Grave" + std::to_string(i)).c_str(), panel, {300.0f, 400.0f});
                o->AddComponent<engine::Image>();
                toggles.push_back(o->AddComponent<engine::Toggle>());
                auto* grave = o->AddComponent<CSZLBGGrave>();
                grave->animations = hands;
                graves.push_back(grave);
                game->graves.emplace_back(grave);
            }
            game->hud = hud;
            game->game = panelRect;
        }
        engine::Engine::step(kFrame);
    }

    void Open(int grave) { toggles[static_cast<std::size_t>(grave)]->set_isOn(true); }
    void Step(float seconds) { engine::Engine::run_for(seconds); }
    // Starts a game and waits for the panels to come in.
    void Start(int picks) {
        game->Appear(picks);
        // The slide takes one second, and picks are accepted only when it is over; the extra frame
        // carries the run past that point.
        Step(1.0f + kFrame);
    }
    void Rig(const std::vector<T>& rewards) {
        for (T r : rewards) rig.Push(r);
    }
    // Counts every hand in the scene, including those that are sinking but not yet destroyed.
    int Hands() const { return static_cast<int>(engine::FindObjectsOfType<CSZLBGZombieHand>().size()); }

    CSZLBGRig rig;
    CSZLBonusGame* game = nullptr;
    engine::RectTransform* hud = nullptr;
    engine::RectTransform* panelRect = nullptr;
    engine::CanvasGroup* group = nullptr;
    std::vector<engine::Toggle*> toggles;
    std::vector<CSZLBGGrave*> graves;
};

TEST_F(GraveGame, AppearResetsTheTotalsAndTakesPicksOnlyOnceThePanelsAreIn) {
    Build();
    // A finished game leaves totals behind; the next one starts from 0 coins, 5 spins, x0.
    Rig({T::Coins_2000, T::FreeSpins_8, T::Multiplier_2});
    Start(3);
    for (int i = 0; i < 3; ++i) Open(i);
    // Covers the whole ending: one second with the graves open, one second for the panels to slide
    // back, and some slack.
    Step(2.5f);
    ASSERT_EQ(game->coins(), 2000);

    // The totals, the pick count and the label are checked with no frame in between, so Appear has
    // to reset them itself and not leave it to the slide.
    game->Appear(4);
    EXPECT_EQ(game->coins(), 0);
    EXPECT_EQ(game->freeSpins(), 5);
    EXPECT_EQ(game->multiplier(), 0);
    EXPECT_EQ(game->select(), 4);
    EXPECT_EQ(game->selectCount->text(), "Graves left: 4");
    Step(0.5f);
    EXPECT_FALSE(game->enable()) << "no picks while sliding in";
    EXPECT_FALSE(group->interactable);
    // Halfway through the slide the panel must lie strictly between its start at 0 and its end at
    // -1670, which rules out a jump.
    EXPECT_LT(panelRect->anchoredPosition().y, 0.0f);
    EXPECT_GT(panelRect->anchoredPosition().y, -kPanelSize.y);
    Step(0.5f + kFrame);
    EXPECT_TRUE(game->enable());
    EXPECT_TRUE(group->interactable);
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_FLOAT_EQ(panelRect->anchoredPosition().y, -kPanelSize.y) << "down by its own height";
    EXPECT_FLOAT_EQ(hud->anchoredPosition().y, -kHudHeight / 2) << "the heads-up panel sinks by half its height";
}

// Each pick adds its reward by the table; the free game then runs at multiplier + 1.
TEST_F(GraveGame, PicksAddTheirRewardsToTheTotals) {
    struct Case {
        std::vector<T> rewards;
        int coins, freeSpins, multiplier;
    };
    // Totals start from 0 coins, 5 spins and multiplier 0. In the last row the multipliers add up,
    // 1 + 1 + 2 = 4, the spins are 5 + 3 = 8 and the coins 1000.
    const std::vector<Case> cases{
        {{T::Coins_2000, T::Coins_2000, T::Coins_2000}, 6000, 5, 0},
        {{T::FreeSpins_8, T::Multiplier_2, T::Coins_500}, 500, 13, 2},
        {{T::Coins_500, T::Coins_1000, T::FreeSpins_3, T::FreeSpins_5}, 1500, 13, 0},
        {{T::Multiplier_1, T::Multiplier_1, T::Multiplier_2, T::FreeSpins_3, T::Coins_1000}, 1000, 8, 4},
    };
    Build();
    // All cases share one stage, so each must finish completely before the next starts; that also
    // shows that used graves can be opened again.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.coins) + " " + ::testing::PrintToString(c.freeSpins));
        Rig(c.rewards);
        Start(static_cast<int>(c.rewards.size()));
        for (std::size_t i = 0; i < c.rewards.size(); ++i) {
            Open(static_cast<int>(i));
            // Fatal on purpose, since the next line dereferences the hand.
            ASSERT_NE(graves[i]->curr(), nullptr);
            EXPECT_EQ(graves[i]->curr()->reward(), c.rewards[i]);
            // Picks are used up at once: with three rewards the count reads 2, 1, 0.
            EXPECT_EQ(game->select(), static_cast<int>(c.rewards.size() - i - 1));
        }
        EXPECT_EQ(game->coins(), c.coins);
        EXPECT_EQ(game->freeSpins(), c.freeSpins);
        EXPECT_EQ(game->multiplier(), c.multiplier);
        Step(2.5f);
        // Closing the graves re-reports their rewards; with no picks left nothing is added.
        EXPECT_EQ(game->coins(), c.coins);
        EXPECT_EQ(game->freeSpins(), c.freeSpins);
        EXPECT_EQ(game->multiplier(), c.multiplier);
        // Each pick took exactly one forced reward, so none is left over to shift the next case.
        EXPECT_EQ(rig.pending(), 0u);
    }
}

TEST_F(GraveGame, AValueOutsideTheTableUsesAPickAndAddsNothing) {
    Build();
    Start(3);
    // Reported straight to the game, without a grave. The pick is spent, 3 to 2, even though no
    // total moves.
    game->ValueChanged(static_cast<T>(42));
    EXPECT_EQ(game->select(), 2);
    EXPECT_EQ(game->coins(), 0);
    EXPECT_EQ(game->freeSpins(), 5);
    EXPECT_EQ(game->multiplier(), 0);
}

TEST_F(GraveGame, AnOpenedGraveCannotBeOpenedAgainAndItsHandRisesWithItsReward) {
    Build();
    Rig({T::FreeSpins_5});
    Start(3);
    Open(1);
    EXPECT_FALSE(graves[1]->interactable());
    EXPECT_FALSE(toggles[1]->IsInteractable());
    // Opening one grave must not lock its neighbours.
    EXPECT_TRUE(graves[0]->interactable());
    CSZLBGZombieHand* hand = graves[1]->curr();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->gameObject()->parent(), graves[1]->gameObject());
    EXPECT_TRUE(hand->appear());
    // The reward object exists as soon as the hand does, before the rise is over, and hangs below
    // the hand so that it moves with it.
    ASSERT_NE(hand->rewardObject(), nullptr);
    EXPECT_EQ(hand->rewardObject()->gameObject()->parent(), hand->gameObject());
    auto* rewardGroup = hand->rewardObject()->GetComponent<engine::CanvasGroup>();
    Step(kHandTime + kFrame);
    EXPECT_EQ(hand->GetComponent<engine::Image>()->sprite(), "hand_3.svg") << "risen to its last frame";
    // The fade starts with the hand, so after 0.5 s plus a frame the alpha is about 0.52, within
    // the 0.05 allowed.
    EXPECT_NEAR(rewardGroup->alpha(), 0.5f, 0.05f) << "the reward fades in over 1 s";
    Step(0.5f);
    EXPECT_FLOAT_EQ(rewardGroup->alpha(), 1.0f);
    EXPECT_EQ(game->select(), 2);
    // The starting 5 spins plus the forced 5.
    EXPECT_EQ(game->freeSpins(), 10);
}

TEST_F(GraveGame, TheLastPickClosesInputAtOnceAndTheGravesCloseASecondLater) {
    Build();
    Start(3);
    for (int i = 0; i < 3; ++i) Open(i);
    EXPECT_EQ(game->select(), 0);
    EXPECT_EQ(game->selectCount->text(), "Graves left: 0");
    // Input closes within the third pick itself, with no frame run since, while isOpen stays true
    // until the panels are back.
    EXPECT_FALSE(game->enable());
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksRaycasts);
    EXPECT_TRUE(game->isOpen());
    // Nothing is rigged here, so the totals are random; they are recorded now to show that the
    // closing sequence leaves them alone.
    const int coins = game->coins(), spins = game->freeSpins(), multiplier = game->multiplier();
    // A late pick (or a re-report) counts for nothing.
    game->ValueChanged(T::Coins_2000);
    EXPECT_EQ(game->coins(), coins);

    Step(0.9f);
    EXPECT_TRUE(toggles[0]->isOn()) << "the graves stay open for a second";
    EXPECT_EQ(Hands(), 3);
    // Together with the 0.9 s above this passes the one-second mark by a single frame, so the
    // graves are caught just after closing.
    Step(0.1f + kFrame);
    // All five graves are checked, including the two that were never opened.
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(toggles[static_cast<std::size_t>(i)]->isOn()) << i;
        EXPECT_TRUE(graves[static_cast<std::size_t>(i)]->interactable()) << "ready for the next game " << i;
    }
    EXPECT_EQ(Hands(), 3) << "the hands sink before they go";
    for (CSZLBGZombieHand* hand : engine::FindObjectsOfType<CSZLBGZombieHand>()) EXPECT_FALSE(hand->appear());
    // Sinking takes as long as rising; the two extra frames leave room for the finished hands to
    // be removed.
    Step(kHandTime + 2 * kFrame);
    EXPECT_EQ(Hands(), 0);
    EXPECT_EQ(game->coins(), coins);
    EXPECT_EQ(game->freeSpins(), spins);
    EXPECT_EQ(game->multiplier(), multiplier);
    // The rest of the one-second slide back, which began when the graves closed.
    Step(1.0f - kHandTime);
    EXPECT_FLOAT_EQ(panelRect->anchoredPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(hud->anchoredPosition().y, 0.0f);
    EXPECT_FALSE(game->isOpen());
}

TEST_F(GraveGame, ARiggedRewardComesFromAHandThatHoldsIt) {
    // Hand 0 holds only coins, hand 1 only the multiplier: a rigged Multiplier_2 needs hand 1.
    Build(5, {Hand({T::Coins_500}), Hand({T::Coins_1000, T::Multiplier_2})});
    // Choosing the hand without regard to the rig would pick hand 0, which cannot hold this
    // reward, about half the time, so 40 correct results in a row cannot be luck.
    for (int i = 0; i < 40; ++i) {
        rig.Push(T::Multiplier_2);
        CSZLBGZombieHand* hand = graves[0]->CreateZombieHand();
        ASSERT_NE(hand, nullptr);
        EXPECT_EQ(hand->reward(), T::Multiplier_2);
        engine::Destroy(hand->gameObject());
    }
    // Unrigged, both hands come up.
    std::map<T, int> seen;
    for (int i = 0; i < 200; ++i) {
        CSZLBGZombieHand* hand = graves[0]->CreateZombieHand();
        ++seen[hand->reward()];
        engine::Destroy(hand->gameObject());
    }
    // 200 even draws give 100 for each hand with a standard deviation of about 7, so a margin of
    // 30 is over four deviations wide. A type never drawn reads as 0 from the map and fails.
    EXPECT_NEAR(seen[T::Coins_500], 100, 30);
    // Hand 1 splits its share between two rewards, so they are added up to measure how often that
    // hand came up.
    EXPECT_NEAR(seen[T::Coins_1000] + seen[T::Multiplier_2], 100, 30);
}

// --- the authored graves ------------------------------------------------------------------------

std::string ReadText(const std::string& path) {
    // Binary mode keeps the bytes as they are. A file that cannot be opened yields an empty
    // string, which the caller notices when its heading is not found.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

CSZLBGData Authored() { return CSZLBGData::Load(CSZLBGData::PathFor(std::string(SLOTS_SOURCE_DIR) + "/assets")); }

class GraveOdds : public GraveGame {};

// With a fixed seed, a grave built from the authored templates draws each reward at the chance
// the templates give: hand uniformly, then reward uniformly.
TEST_F(GraveOdds, AuthoredGravesDrawEachRewardAtItsChance) {
    const CSZLBGData data = Authored();
    CSZLBGHandTemplates hands;
    // A grave stores indexes into data.hands. Only the reward lists are taken from the authored
    // hands; prefab and animation are the test's own, as they play no part in the odds.
    for (std::size_t h : data.graves[0]) hands.push_back(Hand(data.hands[h].rewards));
    Build(1, hands);
    // Seeded after Build, so random numbers used while building cannot shift the sequence of
    // draws.
    engine::Random::Seed(2024);
    constexpr int kDraws = 20000;
    std::array<int, 8> counts{};
    for (int i = 0; i < kDraws; ++i) {
        CSZLBGZombieHand* hand = graves[0]->CreateZombieHand();
        // The reward's numeric value, 0 to 7, is the index both here and in RewardOdds.
        ++counts[static_cast<std::size_t>(hand->reward())];
        engine::Destroy(hand->gameObject());
        // A frame runs after each 500 draws, at i = 499, 999 and so on, so the engine gets its
        // turn while thousands of hands are made and destroyed.
        if (i % 500 == 499) engine::Engine::step(kFrame);
    }
    const std::array<double, 8> odds = data.RewardOdds(0);
    for (std::size_t t = 0; t < odds.size(); ++t) {
        const double expected = odds[t] * kDraws;
        // The spread of a binomial count. At odds of 0.125 the expected count is 2500 and sigma
        // about 46.8, so the margin is about 188. The added 1.0 keeps the margin above zero for a
        // reward whose odds are 0.
        const double sigma = std::sqrt(kDraws * odds[t] * (1.0 - odds[t]));
        EXPECT_NEAR(counts[t], expected, 4.0 * sigma + 1.0) << ToString(static_cast<T>(t));
    }
}

TEST(GraveData, ReadmeStatesTheOddsOfTheAuthoredGraves) {
    const CSZLBGData data = Authored();
    // A game can use up to kMostPicks graves, one for each pick, so at least that many must be
    // authored.
    ASSERT_GE(data.graves.size(), CSZLBGData::kMostPicks);
    const std::string readme = ReadText(std::string(SLOTS_SOURCE_DIR) + "/assets/README.md");
    const auto section = readme.find("### Grave odds");
    ASSERT_NE(section, std::string::npos);
    const std::string text = readme.substr(section);

    const std::array<double, 8> odds = data.RewardOdds(0);
    // The README gives one table for all graves, which holds only if every grave has the odds of
    // grave 0; the tolerance just absorbs rounding.
    for (std::size_t g = 1; g < data.graves.size(); ++g)
        for (std::size_t t = 0; t < odds.size(); ++t)
            EXPECT_NEAR(data.RewardOdds(g)[t], odds[t], 1e-12) << "grave " << g << " has other odds than grave 0";
    double coins = 0, spins = 0, multiplier = 0, total = 0;
    for (std::size_t t = 0; t < odds.size(); ++t) {
        const T type = static_cast<T>(t);
        char row[64];
        // Rows are compared as text, so the README must match spacing, backquotes and two decimals
        // exactly: odds of 0.125 have to appear as "12.50 %".
        std::snprintf(row, sizeof row, "| `%s` | %.2f %% |", std::string(ToString(type)).c_str(), odds[t] * 100.0);
        EXPECT_NE(text.find(row), std::string::npos) << "README lacks the row " << row;
        const CSZLBGRewardEffect e = EffectOf(type);
        // Sums each effect weighted by its odds, giving the average gain of one pick.
        coins += odds[t] * e.coins;
        spins += odds[t] * e.freeSpins;
        multiplier += odds[t] * e.multiplier;
        total += odds[t];
    }
    EXPECT_NEAR(total, 1.0, 1e-12);
    for (int picks = 3; picks <= 5; ++picks) {
        char row[96];
        // Averages add up over picks. Spins start from 5 and the free game plays at multiplier +
        // 1, hence the two offsets: at 0.5 spins a pick, four picks would print 7.00.
        std::snprintf(row, sizeof row, "| %d | %.2f | %.2f | %.2f |", picks, picks * coins, 5 + picks * spins,
                      1 + picks * multiplier);
        EXPECT_NE(text.find(row), std::string::npos) << "README lacks the row " << row;
    }
}

TEST(GraveData, MalformedFilesNameTheField) {
    // These three pieces form a valid file. Each case below breaks or leaves out one thing, so the
    // expected message can be tied to that one defect.
    const std::string anim = R"("animationData": {"frames": ["a.svg"], "duration": 0.5, "delay": 0})";
    const std::string hand = R"({"name": "h", )" + anim + R"(, "rewards": ["Coins_500"]})";
    const std::string five = R"([{"hands": ["h"]}, {"hands": ["h"]}, {"hands": ["h"]}, {"hands": ["h"]}, {"hands": ["h"]}])";
    struct Case {
        std::string json, message;
    };
    const std::vector<Case> cases{
        {"{", "f.json: (file): not valid JSON"},
        {R"({"graves": )" + five + "}", "f.json: hands: missing"},
        {R"({"hands": [], "graves": )" + five + "}", "f.json: hands: must not be empty"},
        {R"({"hands": [{"name": "h", )" + anim + R"(, "rewards": ["Coins_5000"]}], "graves": )" + five + "}",
         "f.json: hands[0].rewards[0]: unknown reward \"Coins_5000\""},
        {R"({"hands": [{"name": "h", "animationData": {"frames": [], "duration": 0.5, "delay": 0}, "rewards": ["Coins_500"]}], "graves": )" +
             five + "}",
         "f.json: hands[0].animationData.frames: must not be empty"},
        {R"({"hands": [)" + hand + "," + hand + R"(], "graves": )" + five + "}", "f.json: hands[1].name: \"h\" is named twice"},
        {R"({"hands": [)" + hand + R"(], "graves": [{"hands": ["h"]}]})", "f.json: graves: a game can grant 5 picks"},
        {R"({"hands": [)" + hand + R"(], "graves": [{"hands": ["h"]}, {"hands": ["h"]}, {"hands": ["x"]}, {"hands": ["h"]}, {"hands": ["h"]}]})",
         "f.json: graves[2].hands[0]: no hand named \"x\""},
        {R"({"hands": [)" + hand + R"(], "graves": )" + five + R"(, "odds": 1})", "f.json: odds: unknown field"},
    };
    for (const Case& c : cases) {
        try {
            CSZLBGData::Parse(c.json, "f.json");
            // Reached only if Parse accepts the broken text, which fails the case.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const CSZLBGDataError& e) {
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix; the message may carry more detail after it.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
    // The same pieces put together unbroken must load; otherwise the cases above could be failing
    // for some shared reason.
    const CSZLBGData ok = CSZLBGData::Parse(R"({"hands": [)" + hand + R"(], "graves": )" + five + "}", "f.json");
    EXPECT_EQ(ok.graves.size(), 5u);
    EXPECT_EQ(ok.hands[0].rewards, std::vector<T>{T::Coins_500});
}

TEST(GraveRewards, NamesRoundTripAndUnknownNamesAreRejected) {
    for (T t : kEveryReward) EXPECT_EQ(CSZLBGRewardTypesFromName(ToString(t)), t);
    EXPECT_FALSE(CSZLBGRewardTypesFromName("Coins_3000").has_value());
    // One past the last reward value: a number without a name gives an empty string.
    EXPECT_EQ(ToString(static_cast<T>(8)), "");
}

}  // namespace
