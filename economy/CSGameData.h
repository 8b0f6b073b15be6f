#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "economy/CSTime.h"
#include "economy/CSTimerData.h"
#include "platform/engine/DateTime.h"

// Every saved field, in the order the save stream holds them: X(type, name, value of a first
// start, stream kind). The members, the writer, the reader and the comparison all come from this
// one list, so they cannot disagree on the order.
#define CS_GAME_DATA_FIELDS(X)                                                                    \
    X(bool, sound, true, Boolean)                                                                 \
    X(bool, music, true, Boolean)                                                                 \
    X(float, highscore, 0.0f, Single)                                                             \
    X(std::uint32_t, playcount, 0, UInt32)                                                        \
    X(bool, ads, true, Boolean)                                                                   \
    X(float, coins, 2500.0f, Single)                                                              \
    X(engine::DateTime, installDate, CSTime::Now(), DateTime)                                     \
    X(Timers, timers, {}, Timers)                                                                 \
    X(float, xp, 0.0f, Single)                                                                    \
    X(std::int32_t, level, 1, Int32)                                                              \
    /* TotalInstallDays when the daily reward was last collected */                               \
    X(std::int32_t, installDays, -1, Int32)                                                       \
    X(std::string, selectedTheme, {}, String)                                                     \
    X(std::int32_t, zombielandBetStep, 1, Int32)                                                  \
    X(std::int32_t, luckyFarmBetStep, 1, Int32)                                                   \
    X(std::int32_t, classicSevenBetStep, 1, Int32)                                                \
    X(float, volume, 1.0f, Single)

// The most coins one amount from game data may pay (a day's reward, a present, a pack): 2^24,
// the largest whole number a float counts exactly, far above any authored amount.
inline constexpr double kMostCoinsPerAmount = 16777216.0;

// Everything that survives a restart.
class CSGameData {
public:
    using Timers = std::map<std::string, CSTimerData>;

#define CS_GAME_DATA_MEMBER(type, name, initial, kind) type name = initial;
    CS_GAME_DATA_FIELDS(CS_GAME_DATA_MEMBER)
#undef CS_GAME_DATA_MEMBER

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
