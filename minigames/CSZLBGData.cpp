/*
 * Loads the grave bonus's table from JSON and checks it strictly. Hands are read first, because
 * graves refer to them by name and are stored as lists of indices into the finished hands. The
 * first problem found throws a CSZLBGDataError naming the file, the field and the fault, so a
 * caller gets a complete table or none. RewardOdds then works out the chances from those index
 * lists.
 */
#include "minigames/CSZLBGData.h"

#include <initializer_list>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/storage/AtomicFile.h"

namespace {

using nlohmann::json;

// Carries the file name for error messages. Callers build the field path on the way down, such as
// hands[2].animationData.frames[0], and most checks return the value they accept so that they can
// be nested.
struct Reader {
    std::string file;

    [[noreturn]] void Fail(const std::string& field, const std::string& problem) const {
        throw CSZLBGDataError(file, field, problem);
    }

    // Refuses fields outside the list, so a misspelt name is reported instead of being ignored. It
    // does not check that the listed ones are present; Member does that for each field as it is
    // read.
    void Object(const json& j, const std::string& field, std::initializer_list<const char*> fields) const {
        if (!j.is_object()) Fail(field, "must be an object");
        for (const auto& item : j.items()) {
            bool known = false;
            for (const char* f : fields) known = known || item.key() == f;
            if (!known) Fail(Key(field, item.key()), "unknown field");
        }
    }
    static std::string Key(const std::string& field, const std::string& key) {
        // The root's path is empty, which gives "hands" and not ".hands".
        return field.empty() ? key : field + "." + key;
    }
    static std::string Index(const std::string& field, std::size_t i) { return field + "[" + std::to_string(i) + "]"; }

    // The reference points into the parsed document, so it is valid only while that document
    // lives.
    const json& Member(const json& j, const std::string& field, const char* key) const {
        if (!j.contains(key)) Fail(Key(field, key), "missing");
        return j.at(key);
    }
    const json& Array(const json& j, const std::string& field, bool nonEmpty) const {
        if (!j.is_array()) Fail(field, "must be an array");
        if (nonEmpty && j.empty()) Fail(field, "must not be empty");
        return j;
    }
    std::string Text(const json& j, const std::string& field) const {
        if (!j.is_string() || j.get<std::string>().empty()) Fail(field, "must be a non-empty text");
        return j.get<std::string>();
    }
    float Seconds(const json& j, const std::string& field) const {
        // Whole numbers pass as well: 2 becomes 2.0f, while -0.5 or the text "2" is refused.
        if (!j.is_number() || j.get<double>() < 0.0) Fail(field, "must be a number of seconds, 0 or more");
        return j.get<float>();
    }

    // All three fields are required, with at least one frame. Frames are kept as names; nothing
    // here looks for the pictures behind them.
    CSAnimationData Animation(const json& j, const std::string& field) const {
        Object(j, field, {"frames", "duration", "delay"});
        CSAnimationData a;
        const std::string framesField = Key(field, "frames");
        const json& frames = Array(Member(j, field, "frames"), framesField, true);
        for (std::size_t i = 0; i < frames.size(); ++i) a.frames.push_back(Text(frames[i], Index(framesField, i)));
        a.duration = Seconds(Member(j, field, "duration"), Key(field, "duration"));
        a.delay = Seconds(Member(j, field, "delay"), Key(field, "delay"));
        return a;
    }
};

}  // namespace

CSZLBGDataError::CSZLBGDataError(const std::string& file, const std::string& field, const std::string& problem)
    : std::runtime_error(file + ": " + field + ": " + problem) {}

// Gives each hand of the grave an equal share and splits that share equally among the hand's
// rewards. In a grave of four hands, a hand with two rewards adds 1/4/2 = 0.125 to each; if one of
// them is also the sole reward of another hand, it gains 0.25 more and reaches 0.375. The result
// is indexed by the reward's enum value, which must be below 8. An unknown or empty grave gives
// all zeros.
std::array<double, 8> CSZLBGData::RewardOdds(std::size_t grave) const {
    std::array<double, 8> odds{};
    if (grave >= graves.size() || graves[grave].empty()) return odds;
    const auto& list = graves[grave];
    for (std::size_t h : list) {
        const Hand& hand = hands[h];
        for (CSZLBGRewardTypes r : hand.rewards)
            odds[static_cast<std::size_t>(r)] += 1.0 / static_cast<double>(list.size()) / static_cast<double>(hand.rewards.size());
    }
    return odds;
}

