/*
 * Shows one card as a single image whose picture is swapped between the back and the face.
 * LoadWitValue sets value, side and listener together; later turns go through SetFlip, and a tap
 * travels from the button to selectedEvent with this card as argument. Awake must run before the
 * first load, since it records the back picture.
 */
#include "minigames/CSCard.h"

#include "platform/engine/Tween.h"

void CSCard::Awake() {
    _image = GetComponent<engine::Image>();
    _botton = GetComponent<engine::Button>();
    if (_image) _backSprite = _image->sprite();
    if (_botton) _botton->onClick.Subscribe(this, [this] { OnClick(); });
}

void CSCard::OnDestroy() { UnsubscribeEvent(); }

void CSCard::LoadWitValue(const CSCardValue& value, bool flipped, std::function<void(CSCard*)> selectCallback) {
    set_cardValue(value);
    SetFlip(flipped, false);
    if (selectCallback) selectedEvent.Subscribe(std::move(selectCallback));
}

void CSCard::SetFlip(bool value, bool animate) {
    // A new card starts with _flip false, so loading it face down returns here and the image keeps
    // the back it was created with.
    if (_flip == value) return;
    // The flag changes at once, before the picture does, so flip() already reports the new side
    // while the card is still turning.
    _flip = value;
    engine::Object* card = gameObject();
    engine::Tweens::cancel(card);
    if (!animate) {
        Flip();
        return;
    }
    // Only the width is animated; the height is read first and passed to both halves so that it
    // stays as it was.
    const float height = card->localScale().y;
    const engine::Ref<CSCard> self(this);
    engine::Tweens::scale(card, {0.0f, height}, 0.2f).setOnComplete([self, card, height] {
        if (!self) return;
        self->Flip();
        engine::Tweens::scale(card, {1.0f, height}, 0.2f);
    });
}

void CSCard::Flip() {
    if (_image) _image->set_sprite(_flip ? _data.sprite : _backSprite);
}

const CSCardData& CSCard::DataForValue(const CSCardValue& value) const {
    return cardDatas(value.suitIndex(), value.rankIndex());
}

void CSCard::OnClick() {
    if (selectedEvent.HasSubscribers()) selectedEvent.Invoke(this);
}

void CSCard::UnsubscribeEvent() { selectedEvent.Clear(); }
