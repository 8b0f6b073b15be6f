/*
 * Holds the player's record in memory and writes it whole whenever a setter changes it. A second
 * file beside it keeps the balance as a double together with the latest purchase credits. Save
 * writes the record first and the coins file after it; on loading, the exact balance counts only
 * if it still rounds to the record's float. Code that sets data directly must call Save itself, or
 * one of the setters that do.
 */
#include "economy/CSGameSettings.h"

#include <cmath>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "economy/CSTime.h"

#include "platform/audio/Audio.h"
#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"

std::filesystem::path CSGameSettings::FilePath() { return engine::DataFolder::File(CSSaveFile::FileName); }

CSSaveFile& CSGameSettings::file() {
    // Created at the first call, so Load, Save and Delete share one object whichever of them runs
    // first.
    if (!file_) file_ = std::make_unique<CSSaveFile>(FilePath().parent_path());
    return *file_;
}

void CSGameSettings::Awake() {
    if (!instance.Claim(this)) return;
    Load();
}

// The result speaks for the record alone: it is true even when the coins file could not be
// written. A failed record write returns before the coins file is touched, so the two files still
// agree on the old balance.
bool CSGameSettings::Save() {
    // A caller that wrote the record's coins directly changed the balance: it wins.
    if (data.coins != static_cast<float>(exactCoins_)) exactCoins_ = data.coins;
    if (!file().Save(data)) return false;  // logged by the file; the new values stay in memory
    ++saveCount_;
    // After the record: should this write fail, the next start finds the old exact balance
    // that no longer rounds to the record's coins, and takes the record's.
    WriteCoinsFile();
    return true;
}

bool CSGameSettings::WriteCoinsFile() const {
    nlohmann::json j = {{"coins", exactCoins_}};
    // The key is left out when there are no credits; LoadExactCoins tests for it before reading.
    if (!purchaseCredits_.empty()) {
        nlohmann::json list = nlohmann::json::array();
        for (const PurchaseCredit& c : purchaseCredits_)
            list.push_back({{"transactionId", c.transactionId}, {"balanceBefore", c.balanceBefore}, {"balanceAfter", c.balanceAfter}});
        j["purchases"] = std::move(list);
    }
    return engine::AtomicFile::Write(FilePath().parent_path() / CoinsFileName, j.dump() + "\n");
}

// Called before the new balance is set, so the file written here still carries the old balance
// next to the credit. A credit with the same transaction id is replaced and moves to the end,
// which leaves one entry per transaction after a retry.
bool CSGameSettings::NotePurchaseCredit(PurchaseCredit credit) {
    std::erase_if(purchaseCredits_, [&](const PurchaseCredit& c) { return c.transactionId == credit.transactionId; });
    purchaseCredits_.push_back(std::move(credit));
    // The oldest credits stand at the front. With 65 entries, end minus 64 is the second one, so
    // just the first is erased.
    if (purchaseCredits_.size() > kMaxPurchaseCredits)
        purchaseCredits_.erase(purchaseCredits_.begin(), purchaseCredits_.end() - static_cast<std::ptrdiff_t>(kMaxPurchaseCredits));
    return WriteCoinsFile();
}

// The pointer leads into the vector and is good only until the next credit is noted or the coins
// are loaded again.
const CSGameSettings::PurchaseCredit* CSGameSettings::FindPurchaseCredit(const std::string& transactionId) const {
    for (const PurchaseCredit& c : purchaseCredits_)
        if (c.transactionId == transactionId) return &c;
    return nullptr;
}

void CSGameSettings::LoadExactCoins() {
    // The fallback is set first: a missing file, a parse error or a balance that disagrees leaves
    // the record's own value in place.
    exactCoins_ = data.coins;
    purchaseCredits_.clear();
    const std::optional<std::string> text = engine::AtomicFile::Read(FilePath().parent_path() / CoinsFileName);
    if (!text) return;
    try {
        const nlohmann::json j = nlohmann::json::parse(*text);
        // Credits stand whatever the balance beside them says: each is decided by the record.
        if (j.contains("purchases"))
            for (const nlohmann::json& c : j.at("purchases")) {
                // A missing field throws and ends the whole read. Credits read before it stay, and
                // the balance stays at the record's value.
                PurchaseCredit credit{c.at("transactionId").get<std::string>(), c.at("balanceBefore").get<double>(),
                                      c.at("balanceAfter").get<double>()};
                if (!credit.transactionId.empty()) purchaseCredits_.push_back(std::move(credit));
            }
        const double exact = j.at("coins").get<double>();
        // An exact 16777217 rounds to the float 16777216, so a record holding 16777216 confirms it
        // and the extra coin is kept. A record holding 500 does not, and 500 is taken.
        if (std::isfinite(exact) && static_cast<float>(exact) == data.coins) {
            exactCoins_ = exact;
        } else {
            engine::Debug::Log("Coins: the saved record was changed elsewhere; its balance is taken");
        }
    } catch (const std::exception&) {
        engine::Debug::LogWarning(std::string("Coins: ") + CoinsFileName + " is unreadable; the saved record's balance is taken");
    }
}

