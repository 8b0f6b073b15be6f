#pragma once
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "minigames/CSCard.h"
#include "minigames/CSCardValue.h"
#include "minigames/CSGambleRig.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Canvas.h"

// One deal of the card gamble: the dealer card face up on the left and four cards face down.
// Made from a template for each deal; the player turns one card, which wins when its rank is
// strictly higher than the dealer's.
class CSZLGambleContent : public engine::Component {
public:
    static constexpr int kCards = 5;
    // Seconds between the cards' departures, and the duration of each card's flight.
    static constexpr float kDealDelay = 0.14f;
    static constexpr float kMoveSeconds = 1.0f;

    // Raised (win, this deal) 2.2 s after the pick, when the deal is over.
    engine::Event<bool, CSZLGambleContent*> ResultEvent;
    // Raised (win, dealer card, picked card) the moment a card is picked.
    engine::Event<bool, CSCard*, CSCard*> CardSelectedEvent;
    // The undrawn cards of this deal.
    std::vector<CSCardValue> cardDeck;
    // Template of one card (image, button and CSCard on its object).
    engine::Prefab cardPrefab;
    // Horizontal gap between neighbouring cards.
    float space = 0.0f;

    bool enable() const { return _enable; }
    // Locks or frees the deal's input (its canvas group); the same value does nothing.
    void set_enable(bool value);

    std::array<engine::Ref<engine::Object>, kCards> CreateCards(int count);
    // Flies each card to its place over 1.0 s, card i leaving after i x delay; `callback` runs
    // when the last one lands.
    void MoveCards(const std::array<engine::Ref<engine::Object>, kCards>& cards, float delay, std::function<void()> callback);
    // Locks the deal, fades it out in 0.2 s and destroys it.
    void Clean();
    engine::Object* CardAtIdx(int idx, int count);
    engine::Vec2 PositionForIdx(int idx, int count, float offset) const;
    static std::vector<CSCardValue> CreateCardDeck();
    // Draws a face-down card out of cardDeck.
    CSCardValue RandomCardValue();
    // The dealer card: any suit, a rank from `from` up to, not including, `to`.
    static CSCardValue FirstCardValue(CSRank from, CSRank to);
    void CardSelected(CSCard* sender);
    void ResultAnimation(CSCard* dealer, CSCard* picked);
    // c1's rank is lower than c2's; suits play no part and equal ranks lose.
    static bool IsWin(const CSCard* c1, const CSCard* c2);

    // The card object at `idx` (0 is the dealer card), or null.
    CSCard* CardAt(int idx) const;

    void Awake() override;

private:

    std::array<engine::Ref<engine::Object>, kCards> _cards;
    engine::Ref<engine::CanvasGroup> _canvas;
    bool _enable = false;
    float _cardWidth = 0.0f;
    std::optional<CSGambleDeal> _rigged;
};
