#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "economy/CSGameData.h"
#include "economy/CSSaveFile.h"
#include "platform/engine/Object.h"
#include "platform/engine/SingleInstance.h"

// Owner of the saved record. Loads "settings.dat" when it comes to life and writes the whole
// record again on every change (write-through, no batching).
class CSGameSettings : public engine::Component {
public:
    static inline engine::SingleInstance<CSGameSettings> instance;

    CSGameData data;

    // The save file: the persistent data folder joined with "settings.dat".
    static std::filesystem::path FilePath();

    void Awake() override;

    bool Save();
    void Load();
    // Why progress is not being saved, for the player; empty while saving works.
    const std::string& saveProblem() { return file().problem(); }
    void Reset();
    void Delete();

    void AddTimer(const CSTimerData& timer);
    // Adds the timer, runs `alongWith` (what the timer's start pays, which saves the record)
    // and saves once if that did not: the timer and the payment reach the file in one write.
    void AddTimer(const CSTimerData& timer, const std::function<void()>& alongWith);
    void RemoveTimer(const std::string& key);

    bool AvalibleDailyReward() const;
    void DailyRewardCollected();
    std::int32_t RewardDay(std::int32_t rewardDayCount) const;

    // Properties over the record's fields. Some save only when the value changes.
    bool music() const { return data.music; }
    void set_music(bool value);
    bool sound() const { return data.sound; }
    void set_sound(bool value);
    float highscore() const { return data.highscore; }
    void set_highscore(float value);
    std::uint32_t playcount() const { return data.playcount; }
    void set_playcount(std::uint32_t value);
    bool ads() const { return data.ads; }
    void set_ads(bool value);
    // The record's coins, a 32-bit float as the save format has them.
    float coins() const { return data.coins; }
    void set_coins(float value);
    // The exact balance, kept beside the record in "coins.json": the record's float loses whole
    // coins above 2^24, this one does not. Every bet and credit goes through it; the record
    // then holds its nearest float. On loading, a record whose coins are not that float was
    // written by someone else and wins.
    // A record whose coins were written directly, past these setters, wins here too.
    double exactCoins() const { return data.coins == static_cast<float>(exactCoins_) ? exactCoins_ : static_cast<double>(data.coins); }
    void set_exactCoins(double value);
    void AddCoins(double delta) { set_exactCoins(exactCoins() + delta); }
    // Sets both without saving, for a caller that saves and checks the outcome itself.
    void SetExactCoinsUnsaved(double value);
    static constexpr const char* CoinsFileName = "coins.json";

    // A purchase's credit as "coins.json" keeps it beside the balance: the second place, after
    // the purchase journal and its backup, that tells whether a transaction the store delivers
    // again was credited (the saved balance is its balanceAfter) or not (its balanceBefore).
    struct PurchaseCredit {
        std::string transactionId;
        double balanceBefore = 0.0;
        double balanceAfter = 0.0;
    };
    // Notes a credit about to be saved, and writes "coins.json" at once, before the coins are
    // saved; false when it could not be written. The latest kMaxPurchaseCredits are kept.
    bool NotePurchaseCredit(PurchaseCredit credit);
    const PurchaseCredit* FindPurchaseCredit(const std::string& transactionId) const;
    static constexpr std::size_t kMaxPurchaseCredits = 64;
    float xp() const { return data.xp; }
    void set_xp(float value);
    std::int32_t level() const { return data.level; }
    void set_level(std::int32_t value);
    // Sets the experience and the level (and whatever else was changed unsaved) in one write.
    void SetExperience(float xp, std::int32_t level);
    const std::string& selectedTheme() const { return data.selectedTheme; }
    void set_selectedTheme(const std::string& value);
    std::int32_t zombielandBetStep() const { return data.zombielandBetStep; }
    void set_zombielandBetStep(std::int32_t value);
    std::int32_t luckyFarmBetStep() const { return data.luckyFarmBetStep; }
    void set_luckyFarmBetStep(std::int32_t value);
    std::int32_t classicSevenBetStep() const { return data.classicSevenBetStep; }
    void set_classicSevenBetStep(std::int32_t value);
    float volume() const { return data.volume; }
    void set_volume(float value);

    // Successful writes of the file since this component came to life.
    int saveCount() const { return saveCount_; }

private:
    CSSaveFile& file();
    std::unique_ptr<CSSaveFile> file_;
    void LoadExactCoins();
    bool WriteCoinsFile() const;
    double exactCoins_ = 0.0;
    std::vector<PurchaseCredit> purchaseCredits_;
    int saveCount_ = 0;
};
