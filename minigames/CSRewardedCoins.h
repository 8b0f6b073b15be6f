#pragma once
#include <cstdint>
#include <functional>

#include "economy/CSBankCoinPanel.h"
#include "platform/ui/RectTransform.h"

// Free coins for a rewarded video, the one rule behind the machines' free-coins button and the
// store's gift pack: the ad manager shows the video (its pacing and the player's ads consent
// apply), and only a video watched to its end pays, once per request, whatever the network
// answers after that. The coins fly from the button into the counter with "+N coins".
class CSRewardedCoins {
public:
    // An amount outside 0 ... this pays nothing.
    static constexpr std::int32_t kMostCoins = 1000000;

    static bool InBounds(float coins) { return coins > 0.0f && coins <= static_cast<float>(kMostCoins); }
    // Asks for a video; false (and nothing asked) without an ad manager. `coins` is read when
    // the video ends; an amount out of bounds then pays nothing. `from` is where the coins come
    // from; without it they arrive at the counter's icon.
    static bool Watch(std::function<float()> coins, CSBankCoinPanel* panel, engine::RectTransform* from);
    // Pays a watched video's coins: flown from `from` into the panel's counter, with "+N coins".
    static void Pay(float coins, CSBankCoinPanel* panel, engine::RectTransform* from);
};
