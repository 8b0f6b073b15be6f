/*
 * Checks card values and the deck built from them: names, index numbers, equality, random draws
 * and a picture for each card. Suit and rank indexes start at 0 and are the enum's own numbers,
 * and the same pair addresses the deck as deck(suit, rank). Picture paths are looked up on disk
 * under the source folder's assets.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <set>
#include <stdexcept>

#include "minigames/CSCardData.h"
#include "minigames/CSCardValue.h"
#include "platform/ui/Assets.h"

TEST(CSCardValue, NamesNumbersTextAndEquality) {
    const CSCardValue queen{CSSuit::Heart, CSRank::Queen};
    EXPECT_EQ(queen.ToString(), "Heart, Queen");
    // An index is a position, not the card's face value: this queen is the card found at deck(2,
    // 10) further down.
    EXPECT_EQ(queen.rankIndex(), 10);
    EXPECT_EQ(queen.suitIndex(), 2);
    EXPECT_EQ((CSCardValue{CSSuit::Spade, CSRank::Two}).ToString(), "Spade, Two");

    // Equal only when both suit and rank agree.
    EXPECT_EQ(queen, (CSCardValue{CSSuit::Heart, CSRank::Queen}));
    EXPECT_NE(queen, (CSCardValue{CSSuit::Club, CSRank::Queen}));
    EXPECT_NE(queen, (CSCardValue{CSSuit::Heart, CSRank::King}));
    EXPECT_TRUE(queen.Equals({CSSuit::Heart, CSRank::Queen}));

    // Names read back to the same values; anything else reads as none.
    for (int s = 0; s < kCSSuitCount; ++s)
        EXPECT_EQ(CSSuitFromName(ToString(static_cast<CSSuit>(s))), static_cast<CSSuit>(s));
    for (int r = 0; r < kCSRankCount; ++r)
        EXPECT_EQ(CSRankFromName(ToString(static_cast<CSRank>(r))), static_cast<CSRank>(r));
    EXPECT_EQ(ToString(CSRank::Ace), "Ace");
    EXPECT_EQ(ToString(CSSuit::Diamond), "Diamond");
    // Names must match exactly: lower case is refused, and so are digits in place of a rank's
    // name.
    EXPECT_FALSE(CSSuitFromName("club"));
    EXPECT_FALSE(CSRankFromName("10"));
}

TEST(CSCardValue, RandomDrawsEveryCardAndNothingElse) {
    std::set<std::pair<int, int>> seen;
    // With 52 equally likely cards, the chance that 5000 draws miss any of them is negligible, so
    // the full count below does not depend on luck.
    for (int i = 0; i < 5000; ++i) {
        const CSCardValue v = CSCardValue::random();
        ASSERT_GE(v.suitIndex(), 0);
        ASSERT_LT(v.suitIndex(), 4);
        ASSERT_GE(v.rankIndex(), 0);
        ASSERT_LT(v.rankIndex(), 13);
        seen.insert({v.suitIndex(), v.rankIndex()});
    }
    EXPECT_EQ(seen.size(), 52u);
}

TEST(CSCardList2D, SuitColumnsRankRowsAndADrawnFaceForEachCard) {
    const CSCardList2D deck = CSCardList2D::Deck();
    // The size checks are fatal because the loops index l0 directly.
    ASSERT_EQ(deck.l0.size(), 4u);
    for (int s = 0; s < 4; ++s) {
        ASSERT_EQ(deck.l0[static_cast<std::size_t>(s)].l1.size(), 13u);
        for (int r = 0; r < 13; ++r) {
            const CSCardData& face = deck(s, r);
            EXPECT_EQ(face.value, (CSCardValue{static_cast<CSSuit>(s), static_cast<CSRank>(r)}));
            EXPECT_TRUE(std::filesystem::is_regular_file(std::string(SLOTS_SOURCE_DIR) + "/assets/" + face.sprite)) << face.sprite;
        }
    }
    // Fixes one path as a literal, which the loop cannot do: it accepts any picture that exists.
    EXPECT_EQ(deck(2, 10).sprite, "cards/Heart_Queen.svg");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::string(SLOTS_SOURCE_DIR) + "/assets/" + CSCardList2D::Back()));
    // Outside either list is an index error, not a stray face.
    EXPECT_THROW(deck(4, 0), std::out_of_range);
    EXPECT_THROW(deck(0, 13), std::out_of_range);
    // A negative index must be refused too, not read from before the start of the list.
    EXPECT_THROW(deck(-1, 0), std::out_of_range);
}
