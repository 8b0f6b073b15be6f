#pragma once
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

// "+N coins" over the place a reward pays from: the amount in the game's coin format, rising a
// little and fading out on real time, drawn above everything else on that place's canvas. It
// changes no balance; the payer credits the coins and flies them to the counter itself.
class CSCoinsGained : public engine::Component {
public:
    // Seconds on screen, and of them the last ones spent fading.
    static constexpr float kSeconds = 1.8f;
    static constexpr float kFadeSeconds = 0.5f;
    // Canvas units it travels: up, or down when it starts near the top of the screen.
    static constexpr float kRise = 140.0f;

    // What a reward of `coins` says it paid: "+$1.50K coins".
    static std::string Text(float coins);
    // Shows Text(coins) centred on `from`; nothing without a place or for a reward of no coins.
    static CSCoinsGained* Show(float coins, engine::RectTransform* from);
    // The texts on screen now, oldest first.
    static std::vector<std::string> OnScreen();

    engine::Ref<engine::Text> label;
    engine::Ref<engine::Text> shadow;

    void Update() override;

private:
    float _age = 0.0f;
    engine::Vec2 _start;
    float _direction = 1.0f;
};
