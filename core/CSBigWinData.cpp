/*
 * Turns the big-win JSON into checked tiers and sound steps, then answers which of them a win
 * reaches. Load reads the file and passes its text to Parse, which stores a value after its checks
 * pass and otherwise throws CSMachineDataError. A parsed object therefore has its tiers and sounds
 * in rising order of multiple. TierFor and WinSoundFor depend on that order: they walk from the
 * lowest step and keep the last one reached.
 */
#include "core/CSBigWinData.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/CSMachineData.h"

using nlohmann::json;

// With multiples 10, 25 and 50 and a bet of 20, a win of 600 passes 200 and 500 but not 1000, so
// the second tier is returned. The pointer aims into tiers and is valid while that vector stays
// unchanged.
const CSBigWinTier* CSBigWinData::TierFor(float win, float totalBet) const {
    // The negated comparison also turns away a NaN bet, which `totalBet <= 0` would let through.
    if (!(totalBet > 0.0f) || !std::isfinite(win)) return nullptr;
    const CSBigWinTier* reached = nullptr;
    // In double: 10 x a bet of 0.1-ish steps must not miss a win of exactly ten bets.
    for (const CSBigWinTier& tier : tiers)
        if (static_cast<double>(win) >= static_cast<double>(tier.multiple) * static_cast<double>(totalBet)) reached = &tier;
    return reached;
}

const std::string& CSBigWinData::WinSoundFor(float win, float totalBet) const {
    // Needs a non-empty winSounds: the default member has one step and Parse refuses an empty
    // list. This first step is also the answer for a zero bet or a non-finite win.
    const CSWinSound* reached = &winSounds.front();
    if (totalBet > 0.0f && std::isfinite(win))
        for (const CSWinSound& step : winSounds)
            if (static_cast<double>(win) >= static_cast<double>(step.multiple) * static_cast<double>(totalBet)) reached = &step;
    return reached->sound;
}

CSBigWinData CSBigWinData::Parse(std::string_view text, const std::string& fileName) {
    // Builds the exception without throwing it; the `throw` stays at each place of use.
    const auto fail = [&](const std::string& field, const std::string& problem) {
        return CSMachineDataError(fileName, field, problem);
    };
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        throw fail("", std::string("not valid JSON: ") + e.what());
    }
    if (!doc.is_object() || !doc.contains("tiers")) throw fail("tiers", "missing");
    const json& list = doc["tiers"];
    // The exact count also keeps kTierNames[i] in range in the loop below.
    if (!list.is_array() || list.size() != std::size(kTierNames))
        throw fail("tiers", "must be a list of " + std::to_string(std::size(kTierNames)) + " tiers (BIG, MEGA, EPIC)");
    CSBigWinData data;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = "tiers[" + std::to_string(i) + "]";
        const json& item = list[i];
        if (!item.is_object()) throw fail(at, "must be an object");
        CSBigWinTier tier;
        if (!item.contains("name") || !item["name"].is_string()) throw fail(at + ".name", "must be a text");
        tier.name = item["name"].get<std::string>();
        if (tier.name != kTierNames[i]) throw fail(at + ".name", std::string("must be \"") + kTierNames[i] + "\"");
        const auto number = [&](const char* key, double min, double max) {
            const std::string field = at + "." + key;
            if (!item.contains(key) || !item[key].is_number()) throw fail(field, "must be a number");
            const double v = item[key].get<double>();
            // Checked as a double, before the narrowing to float. A NaN would pass both range
            // comparisons, so it needs the separate test.
            if (!std::isfinite(v) || v < min || v > max) {
                std::ostringstream range;
                range << "must be from " << min << " to " << max;
                throw fail(field, range.str());
            }
            return static_cast<float>(v);
        };
        tier.multiple = number("multiple", 1.0, kMaxMultiple);
        tier.seconds = number("seconds", kMinSeconds, kMaxSeconds);
        // Compares the stored floats and refuses equality, so multiples of 10 and 10 fail.
        if (!data.tiers.empty() && tier.multiple <= data.tiers.back().multiple)
            throw fail(at + ".multiple", "must be above the tier before it");
        data.tiers.push_back(std::move(tier));
    }
    if (doc.contains("win_sounds")) {
        const json& sounds = doc["win_sounds"];
        if (!sounds.is_array() || sounds.empty() || sounds.size() > std::size(kWinSoundNames))
            throw fail("win_sounds", "must be a list of 1 to " + std::to_string(std::size(kWinSoundNames)) + " steps");
        // Removes the built-in step so that the file's list replaces it. The list is now empty,
        // which is why the check for step 0 below must not reach back().
        data.winSounds.clear();
        for (std::size_t i = 0; i < sounds.size(); ++i) {
            const std::string at = "win_sounds[" + std::to_string(i) + "]";
            const json& item = sounds[i];
            if (!item.is_object()) throw fail(at, "must be an object");
            // Names are tied to positions, so a shorter list is a prefix: two steps must be Win_1
            // and then Win_2.
            if (!item.contains("sound") || !item["sound"].is_string() || item["sound"] != kWinSoundNames[i])
                throw fail(at + ".sound", std::string("must be \"") + kWinSoundNames[i] + "\"");
            if (!item.contains("multiple") || !item["multiple"].is_number()) throw fail(at + ".multiple", "must be a number");
            const double v = item["multiple"].get<double>();
            const double below = data.tiers.front().multiple;
            // With a first tier at 10, steps of 0, 2 and 5 pass, while 0, 5, 5 and 0, 2, 10 are
            // refused.
            if (i == 0 ? v != 0.0 : !(v > data.winSounds.back().multiple && v < below))
                throw fail(at + ".multiple", i == 0 ? "must be 0 (every paying spin sounds)"
                                                    : "must be above the step before it and below the first tier");
            data.winSounds.push_back({item["sound"].get<std::string>(), static_cast<float>(v)});
        }
    }
    return data;
}

CSBigWinData CSBigWinData::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw CSMachineDataError(file.string(), "", "cannot be read");
    // The extra parentheses stop this from being read as a function declaration. An empty file
    // gives empty text, which Parse reports as invalid JSON.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Parse(text, file.string());
}

std::filesystem::path CSBigWinData::PathFor(const std::filesystem::path& assetsDir) {
    return assetsDir / "big_wins.json";
}
