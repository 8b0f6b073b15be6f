/*
 * Turns a finished rewarded video into coins: the callback given to the ad manager reads and
 * checks the amount, then Pay sends it to the counter.
 */
#include "minigames/CSRewardedCoins.h"

#include <memory>

#include "ads/AdNetworksManager.h"
#include "economy/CSCoinsGained.h"
#include "platform/engine/Log.h"

bool CSRewardedCoins::Watch(std::function<float()> coins, CSBankCoinPanel* panel, engine::RectTransform* from) {
    auto* ads = AdNetworks::AdNetworksManager::instance();
    if (!ads) return false;
    const engine::Ref<CSBankCoinPanel> target(panel);
    const engine::Ref<engine::RectTransform> origin(from);
    // Shared so that copies of the callback see the same flag, and an answer through one of them
    // closes the request for all.
    auto answered = std::make_shared<bool>(false);
    ads->ShowRewardedVideo([target, origin, coins = std::move(coins), answered](bool watched) {
        if (*answered) return;  // one answer per request
        *answered = true;
        if (!watched || !target || !coins) return;
        const float amount = coins();
        // NaN fails the comparison too and is refused like 0.
        if (!InBounds(amount)) {
            engine::Debug::LogWarning("Rewarded coins of " + std::to_string(amount) + " refused: out of bounds");
            return;
        }
        Pay(amount, target.get(), origin.get());
    }, "", false, "", nullptr);
    return true;
}

void CSRewardedCoins::Pay(float coins, CSBankCoinPanel* panel, engine::RectTransform* from) {
    // Checked again because Pay is also called directly, without Watch.
    if (!panel || !InBounds(coins)) return;
    const float flight = from ? panel->AddParticle(from) : 0.0f;
    panel->AddWithAnimation(coins, flight > 0.0f ? flight : 1.0f);
    CSCoinsGained::Show(coins, from ? from : panel->coinIcon.get());
}
