#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "tests/minigames/GambleFixture.h"

using namespace gamble_test;

namespace {

std::set<std::pair<int, int>> Distinct(const std::vector<CSCardValue>& deck) {
    std::set<std::pair<int, int>> out;
    for (const auto& v : deck) out.insert({v.suitIndex(), v.rankIndex()});
    return out;
}

}  // namespace

// Suits never decide; only a strictly higher rank wins.
TEST(CSZLGambleContentRules, OnlyAStrictlyHigherRankWins) {
    struct Case {
        CSCardValue dealer, picked;
        bool win;
    };
    const Case cases[] = {
        {{CSSuit::Club, CSRank::Seven}, {CSSuit::Club, CSRank::Eight}, true},
        {{CSSuit::Spade, CSRank::Three}, {CSSuit::Heart, CSRank::Ace}, true},
        {{CSSuit::Heart, CSRank::Queen}, {CSSuit::Club, CSRank::King}, true},
        {{CSSuit::Club, CSRank::Seven}, {CSSuit::Heart, CSRank::Seven}, false},
        {{CSSuit::Club, CSRank::Seven}, {CSSuit::Club, CSRank::Seven}, false},
        {{CSSuit::Diamond, CSRank::Queen}, {CSSuit::Spade, CSRank::Jack}, false},
        {{CSSuit::Diamond, CSRank::Three}, {CSSuit::Diamond, CSRank::Two}, false},
    };
    engine::Engine::Reset();
    engine::Object* o = engine::Object::Create("Cards");
    for (const Case& c : cases) {
        auto* dealer = o->AddComponent<CSCard>();
        auto* picked = o->AddComponent<CSCard>();
        dealer->cardDatas = picked->cardDatas = CSCardList2D::Deck();
        dealer->set_cardValue(c.dealer);
        picked->set_cardValue(c.picked);
        EXPECT_EQ(CSZLGambleContent::IsWin(dealer, picked), c.win) << c.dealer.ToString() << " vs " << c.picked.ToString();
    }
    engine::Engine::Reset();
}

// The deck is Club Two ... Club Ace, then Diamond, Heart, Spade.
TEST(CSZLGambleContentRules, AFullDeckInSuitThenRankOrder) {
    const auto deck = CSZLGambleContent::CreateCardDeck();
    ASSERT_EQ(deck.size(), 52u);
    EXPECT_EQ(deck[0], (CSCardValue{CSSuit::Club, CSRank::Two}));
    EXPECT_EQ(deck[12], (CSCardValue{CSSuit::Club, CSRank::Ace}));
    EXPECT_EQ(deck[13], (CSCardValue{CSSuit::Diamond, CSRank::Two}));
    EXPECT_EQ(deck[51], (CSCardValue{CSSuit::Spade, CSRank::Ace}));
    EXPECT_EQ(Distinct(deck).size(), 52u);
}

