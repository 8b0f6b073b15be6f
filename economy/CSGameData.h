#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "economy/CSTime.h"
#include "economy/CSTimerData.h"
#include "platform/engine/DateTime.h"

// Everything that survives a restart. Fields are declared in the order the save stream
// holds them; the initialisers are the values of a first start.
class CSGameData {
public:
    bool sound = true;
    bool music = true;
    float highscore = 0.0f;
    std::uint32_t playcount = 0;
    bool ads = true;
    float coins = 2500.0f;
    engine::DateTime installDate = CSTime::Now();
    std::map<std::string, CSTimerData> timers;
    float xp = 0.0f;
    std::int32_t level = 1;
    std::int32_t installDays = -1;  // TotalInstallDays when the daily reward was last collected
    std::string selectedTheme;
    std::int32_t zombielandBetStep = 1;
    std::int32_t luckyFarmBetStep = 1;
    std::int32_t classicSevenBetStep = 1;
    float volume = 1.0f;

    // Whole 24-hour periods since the install moment, truncated toward zero: negative while
    // the clock stands before installDate.
    std::int32_t TotalInstallDays() const { return TotalInstallDays(CSTime::Now()); }
    std::int32_t TotalInstallDays(engine::DateTime now) const;

    // The daily reward is due once a day has begun since the one it was last collected on.
    bool AvalibleDailyReward(engine::DateTime now) const;
    // Marks the reward of the current install day as collected.
    void DailyRewardCollected(engine::DateTime now);
    // TotalInstallDays modulo rewardDayCount, with the sign of TotalInstallDays (negative
    // before the install moment). Throws std::invalid_argument for a count of zero.
    std::int32_t RewardDay(std::int32_t rewardDayCount, engine::DateTime now) const;

    // The record as one save stream, time spans as "System.TimeSpan" class values.
    std::string ToNrbf() const;
    // Reads a save stream whose root is a CSGameData; bytes after the end record are
    // ignored. Throws engine::nrbf::Error for a malformed stream, another root, or a member
    // that is missing or of the wrong type.
    static CSGameData FromNrbf(std::string_view bytes);

    bool operator==(const CSGameData&) const;
};