void CSGameSettings::Load() {
    CSSaveFile::LoadResult result = file().Load();
    switch (result.status) {
        case CSSaveFile::LoadStatus::Loaded:
            data = std::move(result.data);
            engine::AudioListener::set_volume(data.volume);
            LoadExactCoins();
            break;
        case CSSaveFile::LoadStatus::Missing:
            Reset();
            break;
        case CSSaveFile::LoadStatus::SetAside:
            // The unreadable file was kept under another name; play on from a fresh record.
            data = CSGameData();
            exactCoins_ = data.coins;
            Save();
            break;
        case CSSaveFile::LoadStatus::Unreadable:
            // Kept untouched; the fresh record plays on in memory only.
            data = CSGameData();
            exactCoins_ = data.coins;
            break;
    }
}

// Load also comes here when there is no save file yet; the Save at the end then creates it.
void CSGameSettings::Reset() {
    Delete();
    data = CSGameData();
    exactCoins_ = data.coins;
    Save();
}

void CSGameSettings::Delete() { file().Delete(); }

// A timer already stored under the same key is replaced.
void CSGameSettings::AddTimer(const CSTimerData& timer) {
    data.timers.insert_or_assign(timer.key, timer);
    Save();
}

void CSGameSettings::AddTimer(const CSTimerData& timer, const std::function<void()>& alongWith) {
    // The timer goes in before alongWith runs, so that a save made by alongWith already contains
    // it.
    data.timers.insert_or_assign(timer.key, timer);
    const int before = saveCount_;
    if (alongWith) alongWith();
    // The counter rises only on a successful write, so an alongWith that tried to save and failed
    // gets a second attempt here.
    if (saveCount_ == before) Save();
}

void CSGameSettings::RemoveTimer(const std::string& key) {
    if (data.timers.erase(key) > 0) Save();
}

bool CSGameSettings::AvalibleDailyReward() const { return data.AvalibleDailyReward(CSTime::Now()); }

void CSGameSettings::DailyRewardCollected() {
    data.DailyRewardCollected(CSTime::Now());
    Save();
}

std::int32_t CSGameSettings::RewardDay(std::int32_t rewardDayCount) const {
    return data.RewardDay(rewardDayCount, CSTime::Now());
}

void CSGameSettings::set_music(bool value) {
    if (data.music == value) return;
    data.music = value;
    Save();
}
void CSGameSettings::set_sound(bool value) {
    if (data.sound == value) return;
    data.sound = value;
    Save();
}
// Each call counts as one play, whether or not the score is a new best. A new best therefore
// writes the record twice, first for the count and then for the score.
void CSGameSettings::set_highscore(float value) {
    set_playcount(data.playcount + 1);
    if (value > data.highscore) {
        data.highscore = value;
        Save();
    }
}
void CSGameSettings::set_playcount(std::uint32_t value) {
    if (data.playcount == value) return;
    data.playcount = value;
    Save();
}
void CSGameSettings::set_ads(bool value) {
    if (data.ads == value) return;
    data.ads = value;
    Save();
}
void CSGameSettings::set_coins(float value) { set_exactCoins(value); }
// The last test catches a double such as 1e39, which is finite itself but too large for the
// record's float.
void CSGameSettings::set_exactCoins(double value) {
    // The bank never takes a balance that is not a finite amount of 0 or more.
    if (!std::isfinite(value) || value < 0.0 || !std::isfinite(static_cast<float>(value))) {
        engine::Debug::LogError("coin balance " + std::to_string(value) + " refused; the balance stays " + std::to_string(exactCoins()));
        return;
    }
    SetExactCoinsUnsaved(value);
    Save();
}
// Both values change together, so exactCoins() finds them in agreement and returns the double. The
// range is not checked here: the caller must pass a finite amount of 0 or more.
void CSGameSettings::SetExactCoinsUnsaved(double value) {
    exactCoins_ = value;
    data.coins = static_cast<float>(value);
}
void CSGameSettings::set_xp(float value) {
    data.xp = value;
    Save();
}
void CSGameSettings::set_level(std::int32_t value) {
    data.level = value;
    Save();
}
void CSGameSettings::SetExperience(float xp, std::int32_t level) {
    data.xp = xp;
    data.level = level;
    Save();
}
void CSGameSettings::set_selectedTheme(const std::string& value) {
    if (data.selectedTheme == value) return;
    data.selectedTheme = value;
    Save();
}
void CSGameSettings::set_zombielandBetStep(std::int32_t value) {
    data.zombielandBetStep = value;
    Save();
}
void CSGameSettings::set_luckyFarmBetStep(std::int32_t value) {
    data.luckyFarmBetStep = value;
    Save();
}
void CSGameSettings::set_classicSevenBetStep(std::int32_t value) {
    data.classicSevenBetStep = value;
    Save();
}
// Changes the record; the audio listener takes its volume from it in Load.
void CSGameSettings::set_volume(float value) {
    data.volume = value;
    Save();
}
