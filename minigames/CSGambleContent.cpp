/*
 * Plays one deal: a face-up dealer card at index 0 and face-down cards beside it, of which the
 * player turns one. Awake builds the deck, creates the cards and flies them in, and input opens
 * when the last one lands. A pick locks the deal and raises CardSelectedEvent at once; after two
 * delays, 1.0 s and 1.2 s, ResultEvent follows with the same outcome. The owner then calls Clean,
 * which fades the deal out and destroys it.
 */
#include "minigames/CSGambleContent.h"

#include <algorithm>

#include "economy/CSSoundManager.h"
#include "platform/engine/Random.h"
#include "platform/engine/Tween.h"
#include "platform/ui/RectTransform.h"

void CSZLGambleContent::Awake() {
    cardDeck = CreateCardDeck();
    _canvas = GetComponent<engine::CanvasGroup>();
    // A rigged deal replaces the draws of this deal only.
    _rigged = CSGambleRig::TakeForDeal();
    // The deck and the rig must be ready before this call, because each card takes its value as it
    // is created.
    _cards = CreateCards(kCards);
    const engine::Ref<CSZLGambleContent> self(this);
    MoveCards(_cards, kDealDelay, [self] {
        if (self) self->set_enable(true);
    });
}

void CSZLGambleContent::set_enable(bool value) {
    if (value == _enable) return;
    _enable = value;
    if (_canvas) {
        _canvas->interactable = value;
        _canvas->blocksRaycasts = value;
    }
}

std::array<engine::Ref<engine::Object>, CSZLGambleContent::kCards> CSZLGambleContent::CreateCards(int count) {
    std::array<engine::Ref<engine::Object>, kCards> cards;
    for (int idx = 0; idx < std::min(count, kCards); ++idx) cards[static_cast<std::size_t>(idx)] = CardAtIdx(idx, count);
    return cards;
}

engine::Object* CSZLGambleContent::CardAtIdx(int idx, int count) {
    engine::Object* card = engine::Instantiate(cardPrefab, gameObject());
    card->set_name("Card" + std::to_string(idx));
    // Measured once, on the first card, before PositionForIdx needs it for the spacing.
    if (_cardWidth <= 0.0f) _cardWidth = engine::RectTransform::Of(card)->width();
    // Every card starts one deal-width to the right of its place and flies in.
    const float width = engine::RectTransform::Of(gameObject())->width();
    card->set_localPosition(PositionForIdx(idx, count, width));

    CSCardValue value;
    if (_rigged) {
        value = idx == 0 ? _rigged->dealer : _rigged->cards[static_cast<std::size_t>(idx - 1)];
        // A rigged face-down card leaves the deck as a drawn one would.
        if (idx > 0) std::erase(cardDeck, value);
    } else {
        value = idx == 0 ? FirstCardValue(CSRank::Three, CSRank::King) : RandomCardValue();
    }
    if (auto* view = card->GetComponent<CSCard>()) {
        const engine::Ref<CSZLGambleContent> self(this);
        // Only index 0 is loaded face up; the others show their backs until picked.
        view->LoadWitValue(value, idx == 0, [self](CSCard* sender) {
            if (self) self->CardSelected(sender);
        });
    }
    return card;
}

engine::Vec2 CSZLGambleContent::PositionForIdx(int idx, int count, float offset) const {
    // Slots are centred on the deal: with five cards -2 ... 2 pitches, with four -1.5 ... 1.5.
    const float h = count % 2 == 0 ? 0.5f : 0.0f;
    // Integer division truncates toward zero, so for index 0 five cards give 0 + (0 - 2) = -2 and
    // four give 0.5 + (0 - 2) = -1.5.
    const float slot = h + static_cast<float>(idx + (-count) / 2);
    return {offset + slot * (_cardWidth + space), 0.0f};
}

std::vector<CSCardValue> CSZLGambleContent::CreateCardDeck() {
    std::vector<CSCardValue> deck;
    deck.reserve(kCSSuitCount * kCSRankCount);
    for (int s = 0; s < kCSSuitCount; ++s)
        for (int r = 0; r < kCSRankCount; ++r) deck.push_back({static_cast<CSSuit>(s), static_cast<CSRank>(r)});
    return deck;
}

CSCardValue CSZLGambleContent::RandomCardValue() {
    // An empty deck cannot happen with five cards out of 52; a fresh one keeps the draw defined.
    if (cardDeck.empty()) cardDeck = CreateCardDeck();
    const int idx = engine::Random::Range(0, static_cast<int>(cardDeck.size()));
    const CSCardValue value = cardDeck[static_cast<std::size_t>(idx)];
    // Taking the card out keeps the face-down cards of a deal different from one another.
    cardDeck.erase(cardDeck.begin() + idx);
    return value;
}

