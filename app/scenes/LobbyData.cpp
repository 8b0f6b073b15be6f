/*
 * Turns the lobby's JSON file into a filled LobbyData, or throws LobbyDataError at the first
 * problem. Load reads the text under a size cap, parses it, then takes the fields one at a time
 * through small local checkers that share the file name for their messages. The object is returned
 * only after the last check, so a caller never receives a half-filled one.
 */
#include "app/scenes/LobbyData.h"

#include <cstdint>
#include <sstream>

#include <nlohmann/json.hpp>

#include "economy/CSGameData.h"
#include "platform/storage/AtomicFile.h"

namespace app {
namespace {

// A spin turns at most this often and lasts at most this long.
constexpr std::int64_t kMostWheelTurns = 100;
constexpr double kMostWheelSeconds = 60.0;

}  // namespace

LobbyData LobbyData::Load(const std::filesystem::path& file) {
    using nlohmann::json;
    // Always throws, so the lines after a failed check can rely on what was checked, as the use of
    // *text does. An empty field name leaves out the quoted part, for problems of the whole file.
    auto fail = [&](const std::string& field, const std::string& problem) {
        throw LobbyDataError(file.string() + ": " + (field.empty() ? "" : "\"" + field + "\" ") + problem);
    };
    int error = 0;
    const auto text = engine::AtomicFile::Read(file, &error, engine::AtomicFile::GameDataMaxBytes);
    if (!text) fail("", engine::AtomicFile::Problem(error, engine::AtomicFile::GameDataMaxBytes));
    json doc;
    try {
        doc = json::parse(*text);
    } catch (const json::exception& e) {
        fail("", std::string("is not valid JSON: ") + e.what());
    }
    // Returns a reference into doc, not a copy. A parent that is not an object counts as a missing
    // key: "wheel": 5 is reported as "wheel.rotate" is missing.
    auto need = [&](const json& parent, const char* key, const std::string& path) -> const json& {
        if (!parent.is_object() || !parent.contains(key)) fail(path, "is missing");
        return parent.at(key);
    };
    // Above 0 and at most `most` (1e308 would make an infinite balance).
    auto positive = [&](const json& v, const std::string& path, double most) {
        if (!v.is_number() || !(v.get<double>() > 0.0) || !(v.get<double>() <= most)) {
            std::ostringstream limit;
            limit << most;
            fail(path, "must be a number above 0 and at most " + limit.str());
        }
        return v.get<float>();
    };

    LobbyData data;
    const json& days = need(doc, "dailyRewards", "dailyRewards");
    if (!days.is_array() || days.empty()) fail("dailyRewards", "must be a list of coin amounts");
    for (std::size_t i = 0; i < days.size(); ++i)
        data.dailyRewards.push_back(positive(days[i], "dailyRewards[" + std::to_string(i) + "]", kMostCoinsPerAmount));
    data.presentCoins = positive(need(doc, "presentCoins", "presentCoins"), "presentCoins", kMostCoinsPerAmount);
    const json& wheel = need(doc, "wheel", "wheel");
    const json& rotate = need(wheel, "rotate", "wheel.rotate");
    // 3.0 is refused because it parses as a floating-point number. The range is checked in 64 bits
    // before the value is narrowed to int.
    if (!rotate.is_number_integer() || rotate.get<std::int64_t>() < 0 || rotate.get<std::int64_t>() > kMostWheelTurns)
        fail("wheel.rotate", "must be a whole number of turns from 0 to " + std::to_string(kMostWheelTurns));
    data.wheelRotate = rotate.get<int>();
    data.wheelDuration = positive(need(wheel, "duration", "wheel.duration"), "wheel.duration", kMostWheelSeconds);
    const json& markers = need(wheel, "days", "wheel.days");
    if (!markers.is_array() || markers.empty()) fail("wheel.days", "must be a list of day labels");
    for (std::size_t i = 0; i < markers.size(); ++i) {
        if (!markers[i].is_string()) fail("wheel.days[" + std::to_string(i) + "]", "must be a text");
        data.wheelDays.push_back(markers[i].get<std::string>());
    }
    return data;
}

}  // namespace app
