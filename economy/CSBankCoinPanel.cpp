/*
 * Keeps a screen's coin balance in step with the saved record and animates its label. _bank
 * changes at once, _held is the part not yet revealed, and the label comes to rest on their
 * difference. Changes pass through ValueChanged, which writes the record, reads it back and
 * notifies; Hold without saving and completed purchases take their own paths. _count describes the
 * single running count-up, which later changes either retarget or replace.
 */
#include "economy/CSBankCoinPanel.h"

#include <algorithm>

#include "economy/CSGameSettings.h"
#include "economy/CSIAPManager.h"
#include "economy/CSNumberCulture.h"
#include "economy/CSSoundManager.h"
#include "economy/CSUtilities.h"
#include "platform/ui/ParticleEffect.h"

void CSBankCoinPanel::Awake() {
    _bank = CSGameSettings::instance ? CSGameSettings::instance->exactCoins() : 0.0;
    ShowOnLabel(static_cast<float>(_bank));
}

void CSBankCoinPanel::OnDestroy() {
    // The tween runs on the label's object, not on this one, so it is cancelled explicitly.
    if (text) engine::Tweens::cancel(text->gameObject());
}

void CSBankCoinPanel::set_bank(double value) {
    _bank = value;
    ShowBank();
    ValueChanged();
}

void CSBankCoinPanel::Add(double coins, bool animate) {
    if (animate)
        AddWithAnimation(coins, 1.0f);
    else
        set_bank(bank() + coins);
}

// The effect is spawned first because its duration sets the length of the count-up.
void CSBankCoinPanel::Add(float coins, engine::RectTransform* from) { AddWithAnimation(coins, AddParticle(from)); }

void CSBankCoinPanel::AddWithAnimation(double value, float duration) {
    if (CSSoundManager* sounds = CSSoundManager::instance.get()) sounds->Play("slot_coins");
    _bank += value;
    CountToBank(duration);
    ValueChanged();
}

void CSBankCoinPanel::Hold(double coins, bool save) {
    // Written as a negation so that NaN is refused along with zero and negative amounts.
    if (!(coins > 0.0)) return;
    _bank += coins;
    // Raised together with _bank, so the label's target stays put: 1000 plus a held 200 gives a
    // balance of 1200 and a label of 1000.
    _held += coins;
    ShowBank();
    if (save) {
        ValueChanged();
        return;
    }
    if (CSGameSettings::instance) CSGameSettings::instance->SetExactCoinsUnsaved(_bank);
    // ValueChanged is bypassed on this path, so subscribers are told here.
    bankValueChanged.Invoke(this);
}

void CSBankCoinPanel::Release(double coins, float duration) {
    if (!(coins > 0.0) || _held <= 0.0) return;
    // Releasing more than is held stops at zero: 500 against 300 held leaves 0, and the label
    // never exceeds the balance.
    _held = std::max(0.0, _held - coins);
    if (duration > 0.0f) {
        if (CSSoundManager* sounds = CSSoundManager::instance.get()) sounds->Play("slot_coins");
        CountToBank(duration);
    } else {
        ShowBank();
    }
}

void CSBankCoinPanel::ShowOnLabel(float value) {
    _shown = value;
    if (text) text->set_text(Format(value));
}

void CSBankCoinPanel::ShowBank() {
    if (!engine::Tweens::isTweening(_count.id)) {
        _count.id = 0;
        ShowOnLabel(shownBank());
        return;
    }
    // Restarts the interpolation from the visible number without touching the tween's clock. If
    // the label shows 400 at progress 0.4 and the target becomes 1000, progress 0.7 gives t = 0.3
    // / 0.6 = 0.5 and a label of 700.
    _count.from = _shown;
    _count.to = shownBank();
    _count.start = _count.progress;
}

void CSBankCoinPanel::CountToBank(float duration) {
    // An id of 0 means no count-up is running.
    if (_count.id != 0) engine::Tweens::cancel(_count.id);
    _count = {};
    if (!text || duration <= 0.0f) {
        ShowOnLabel(shownBank());
        return;
    }
    _count.from = _shown;
    _count.to = shownBank();
    // The callbacks can outlive the panel, so they hold a weak reference and test it first.
    engine::Ref<CSBankCoinPanel> self(this);
    _count.id = engine::Tweens::value(text->gameObject(), 0.0f, 1.0f, duration)
                    .setOnUpdate([self](float p) {
                        if (!self) return;
                        LabelCount& c = self->_count;
                        c.progress = p;
                        const float span = 1.0f - c.start;
                        // A retarget at progress 1 leaves no span to divide by, so the label goes
                        // straight to the target.
                        const float t = span > 0.0f ? (p - c.start) / span : 1.0f;
                        self->ShowOnLabel(c.from + (c.to - c.from) * t);
                    })
                    .setOnComplete([self] {
                        if (!self) return;
                        // Cleared so that the next change sees no running count-up; the label is
                        // then set from the balance itself, free of interpolation rounding.
                        self->_count = {};
                        self->ShowOnLabel(self->shownBank());
                    })
                    .id();
}

float CSBankCoinPanel::AddParticle(engine::RectTransform* from) { return CSUtilities::FlyParticle(particle, from, coinIcon); }

engine::Tween CSBankCoinPanel::LabelAction(engine::Text* label, float from, float to, float time) {
    // Without a label the caller gets an empty tween.
    if (!label) return {};
    engine::Ref<engine::Text> target(label);
    engine::Ref<CSBankCoinPanel> self(this);
    return engine::Tweens::value(label->gameObject(), from, to, time).setOnUpdate([target, self](float v) {
        if (target && self) target->set_text(self->Format(v));
    });
}

std::string CSBankCoinPanel::Format(float value) const {
    if (formatText) return CSUtilities::FormatNumber(value);
    return CSNumberCulture::Current().FormatFixed(value, 2, 1);
}

void CSBankCoinPanel::ValueChanged() {
    if (CSGameSettings::instance) {
        CSGameSettings::instance->set_exactCoins(_bank);
        _bank = CSGameSettings::instance->exactCoins();  // a refused balance is not held either
    }
    bankValueChanged.Invoke(this);
}

void CSBankCoinPanel::OnEnable() {
    // Subscribed with this panel as the key, which OnDisable uses to remove the handler.
    if (CSIAPManager* manager = CSIAPManager::instance.get())
        manager->handleSuccessPurchase.Subscribe(this, [this](const purchases::Product* p, const CSIAPProduct* d) {
            HandleSuccessPurchase(p, d);
        });
}

void CSBankCoinPanel::OnDisable() {
    if (CSIAPManager* manager = CSIAPManager::instance.get()) manager->handleSuccessPurchase.Unsubscribe(this);
}

void CSBankCoinPanel::HandleSuccessPurchase(const purchases::Product*, const CSIAPProduct*) {
    if (!CSGameSettings::instance) return;
    // Replaces the local balance instead of adding to it, because the record already includes the
    // purchase. Held coins stay off the label.
    _bank = CSGameSettings::instance->exactCoins();
    // A count-up still running would end on the balance from before the purchase.
    if (_count.id != 0) engine::Tweens::cancel(_count.id);
    _count = {};
    ShowOnLabel(shownBank());
    bankValueChanged.Invoke(this);
}