CSCardValue CSZLGambleContent::FirstCardValue(CSRank from, CSRank to) {
    CSCardValue value;
    value.suit = static_cast<CSSuit>(engine::Random::Range(0, kCSSuitCount));
    // The end rank is exclusive: Three to King draws Three up to Queen, so the dealer's card
    // always has at least one rank above it and one below. The card is not taken from cardDeck.
    value.rank = static_cast<CSRank>(engine::Random::Range(static_cast<int>(from), static_cast<int>(to)));
    return value;
}

void CSZLGambleContent::MoveCards(const std::array<engine::Ref<engine::Object>, kCards>& cards, float delay,
                                  std::function<void()> callback) {
    // The count also serves as the index limit below, so the filled entries must stand at the
    // front of the array, as CreateCards leaves them.
    int n = 0;
    for (const auto& card : cards)
        if (card) ++n;
    for (int i = 0; i < n; ++i) {
        const engine::Ref<engine::Object> card = cards[static_cast<std::size_t>(i)];
        const engine::Vec2 target = PositionForIdx(i, n, 0.0f);
        const bool last = i == n - 1;
        // Only the last card carries the callback, so it runs once, when the whole deal has
        // landed; with no cards it does not run.
        std::function<void()> done = last ? callback : nullptr;
        auto start = [card, target, done] {
            if (!card) return;
            if (CSSoundManager* sounds = CSSoundManager::instance) sounds->Play("card_place");
            auto tween = engine::Tweens::moveLocal(card.get(), target, kMoveSeconds).setEase(engine::Ease::InOutCubic);
            if (done) tween.setOnComplete(done);
        };
        // Starts are staggered: card 0 moves at once, card 1 after one delay, card 2 after two.
        const float wait = static_cast<float>(i) * delay;
        if (wait <= 0.0f) {
            start();
        } else {
            engine::Tweens::delayedCall(card.get(), wait, start);
        }
    }
}

CSCard* CSZLGambleContent::CardAt(int idx) const {
    if (idx < 0 || idx >= kCards) return nullptr;
    engine::Object* card = _cards[static_cast<std::size_t>(idx)].get();
    return card ? card->GetComponent<CSCard>() : nullptr;
}

void CSZLGambleContent::CardSelected(CSCard* sender) {
    // The dealer card and a card already turned are face up: tapping them changes nothing.
    if (!sender || sender->flip()) return;
    sender->set_flip(true);
    // Locks the deal for good, so a second card cannot be picked while the first is being shown.
    set_enable(false);
    CSCard* dealer = CardAt(0);
    const bool win = IsWin(dealer, sender);
    // Listeners learn the outcome before the animation, which lets the window offer Collect while
    // the winning card is still on show.
    CardSelectedEvent.Invoke(win, dealer, sender);
    const engine::Ref<CSZLGambleContent> self(this);
    const engine::Ref<CSCard> dealerRef(dealer), pickedRef(sender);
    // The pause covers the 0.4 s turn of the card and leaves about 0.6 s to read it before the
    // higher one rises.
    engine::Tweens::delayedCall(gameObject(), 1.0f, [self, dealerRef, pickedRef] {
        if (self && dealerRef && pickedRef) self->ResultAnimation(dealerRef.get(), pickedRef.get());
    });
}

void CSZLGambleContent::ResultAnimation(CSCard* dealer, CSCard* picked) {
    const bool win = IsWin(dealer, picked);
    // The higher card rises.
    engine::Object* higher = (win ? picked : dealer)->gameObject();
    engine::Tweens::moveLocal(higher, {higher->localPosition().x, 25.0f}, 0.3f).setEase(engine::Ease::InOutSine);
    const engine::Ref<CSZLGambleContent> self(this);
    engine::Tweens::delayedCall(gameObject(), 1.2f, [self, win] {
        // A deal that was taken away in the meantime has nobody listening any more.
        if (self && self->ResultEvent.HasSubscribers()) self->ResultEvent.Invoke(win, self.get());
    });
}

bool CSZLGambleContent::IsWin(const CSCard* c1, const CSCard* c2) {
    if (!c1 || !c2) return false;
    // The comparison is strict, so equal ranks lose: against a dealer's Ten (index 8) a Jack (9)
    // wins and another Ten does not. A missing card counts as a loss too.
    return c1->cardValue().rankIndex() < c2->cardValue().rankIndex();
}

void CSZLGambleContent::Clean() {
    set_enable(false);
    engine::Object* deal = gameObject();
    // The object is destroyed only after the 0.2 s fade, so after a win the next deal may already
    // be on the table beside it.
    engine::Tweens::alpha(deal, 0.0f, 0.2f).setOnComplete([deal = engine::Ref<engine::Object>(deal)] {
        if (deal) engine::Destroy(deal.get());
    });
}
