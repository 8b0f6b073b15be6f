#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/CSReels.h"
#include "economy/CSBankCoinPanel.h"
#include "economy/CSExperiencePanel.h"
#include "economy/CSSettingsPanel.h"
#include "minigames/CSInfo.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

// The bar at the top of a machine: the screen's coins and experience, a free-coins button that
// pays coins for a watched rewarded video, and the button back to the lobby.
class CSTopPanel : public engine::Component {
public:
    static constexpr const char* REWARDED_COINS_AMOUNT_KEY = "rewarded_coins_amount";
    // A remote amount outside 0 ... this is refused for the default.
    static constexpr std::int32_t MOST_REWARDED_COINS = 1000000;

    std::int32_t defaultRewardedCoinsAmount = 500;
    engine::Ref<engine::Text> _getCoinText;
    engine::Ref<CSExperiencePanel> xpPanel;
    engine::Ref<CSBankCoinPanel> coinPanel;
    // The machine under the panel: leaving banks what it holds, and its play locks the lobby
    // button.
    engine::Ref<CSReels> reels;
    engine::Ref<engine::Button> lobbyButton;
    // The sound, music and volume settings, opened from every machine's panel.
    engine::Ref<CSSettingsPanel> settings;

    // The free-coins amount: the remote value, or the default.
    std::int32_t rewardedCoinAmount() const;
    // The free-coins button's caption for an amount: "Get +$500 coins".
    static std::string OfferText(std::int32_t coins);

    // Shows the free-coins amount once the remote values are ready; before that the label
    // keeps the scene's text and the call only logs "FBase not ready...".
    void UpdateCoinText();
    void OnBuyCoins() { WatchRewarded(); }
    void WatchRewarded();
    void AddCoins(float coins);
    void AddXPValue(float value);
    void OnSettings();
    // Back to the lobby through `sceneName` (the machine's loading scene): banks the held win
    // and a running free game's total, stops the reel sound. Ignored while the machine is busy.
    virtual void OnLobby(const std::string& sceneName);
    // The reels spin, or a bonus game, the gamble or an alert is open.
    bool MachineBusy() const;
    // What leaving banks: the win held on the bet panel (unless the gamble has it at stake)
    // and a running free game's total.
    void BankHeldWins();
    // Every orderly end of the game (window closed, SIGINT or SIGTERM, the driver's quit)
    // banks what leaving would, and pays what Collect would pay in a reward alert or the
    // gamble still waiting for it.
    void OnApplicationQuit() override;

    void Start() override;
    void Update() override;

private:
    std::uint64_t _remoteSeen = 0;
    // One check per alert, gamble and bonus game of the scene, found on first use (they are all
    // built with the scene): walking the whole tree for them every frame cost more than the rest
    // of the frame.
    mutable std::vector<std::function<bool()>> _busyChecks;
    mutable bool _busyChecksFound = false;
};

class CSLFTopPanel : public CSTopPanel {
public:
    engine::Ref<CSInfo> info;
    void OnInfo();
};

class CSZLTopPanel : public CSLFTopPanel {};

class CSCSTopPanel : public CSTopPanel {
public:
    engine::Ref<CSInfo> info;
    void OnInfo();
};
