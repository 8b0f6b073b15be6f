/*
 * Runs the gamble window as a cycle of deals. Appear opens the window with the stake and
 * CreateContent lays out a deal, which reports twice: CardSelected at the pick, ContentResult
 * after the card has been shown. Between the two, _wonPending records a win that has not yet
 * doubled _bet, and both OnCollect and SettleOnQuit must count it. A won result doubles the stake
 * and deals again, a lost one closes the window, and Collect closes it and passes the stake to the
 * alert.
 */
#include "minigames/CSGamble.h"

#include "platform/engine/Tween.h"
#include "economy/CSUtilities.h"

void CSZLGamble::Awake() {
    if (collectButton) {
        const engine::Ref<CSZLGamble> self(this);
        collectButton->onClick.Subscribe(this, [self] {
            if (self) self->OnCollect();
        });
    }
}

void CSZLGamble::set_bet(float value) {
    _bet = value;
    if (betText) betText->set_text(CSUtilities::FormatNumber(value));
}

void CSZLGamble::set_bank(float value) {
    _bank = value;
    if (bankText) bankText->set_text(CSUtilities::FormatNumber(value));
    set_interactable(value > 0.0f);
}

void CSZLGamble::set_interactable(bool value) {
    _interactable = value;
    if (collectButton) collectButton->set_interactable(value);
}

void CSZLGamble::set_enable(bool value) {
    if (value == _enable) return;
    _enable = value;
    if (canvas) {
        canvas->interactable = value;
        canvas->blocksRaycasts = value;
    }
}

void CSZLGamble::Appear(float stake, std::function<void()> callback) {
    _phase = Phase::Opening;
    _wonPending = false;
    if (lostMessage) lostMessage->SetActive(false);
    set_interactable(false);
    set_bet(stake);
    // The dimming takes the pointer from the moment the window opens, so the machine below
    // cannot be played while its held win is at stake.
    if (background) background->raycastTarget = true;
    BackgroundAlpha(0.8f);
    engine::Object* window = gameObject();
    // Stops a scaling left over from an earlier opening or closing, so that two animations do not
    // drive the window at once.
    engine::Tweens::cancel(window);
    const engine::Ref<CSZLGamble> self(this);
    engine::Tweens::scale(window, {0.9f, 0.9f}, 0.6f)
        .setEase(engine::Ease::OutBack)
        .setOnComplete([self, callback = std::move(callback)] {
            if (!self) return;
            self->_phase = Phase::Open;
            if (callback) callback();
            // Input is freed only now, at full size; the deal keeps its own lock until its cards
            // have landed.
            self->set_enable(true);
            self->CreateContent();
        });
}

void CSZLGamble::Disappear(std::function<void()> callback) {
    _phase = Phase::Closing;
    // The held win is cleared as the closing starts, whether the stake was lost or collected; a
    // collected stake is paid by the alert instead.
    if (bottomPanel) bottomPanel->set_win(0.0f);
    set_enable(false);
    BackgroundAlpha(0.0f);
    engine::Object* window = gameObject();
    engine::Tweens::cancel(window);
    const engine::Ref<CSZLGamble> self(this);
    engine::Tweens::scale(window, {0.0f, 0.0f}, 0.6f)
        .setEase(engine::Ease::InBack)
        .setOnComplete([self, callback = std::move(callback)] {
            if (!self) return;
            self->_phase = Phase::Closed;
            if (self->background) self->background->raycastTarget = false;
            if (callback) callback();
        });
}

void CSZLGamble::BackgroundAlpha(float alpha) {
    if (!background) return;
    engine::Object* b = background->gameObject();
    engine::Tweens::cancel(b);
    engine::Tweens::alpha(b, alpha, 0.3f);
}

void CSZLGamble::CreateContent() {
    engine::Object* deal = engine::Instantiate(contentPrefab, cardParent ? cardParent.get() : gameObject());
    CSZLGambleContent* content = deal ? deal->GetComponent<CSZLGambleContent>() : nullptr;
    _content = content;
    _wonPending = false;
    if (!content) return;
    const engine::Ref<CSZLGamble> self(this);
    content->ResultEvent.Subscribe(this, [self](bool isWin, CSZLGambleContent* sender) {
        if (self) self->ContentResult(isWin, sender);
    });
    content->CardSelectedEvent.Subscribe(this, [self](bool isWin, CSCard* dealer, CSCard* picked) {
        if (self) self->CardSelected(isWin, dealer, picked);
    });
}

void CSZLGamble::DestroyContent() {
    CSZLGambleContent* content = _content.get();
    if (!content) return;
    // Unsubscribing comes before Clean because the deal lives on while it fades out, and a result
    // still due from it must not reach this window or touch the next deal.
    content->ResultEvent.Unsubscribe(this);
    content->CardSelectedEvent.Unsubscribe(this);
    content->Clean();
    _content = nullptr;
    _wonPending = false;
}

void CSZLGamble::CardSelected(bool isWin, CSCard* /*dealer*/, CSCard* /*picked*/) {
    // The stake itself stays unchanged here: with 100 at stake a winning pick leaves _bet at 100
    // and sets the flag, and the later result makes it 200.
    _wonPending = isWin;
    set_interactable(isWin);
    if (!isWin && lostMessage) lostMessage->SetActive(true);
}

void CSZLGamble::ContentResult(bool isWin, CSZLGambleContent* /*sender*/) {
    // Removing the old deal first also clears _wonPending, so the doubling below is the only one
    // for this pick.
    DestroyContent();
    // After a win Collect stays usable through the next deal until a losing pick turns it off.
    set_interactable(isWin);
    if (isWin) {
        set_bet(_bet * 2.0f);
        CreateContent();
    } else {
        set_bet(0.0f);
        Disappear(nullptr);
    }
}

void CSZLGamble::OnCollect() {
    // Collect pressed while a winning card is still being shown: that card has doubled the
    // stake, even though the next deal has not been laid out yet.
    if (_wonPending) set_bet(_bet * 2.0f);
    Disappear(nullptr);
    // This must follow the doubling above, since it resets _wonPending. It also drops the deal's
    // outstanding result, which would otherwise double the stake again.
    DestroyContent();
    // Disappear leaves _bet alone, so the alert receives the full amount: 100 with a win pending
    // is paid as 200.
    if (alert) alert->ShowReward(_bet);
}

void CSZLGamble::SettleOnQuit() {
    if (!isOpen() || !bottomPanel) return;
    // After Collect the phase is Closing and the stake has already gone to the alert, so paying it
    // here as well would pay it twice.
    const bool collectable = _phase == Phase::Open && _enable && _interactable;
    const float stake = _wonPending ? _bet * 2.0f : _bet;
    bottomPanel->set_win(0.0f);
    if (collectable && stake > 0.0f && bottomPanel->coins) bottomPanel->coins->Add(stake, false);
    _wonPending = false;
    set_interactable(false);
    // With the stake at zero and Collect off, a second call pays nothing.
    set_bet(0.0f);
}

bool CSGambleBackdrop::OnKey(const std::string& /*key*/) { return gamble && gamble->isOpen(); }
