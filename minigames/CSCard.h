#pragma once
#include <functional>
#include <string>

#include "minigames/CSCardData.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"

// One card on screen: shows its back or its face, turns over with a squeeze, and reports a tap.
// Its image and button are on its own object; the back is whatever the image shows on creation.
class CSCard : public engine::Component {
public:
    // The faces of all 52 cards, suits as columns and ranks as rows.
    CSCardList2D cardDatas;
    // Raised with this card when it is tapped.
    engine::Event<CSCard*> selectedEvent;

    const CSCardData& data() const { return _data; }
    bool flip() const { return _flip; }
    // Turns the card over, animated.
    void set_flip(bool value) { SetFlip(value, true); }
    bool interactible() const { return _botton && _botton->interactable(); }
    void set_interactible(bool value) {
        if (_botton) _botton->set_interactable(value);
    }
    const CSCardValue& cardValue() const { return _cardValue; }
    // Also takes the face of the new value.
    void set_cardValue(const CSCardValue& value) {
        _cardValue = value;
        _data = DataForValue(value);
    }

    // Takes the value and its face, shows the face or the back at once and subscribes
    // `selectCallback` to taps.
    void LoadWitValue(const CSCardValue& value, bool flipped, std::function<void(CSCard*)> selectCallback);
    // Shows the face (true) or the back; animated: squeeze to nothing in 0.2 s, change the
    // picture, widen again in 0.2 s. The same side again does nothing.
    void SetFlip(bool value, bool animate);
    // Shows the picture of the current side.
    void Flip();
    const CSCardData& DataForValue(const CSCardValue& value) const;
    // The button's click.
    void OnClick();
    void UnsubscribeEvent();

    void Awake() override;
    void OnDestroy() override;

    std::string _backSprite;
    engine::Ref<engine::Image> _image;
    engine::Ref<engine::Button> _botton;
    CSCardData _data;
    bool _flip = false;
    CSCardValue _cardValue;
};