// With a fixed seed: over many dealer cards the rank is only Three ... Queen, each about a tenth
// of the time, and every suit about a quarter; over many real deals the four face-down cards
// are distinct and leave 48 in the deck.
TEST_F(GambleTest, DealerRankIsThreeToQueenEvenlyAndTheFaceDownCardsAreDistinct) {
    engine::Random::Seed(20240601);
    constexpr int kDraws = 100000;
    int ranks[13] = {};
    int suits[4] = {};
    for (int i = 0; i < kDraws; ++i) {
        const CSCardValue v = CSZLGambleContent::FirstCardValue(CSRank::Three, CSRank::King);
        ++ranks[v.rankIndex()];
        ++suits[v.suitIndex()];
    }
    EXPECT_EQ(ranks[0], 0) << "Two";
    EXPECT_EQ(ranks[11], 0) << "King";
    EXPECT_EQ(ranks[12], 0) << "Ace";
    // Chi-square with 9 degrees of freedom: 27.9 is the 0.1 % point.
    double chi = 0.0;
    for (int r = 1; r <= 10; ++r) {
        const double expected = kDraws / 10.0;
        chi += (ranks[r] - expected) * (ranks[r] - expected) / expected;
    }
    EXPECT_LT(chi, 27.9);
    double chiSuits = 0.0;
    for (int s : suits) chiSuits += (s - kDraws / 4.0) * (s - kDraws / 4.0) / (kDraws / 4.0);
    EXPECT_LT(chiSuits, 16.3);  // 3 degrees of freedom, 0.1 %

    Build();
    int dealerEqualsAFaceDown = 0;
    for (int deal = 0; deal < 300; ++deal) {
        engine::Object* o = engine::Instantiate(gamble->contentPrefab, gamble->cardParent.get());
        auto* content = o->GetComponent<CSZLGambleContent>();
        ASSERT_NE(content, nullptr);
        std::set<std::pair<int, int>> faceDown;
        const CSCardValue dealer = content->CardAt(0)->cardValue();
        ASSERT_GE(dealer.rank, CSRank::Three);
        ASSERT_LE(dealer.rank, CSRank::Queen);
        for (int i = 1; i < 5; ++i) {
            const CSCardValue v = content->CardAt(i)->cardValue();
            faceDown.insert({v.suitIndex(), v.rankIndex()});
            if (v == dealer) ++dealerEqualsAFaceDown;
            // A drawn card is out of the deck.
            EXPECT_EQ(std::count(content->cardDeck.begin(), content->cardDeck.end(), v), 0);
        }
        ASSERT_EQ(faceDown.size(), 4u) << "deal " << deal;
        ASSERT_EQ(content->cardDeck.size(), 48u);
        engine::Destroy(o);
        engine::Engine::step(kFrame);
    }
    // The dealer card is not taken out of the deck, so it turns up face down now and then
    // (4 chances in 52 a deal).
    EXPECT_GT(dealerEqualsAFaceDown, 0);
}

