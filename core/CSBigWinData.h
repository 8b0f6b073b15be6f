#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// One step of the big-win celebration: a win of at least `multiple` times the total bet plays
// it, its amount counting up over `seconds`.
struct CSBigWinTier {
    std::string name;  // "BIG", "MEGA" or "EPIC": picks the title art and the sound
    float multiple = 0.0f;
    float seconds = 0.0f;
};

// The sound of a paying spin below a celebration: from `multiple` times the total bet up.
struct CSWinSound {
    std::string sound;  // "Win_1" (small), "Win_2" (medium) or "Win_3" (large)
    float multiple = 0.0f;
};

// The celebration steps of every machine (assets/big_wins.json), lowest first. Loading refuses
// anything the celebration cannot use, with a CSMachineDataError naming the file and the field.
struct CSBigWinData {
    static constexpr const char* kTierNames[] = {"BIG", "MEGA", "EPIC"};
    static constexpr float kMinSeconds = 0.5f;
    static constexpr float kMaxSeconds = 30.0f;
    static constexpr float kMaxMultiple = 100000.0f;

    static constexpr const char* kWinSoundNames[] = {"Win_1", "Win_2", "Win_3"};

    std::vector<CSBigWinTier> tiers;
    // Lowest first, the first from 0 bets ("win_sounds"; without it every win sounds "Win_1").
    std::vector<CSWinSound> winSounds{{"Win_1", 0.0f}};

    // The highest step the win reaches at this total bet, or nullptr (no bet, or below the first).
    const CSBigWinTier* TierFor(float win, float totalBet) const;
    // The sound of a paying spin of `win` at this total bet: the highest step it reaches.
    const std::string& WinSoundFor(float win, float totalBet) const;

    static CSBigWinData Load(const std::filesystem::path& file);
    static CSBigWinData Parse(std::string_view json, const std::string& fileName);
    static std::filesystem::path PathFor(const std::filesystem::path& assetsDir);
};
