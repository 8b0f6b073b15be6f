#pragma once
#include <array>
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/CSAnimationData.h"
#include "minigames/CSZLBGRewardTypes.h"

// Malformed grave data: names the file and the field ("hands[1].rewards[2]") at fault.
class CSZLBGDataError : public std::runtime_error {
public:
    CSZLBGDataError(const std::string& file, const std::string& field, const std::string& problem);
};

// The authored grave game (assets/machines/Zombieland/graves/graves.json): the zombie hand
// templates, each with its frames and reward templates, and the graves with the hands each can
// raise. A grave raises one of its hands with equal chance, the hand one of its rewards with
// equal chance; a reward listed twice in a hand is twice as likely.
struct CSZLBGData {
    // The most picks a game grants (five scatters or more); there must be a grave for each.
    static constexpr std::size_t kMostPicks = 5;

    struct Hand {
        std::string name;
        CSAnimationData animationData;
        std::vector<CSZLBGRewardTypes> rewards;
    };
    std::vector<Hand> hands;
    // Per grave, left to right and top to bottom: indices into `hands`.
    std::vector<std::vector<std::size_t>> graves;

    // The chance of each reward type (indexed by its value) when `grave` is opened.
    std::array<double, 8> RewardOdds(std::size_t grave) const;

    static CSZLBGData Load(const std::filesystem::path& file);
    static CSZLBGData Parse(std::string_view json, const std::string& fileName);
    // machines/Zombieland/graves/graves.json under the given assets folder.
    static std::filesystem::path PathFor(const std::filesystem::path& assetsDir);
};