// A deal: the dealer card face up on the left, four backs, each card flying in from one
// deal-width to the right, "card_place" at 0, 0.14, ... 0.56 s, input from 1.56 s on.
TEST_F(GambleTest, ADealLaysOutFiveCardsAndAcceptsInputAfterTheyLand) {
    Build();
    RigSevenDeal();
    panel->set_win(100.0f);
    ASSERT_TRUE(gambleButton->Press());
    EXPECT_TRUE(gamble->isOpen());
    EXPECT_TRUE(background->raycastTarget);
    engine::AudioPlayLog::Clear();
    for (int frame = 0; frame < 60 && !Deal(); ++frame) engine::Engine::step(kFrame);
    ASSERT_NE(Deal(), nullptr);
    EXPECT_NEAR(engine::Time::time(), 0.6f + kFrame, 1.5f * kFrame) << "the deal starts when the window is up";
    const float start = engine::Time::time();
    const float pitch = kCardSize.x + kSpace;

    // Every card starts one deal-width (1000) right of its slot.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(CardOf(i)->gameObject()->localPosition().x, 1000.0f + (i - 2) * pitch, 30.0f);
    EXPECT_TRUE(CardOf(0)->flip());
    EXPECT_EQ(CardOf(0)->_image->sprite(), "cards/Club_Seven.svg");
    for (int i = 1; i < 5; ++i) {
        EXPECT_FALSE(CardOf(i)->flip());
        EXPECT_EQ(CardOf(i)->_image->sprite(), "cards/back.svg");
    }
    EXPECT_EQ(CardOf(1)->cardValue(), (CSCardValue{CSSuit::Heart, CSRank::Eight}));
    EXPECT_EQ(Deal()->cardDeck.size(), 48u);

    // Input opens 1.56 s after the deal was made.
    Run(1.5f);
    EXPECT_FALSE(Deal()->enable());
    Run(0.1f);
    EXPECT_TRUE(Deal()->enable());
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(CardOf(i)->gameObject()->localPosition().x, (i - 2) * pitch);
    const auto played = engine::AudioPlayLog::Take();
    std::vector<float> times;
    for (const auto& s : played)
        if (s.name == "card_place") times.push_back(s.time - start);
    ASSERT_EQ(times.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(times[static_cast<std::size_t>(i)], 0.14f * i, 1.5f * kFrame);
}

// Stake 100: three won deals stand it at 800; a loss in the fourth pays nothing, sets the
// panel's win to 0 and closes the window. Each new deal starts from a full deck.
TEST_F(GambleTest, ThreeWinsStand100At800AndALossInTheFourthPaysNothing) {
    Build(1000.0f);
    for (int i = 0; i < 4; ++i) RigSevenDeal();
    OpenWith(100.0f);
    EXPECT_EQ(gamble->bet(), 100.0f);
    EXPECT_EQ(gamble->betText->text(), "$100");
    for (int deal = 1; deal <= 3; ++deal) {
        SCOPED_TRACE(deal);
        ASSERT_TRUE(Deal()->enable());
        EXPECT_EQ(Deal()->cardDeck.size(), 48u);
        PickAndSettle(1);  // Eight over Seven
        EXPECT_EQ(gamble->bet(), 100.0f * static_cast<float>(1 << deal));
        EXPECT_TRUE(gamble->collectButton->interactable());
    }
    EXPECT_EQ(gamble->betText->text(), "$800");
    EXPECT_EQ(panel->win(), 100.0f) << "the staked win stays held until the gamble ends";

    ASSERT_TRUE(Deal()->enable());
    Tap(3);  // Diamond Two
    EXPECT_FALSE(gamble->collectButton->interactable()) << "a losing card locks Collect at once";
    Run(2.25f);
    EXPECT_EQ(gamble->bet(), 0.0f);
    EXPECT_EQ(panel->win(), 0.0f);
    EXPECT_EQ(panel->winLabel->text(), "$0");
    EXPECT_FALSE(panel->gamebleInteractable());
    EXPECT_EQ(Deal(), nullptr);
    Run(0.65f);
    EXPECT_FALSE(gamble->isOpen());
    EXPECT_EQ(gamble->gameObject()->localScale(), engine::Vec2::zero());
    EXPECT_FALSE(alert->active());
    EXPECT_EQ(bank->bank(), 1000.0f) << "a lost gamble pays nothing";
}

// An equal rank loses, whatever the suits.
TEST_F(GambleTest, AnEqualRankLoses) {
    Build(1000.0f);
    RigSevenDeal();
    OpenWith(50.0f);
    Tap(2);  // Spade Seven against Club Seven
    EXPECT_FALSE(gamble->collectButton->interactable());
    Run(2.25f);
    EXPECT_EQ(gamble->bet(), 0.0f);
    EXPECT_EQ(panel->win(), 0.0f);
    EXPECT_EQ(Deal(), nullptr);
}

// Collect stays locked from the opening until a winning card is turned; the dealer card and a
// card already turned ignore taps; only one card turns per deal.
TEST_F(GambleTest, CollectOnlyAfterAWinningCardAndFaceUpCardsIgnoreTaps) {
    Build(1000.0f);
    RigSevenDeal();
    panel->set_win(100.0f);
    ASSERT_TRUE(gambleButton->Press());
    EXPECT_FALSE(gamble->collectButton->interactable());
    EXPECT_FALSE(gamble->collectButton->Press());
    Run(0.6f + 1.6f);
    EXPECT_FALSE(gamble->collectButton->interactable());
    EXPECT_FALSE(gamble->collectButton->Press()) << "Collect before any pick";
    EXPECT_TRUE(gamble->isOpen());
    EXPECT_FALSE(panel->gamebleInteractable()) << "the panel's button is off once the window is up";

    // The dealer card is face up: tapping it turns nothing and locks nothing.
    EXPECT_TRUE(Tap(0));
    Run(0.5f);
    EXPECT_TRUE(Deal()->enable());
    for (int i = 1; i < 5; ++i) EXPECT_FALSE(CardOf(i)->flip());
    EXPECT_FALSE(gamble->collectButton->interactable());

    ASSERT_TRUE(Tap(1));
    EXPECT_TRUE(gamble->collectButton->interactable()) << "a winning card frees Collect the moment it turns";
    EXPECT_FALSE(Deal()->enable());
    Run(0.45f);
    EXPECT_EQ(CardOf(1)->_image->sprite(), "cards/Heart_Eight.svg");
    // The turned card again, and another card: the locked deal takes no tap, and a turned card
    // reaching the deal's handler anyway changes nothing.
    EXPECT_FALSE(Tap(1));
    EXPECT_FALSE(Tap(2));
    EXPECT_FALSE(CardOf(2)->flip()) << "one card per deal";
    Deal()->CardSelected(CardOf(1));
    Run(0.2f);
    EXPECT_EQ(CardOf(1)->gameObject()->localScale(), engine::Vec2::one());
    // The higher card rises 1.0 s after the pick.
    Run(0.7f);
    EXPECT_NEAR(CardOf(1)->gameObject()->localPosition().y, 25.0f, 0.01f);
    EXPECT_NEAR(CardOf(0)->gameObject()->localPosition().y, 0.0f, 0.01f);
}

// Collect after a won deal: the window closes, the panel's win goes to 0 and the alert shows
// the stake, which reaches the bank when the player collects there.
TEST_F(GambleTest, CollectPaysTheStakeThroughTheAlert) {
    Build(1000.0f);
    RigSevenDeal();
    RigSevenDeal();
    OpenWith(100.0f);
    PickAndSettle(1);
    ASSERT_EQ(gamble->bet(), 200.0f);
    ASSERT_TRUE(gamble->collectButton->Press());
    EXPECT_EQ(panel->win(), 0.0f);
    EXPECT_TRUE(alert->active());
    EXPECT_EQ(alert->reward(), 200.0f);
    EXPECT_EQ(Deal(), nullptr);
    // The window closes in 0.6 s; the alert's ribbon opens in 0.5 s, then the reward counts up
    // for 1.0 s.
    Run(1.6f);
    EXPECT_FALSE(gamble->isOpen());
    EXPECT_EQ(alert->rewardLabel->text(), "<sprite=0> $200");
    EXPECT_EQ(bank->bank(), 1000.0f) << "paid on the alert's collect, not before";
    ASSERT_TRUE(alertCollect->Press());
    EXPECT_EQ(bank->bank(), 1200.0f);
    EXPECT_FALSE(alertCollect->Press()) << "paid once";
    Run(1.1f);
    EXPECT_EQ(bank->bank(), 1200.0f);
    EXPECT_EQ(settings->coins(), 1200.0f);
    EXPECT_FALSE(alert->active());
}

// Collect pressed while the winning card is still on show (before the next deal doubles the
// label) pays the doubled stake: the turned card has already won it.
TEST_F(GambleTest, CollectRightAfterAWinningCardPaysTheWonStake) {
    Build(1000.0f);
    RigSevenDeal();
    OpenWith(100.0f);
    Tap(1);
    Run(0.5f);
    ASSERT_TRUE(gamble->collectButton->Press());
    EXPECT_EQ(alert->reward(), 200.0f);
    // The deal's own result, still pending, changes nothing any more.
    Run(2.0f);
    EXPECT_EQ(alert->reward(), 200.0f);
    EXPECT_EQ(Deal(), nullptr);
    EXPECT_FALSE(gamble->isOpen());
    ASSERT_TRUE(alertCollect->Press());
    EXPECT_EQ(bank->bank(), 1200.0f);
}

// While the window is open the machine below takes no keys (space would spin and bank the
// staked win); once it has closed, keys reach the machine again.
TEST_F(GambleTest, TheOpenWindowKeepsKeysFromTheMachine) {
    Build(1000.0f);
    RigSevenDeal();
    EXPECT_FALSE(engine::UIInput::Key("space"));
    panel->set_win(100.0f);
    ASSERT_TRUE(gambleButton->Press());
    EXPECT_TRUE(engine::UIInput::Key("space")) << "during the opening";
    Run(0.6f + 1.6f);
    EXPECT_TRUE(engine::UIInput::Key("space"));
    Tap(2);
    Run(2.3f + 0.7f);
    EXPECT_FALSE(gamble->isOpen());
    EXPECT_FALSE(background->raycastTarget);
    EXPECT_FALSE(engine::UIInput::Key("space"));
}
