/*
 * Opens, closes and animates the store window, hands tile taps to the purchase manager or the
 * rewarded video, and shows the outcome. While enabled it listens to the coin panel and the
 * manager, whose answers release the tiles and replace the message. The active flag ties input and
 * the screen cover together: it goes on as the opening animation begins and off once the closing
 * background fade has ended. Scale, background and board each have a tween id, so a new animation
 * cancels the one still running on the same part.
 */
#include "economy/CSGameStore.h"

#include "economy/CSCoinsGained.h"
#include "economy/CSGameSettings.h"
#include "economy/CSIAPManager.h"
#include "economy/CSUtilities.h"

void CSGameStore::Awake() {
    _background = GetComponent<engine::Image>();
    _canvas = GetComponent<engine::CanvasGroup>();
}

void CSGameStore::Start() {
    if (_shopItemsScroll) _shopItemsScroll->MoveToPage(0, false);
}

void CSGameStore::OnEnable() {
    if (coinPanel) coinPanel->bankValueChanged.Subscribe(this, [this](CSBankCoinPanel* p) { CoinPanelValueChanged(p); });
    // A manager that does not exist yet at this moment is not listened to until the store is
    // enabled again.
    if (CSIAPManager* m = CSIAPManager::instance.get()) {
        m->purchaseNotice.Subscribe(this, [this](const std::string& text) {
            ReleaseTiles();
            ShowMessage(text);
        });
        // A success is the latest outcome: an earlier failure's message must not stay over it.
        m->handleSuccessPurchase.Subscribe(this, [this](const purchases::Product*, const CSIAPProduct* record) {
            ReleaseTiles();
            ShowMessage("");
            if (record) ShowPaid(*record);
        });
    }
}

void CSGameStore::OnDisable() {
    if (coinPanel) coinPanel->bankValueChanged.Unsubscribe(this);
    if (CSIAPManager* m = CSIAPManager::instance.get()) {
        m->purchaseNotice.Unsubscribe(this);
        m->handleSuccessPurchase.Unsubscribe(this);
    }
}

void CSGameStore::set_active(bool value) {
    if (_active == value) return;
    _active = value;
    _cover.Set(value);
    CanvasStatus(value);
}

void CSGameStore::set_coins(float value) {
    _coins = value;
    if (coinsLabel) coinsLabel->set_text("You already have <sprite=0> " + CSUtilities::FormatNumber(value) + " coins");
}

void CSGameStore::CanvasStatus(bool value) {
    if (!_canvas) return;
    _canvas->blocksRaycasts = value;
    _canvas->interactable = value;
}

void CSGameStore::Appear() {
    if (coinPanel) set_coins(static_cast<float>(coinPanel->bank()));
    else if (CSGameSettings::instance) set_coins(CSGameSettings::instance->coins());
    // Prices as the purchase service lists them, once it is up.
    for (const auto& pack : packs)
        if (pack) pack->SetPrice(pack->price ? pack->price->text() : "");
    if (message) message->set_text("");
    // Input and cover are on from the start of the animation, not from its end. A second Appear on
    // an open store only refreshes the texts and replays the animation.
    if (!active()) set_active(true);
    FadeBackground(0.75f);
    FadeBoard(1.0f);
    Scale(engine::Ease::OutBack);
}

void CSGameStore::Disappear(std::function<void()> callback) {
    Scale(engine::Ease::InBack);
    FadeBoard(0.0f);
    // The callback rides on the background fade because at 0.4 seconds it is the longest of the
    // three: the board fades in 0.3 and scales in 0.35 by default.
    FadeBackground(0.0f, std::move(callback));
}

void CSGameStore::OnClose() {
    // The store may be destroyed during the fade, so the callback holds a Ref and tests it before
    // use.
    engine::Ref<CSGameStore> self(this);
    Disappear([self] {
        if (self) self->set_active(false);
    });
}

void CSGameStore::OnPack(CSStoreCoinPack* pack) {
    if (!pack) return;
    // A tile that was switched off buys nothing; only one that is on counts as a tap.
    if (pack->toggle && !pack->toggle->isOn()) return;
    if (pack->isRewarded) {
        // The gift pack is paid by a rewarded video, not bought: the tile is free for the next
        // tap at once, and the video's answer pays or not.
        if (pack->toggle) pack->toggle->SetIsOnWithoutNotify(false);
        if (watchRewarded) watchRewarded(pack);
        return;
    }
    // The tile stays selected until the manager's notice or success event calls ReleaseTiles.
    if (CSIAPManager* m = CSIAPManager::instance.get()) m->Purchase(pack->productId());
}

