/*
 * Turns the mill's JSON file into a reward list and an arrow count, or throws CSLFBGMillDataError
 * at the first thing wrong. Load reads the file and hands its text to Parse, which checks the
 * shape of the document, then the slots, then the arrows, and returns data only when these checks
 * have passed.
 */
#include "minigames/CSLFBGMillData.h"


#include <nlohmann/json.hpp>

#include "platform/storage/AtomicFile.h"

CSLFBGMillDataError::CSLFBGMillDataError(const std::string& file, const std::string& field, const std::string& problem)
    : std::runtime_error(file + ": " + field + ": " + problem) {}

CSLFBGMillData CSLFBGMillData::Parse(std::string_view text, const std::string& fileName) {
    using nlohmann::json;
    // Always throws, so the code after a failed check never runs and later steps can rely on the
    // checks before them.
    const auto fail = [&fileName](const std::string& field, const std::string& problem) {
        throw CSLFBGMillDataError(fileName, field, problem);
    };
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        fail("", std::string("not valid JSON: ") + e.what());
    }
    if (!root.is_object()) fail("", "must be an object");
    // A misspelt key is reported under its own name here, before the search for missing fields.
    for (const auto& item : root.items())
        if (item.key() != "rewards" && item.key() != "arrows") fail(item.key(), "unknown field");

    CSLFBGMillData data;
    if (!root.contains("rewards")) fail("rewards", "missing");
    const json& rewards = root["rewards"];
    if (!rewards.is_array()) fail("rewards", "must be an array of CSLFBGRewardTypes names");
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        const std::string field = "rewards[" + std::to_string(i) + "]";
        if (!rewards[i].is_string()) fail(field, "must be a CSLFBGRewardTypes name");
        const auto type = CSLFBGRewardTypeFromName(rewards[i].get<std::string>());
        if (!type) fail(field, "no reward named \"" + rewards[i].get<std::string>() + "\"");
        data.rewards.push_back(*type);
    }
    if (data.rewards.size() < kFewestSlots)
        fail("rewards", "needs at least " + std::to_string(kFewestSlots) + " slots, has " + std::to_string(data.rewards.size()));

    if (!root.contains("arrows")) fail("arrows", "missing");
    const json& arrows = root["arrows"];
    // The type test comes first because get throws the library's own exception on a value that is
    // not a number, such as a string. 4.0 is refused too, as the parser stores it as a
    // floating-point number.
    if (!arrows.is_number_integer() || arrows.get<int>() < 1 || arrows.get<int>() > kMostArrows)
        fail("arrows", "must be a whole number from 1 to " + std::to_string(kMostArrows));
    data.arrows = arrows.get<int>();
    return data;
}

CSLFBGMillData CSLFBGMillData::Load(const std::filesystem::path& file) {
    int error = 0;
    const auto text = engine::AtomicFile::Read(file, &error, engine::AtomicFile::GameDataMaxBytes);
    if (!text) throw CSLFBGMillDataError(file.string(), "", engine::AtomicFile::Problem(error, engine::AtomicFile::GameDataMaxBytes));
    return Parse(*text, file.string());
}

std::filesystem::path CSLFBGMillData::PathFor(const std::filesystem::path& assetsDir) {
    return assetsDir / "machines" / "LuckyFarm" / "mill" / "mill.json";
}