CSZLBGData CSZLBGData::Parse(std::string_view text, const std::string& fileName) {
    const Reader r{fileName};
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        r.Fail("(file)", std::string("not valid JSON: ") + e.what());
    }
    r.Object(root, "", {"hands", "graves"});
    CSZLBGData data;

    const json& hands = r.Array(r.Member(root, "", "hands"), "hands", true);
    std::set<std::string> names;
    for (std::size_t i = 0; i < hands.size(); ++i) {
        const std::string field = Reader::Index("hands", i);
        r.Object(hands[i], field, {"name", "animationData", "rewards"});
        Hand hand;
        hand.name = r.Text(r.Member(hands[i], field, "name"), Reader::Key(field, "name"));
        // Insert reports false for a name already in the set. Names must be unique because graves
        // find their hands by them.
        if (!names.insert(hand.name).second) r.Fail(Reader::Key(field, "name"), "\"" + hand.name + "\" is named twice");
        hand.animationData = r.Animation(r.Member(hands[i], field, "animationData"), Reader::Key(field, "animationData"));
        const std::string rewardsField = Reader::Key(field, "rewards");
        const json& rewards = r.Array(r.Member(hands[i], field, "rewards"), rewardsField, true);
        for (std::size_t k = 0; k < rewards.size(); ++k) {
            const std::string name = r.Text(rewards[k], Reader::Index(rewardsField, k));
            const auto type = CSZLBGRewardTypesFromName(name);
            // The name must be one that CSZLBGRewardTypesFromName knows. A reward listed twice in
            // a hand is kept twice and so weighs double in RewardOdds.
            if (!type) r.Fail(Reader::Index(rewardsField, k), "unknown reward \"" + name + "\"");
            hand.rewards.push_back(*type);
        }
        data.hands.push_back(std::move(hand));
    }

    const json& graves = r.Array(r.Member(root, "", "graves"), "graves", true);
    if (graves.size() < kMostPicks)
        r.Fail("graves", "a game can grant " + std::to_string(kMostPicks) + " picks, so at least " +
                             std::to_string(kMostPicks) + " graves are needed");
    for (std::size_t i = 0; i < graves.size(); ++i) {
        const std::string field = Reader::Index("graves", i);
        r.Object(graves[i], field, {"hands"});
        const std::string handsField = Reader::Key(field, "hands");
        const json& list = r.Array(r.Member(graves[i], field, "hands"), handsField, true);
        std::vector<std::size_t> indices;
        for (std::size_t k = 0; k < list.size(); ++k) {
            const std::string name = r.Text(list[k], Reader::Index(handsField, k));
            // The list's size marks "not found": with three hands, valid indices are 0 to 2 and 3
            // means no match. The search can run to the end, since unique names allow one match at
            // most.
            std::size_t found = data.hands.size();
            for (std::size_t h = 0; h < data.hands.size(); ++h)
                if (data.hands[h].name == name) found = h;
            if (found == data.hands.size()) r.Fail(Reader::Index(handsField, k), "no hand named \"" + name + "\"");
            // Repeats are kept here too: a hand named twice in a grave takes two shares of its
            // odds.
            indices.push_back(found);
        }
        data.graves.push_back(std::move(indices));
    }
    return data;
}

CSZLBGData CSZLBGData::Load(const std::filesystem::path& file) {
    int error = 0;
    const auto text = engine::AtomicFile::Read(file, &error, engine::AtomicFile::GameDataMaxBytes);
    // A failed read throws the same error type as bad content, with "(file)" in place of a field.
    if (!text) throw CSZLBGDataError(file.string(), "(file)", engine::AtomicFile::Problem(error, engine::AtomicFile::GameDataMaxBytes));
    return Parse(*text, file.string());
}

std::filesystem::path CSZLBGData::PathFor(const std::filesystem::path& assetsDir) {
    return assetsDir / "machines" / "Zombieland" / "graves" / "graves.json";
}