CSStoreCoinPack* CSGameStore::PackFor(const std::string& productId) const {
    for (const auto& pack : packs)
        if (pack && pack->productId() == productId) return pack.get();
    return nullptr;
}

void CSGameStore::ShowPaid(const CSIAPProduct& record) {
    // The purchase is credited already: the coins fly from its tile to the counter (which
    // shows the new balance) and "+N coins" says what it paid.
    CSStoreCoinPack* pack = PackFor(record.productId);
    // With the store closed or no tile for the product, only the show is skipped.
    if (!pack || !active()) return;
    engine::RectTransform* from = engine::RectTransform::Of(pack->gameObject());
    if (coinPanel) coinPanel->AddParticle(from);
    CSCoinsGained::Show(record.coins, from);
}

void CSGameStore::CoinPanelValueChanged(CSBankCoinPanel* sender) {
    if (active() && sender) set_coins(static_cast<float>(sender->bank()));
}

void CSGameStore::ShowMessage(const std::string& text) {
    if (!message) return;
    engine::Object* o = message->gameObject();
    // Ends the timer of the message before. Otherwise a text shown 2 seconds after another would
    // be wiped by the older 3-second timer after 1 second.
    engine::Tweens::cancel(o);
    message->set_text(text);
    if (text.empty()) return;
    engine::Ref<engine::Text> label(message);
    engine::Tweens::delayedCall(o, messageSeconds, [label] {
        if (label) label->set_text("");
    }).setIgnoreTimeScale();
}

// The tiles are switched off without notifying, so that the release is not reported as a tap.
void CSGameStore::ReleaseTiles() {
    for (const auto& pack : packs)
        if (pack && pack->toggle) pack->toggle->SetIsOnWithoutNotify(false);
}

// The ease also picks the direction: OutBack grows from 0 to full size, any other shrinks from
// full size to 0. The start size is set outright, so closing during the opening jumps to full size
// first.
void CSGameStore::Scale(engine::Ease ease) {
    engine::Tweens::cancel(_scaleId);
    if (!board) return;
    engine::Object* o = board->gameObject();
    const bool in = ease == engine::Ease::OutBack;
    o->set_localScale(in ? engine::Vec2{0.0f, 0.0f} : engine::Vec2::one());
    _scaleId = engine::Tweens::scale(o, in ? engine::Vec2::one() : engine::Vec2{0.0f, 0.0f}, duration)
                   .setEase(ease)
                   .setIgnoreTimeScale()
                   .id();
}

void CSGameStore::FadeBackground(float to, std::function<void()> done) {
    engine::Tweens::cancel(_alphaId);
    if (!_background) {
        // With nothing to fade the callback runs at once, so OnClose still gets to switch the
        // store off.
        if (done) done();
        return;
    }
    const engine::Color color = _background->color();
    // Opening starts from clear, while closing goes on from the present alpha: closed at 0.3, it
    // fades from 0.3 and does not flash up to 0.75.
    const float from = to > 0.5f ? 0.0f : color.a;
    engine::Ref<engine::Image> image(_background);
    _alphaId = engine::Tweens::value(gameObject(), from, to, 0.4f)
                   .setOnUpdate([image](float a) {
                       if (image) image->set_color(image->color().WithAlpha(a));
                   })
                   .setOnComplete([done = std::move(done)] {
                       if (done) done();
                   })
                   .setIgnoreTimeScale()
                   .id();
}

void CSGameStore::FadeBoard(float to) {
    engine::Tweens::cancel(_alphaBoardId);
    if (!board) return;
    auto* group = board->gameObject()->GetComponent<engine::CanvasGroup>();
    if (!group) return;
    // Unlike the background, the board starts a closing fade from full alpha. The tween below
    // reads its start value from what is set here.
    group->set_alpha(to > 0.5f ? 0.0f : 1.0f);
    engine::Ref<engine::CanvasGroup> g(group);
    _alphaBoardId = engine::Tweens::value(board->gameObject(), group->alpha(), to, 0.3f)
                        .setOnUpdate([g](float a) {
                            if (g) g->set_alpha(a);
                        })
                        .setIgnoreTimeScale()
                        .id();
}
