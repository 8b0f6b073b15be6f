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

// The celebration steps of every machine (assets/big_wins.json), lowest first. Loading refuses
// anything the celebration cannot use, with a CSMachineDataError naming the file and the field.
struct CSBigWinData {
    static constexpr const char* kTierNames[] = {"BIG", "MEGA", "EPIC"};
    static constexpr float kMinSeconds = 0.5f;
    static constexpr float kMaxSeconds = 30.0f;
    static constexpr float kMaxMultiple = 100000.0f;

    std::vector<CSBigWinTier> tiers;

    // The highest step the win reaches at this total bet, or nullptr (no bet, or below the first).
    const CSBigWinTier* TierFor(float win, float totalBet) const;

    static CSBigWinData Load(const std::filesystem::path& file);
    static CSBigWinData Parse(std::string_view json, const std::string& fileName);
    static std::filesystem::path PathFor(const std::filesystem::path& assetsDir);
};
