#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

// A lobby data file that cannot be used; the message names the file and the field.
class LobbyDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The lobby's authored values (assets/lobby/lobby.json): the day tiles' coins in day order,
// the present's coins, and the bonus wheel's turns, spin time and day markers.
struct LobbyData {
    std::vector<float> dailyRewards;
    float presentCoins = 0.0f;
    int wheelRotate = 0;
    float wheelDuration = 0.0f;
    std::vector<std::string> wheelDays;

    // Throws LobbyDataError for a missing, unreadable or malformed file.
    static LobbyData Load(const std::filesystem::path& file);
};

}  // namespace app
