#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "minigames/CSLFBGRewardTypes.h"

// Malformed mill data: names the file and the field ("rewards[3]") at fault.
class CSLFBGMillDataError : public std::runtime_error {
public:
    CSLFBGMillDataError(const std::string& file, const std::string& field, const std::string& problem);
};

// The authored mill (assets/machines/LuckyFarm/mill/mill.json): the reward slots in rim order
// (counter-clockwise) and the number of arrows around the wheel. Arrow i points at the slot
// 3 i places on from arrow 0's, so the arrows need 3 x (arrows - 1) < slots to point at
// different slots; twelve slots or more give the four arrows of a full game room.
struct CSLFBGMillData {
    static constexpr std::size_t kFewestSlots = 12;
    static constexpr int kMostArrows = 4;

    std::vector<CSLFBGRewardTypes> rewards;
    int arrows = 0;

    static CSLFBGMillData Load(const std::filesystem::path& file);
    static CSLFBGMillData Parse(std::string_view json, const std::string& fileName);
    // machines/LuckyFarm/mill/mill.json under the given assets folder.
    static std::filesystem::path PathFor(const std::filesystem::path& assetsDir);
};
