#include "economy/CSGameData.h"

#include <cmath>
#include <stdexcept>

#include "economy/CSSaveFormat.h"
#include "platform/storage/NrbfReader.h"
#include "platform/storage/NrbfWriter.h"

namespace nrbf = engine::nrbf;

namespace {

using nrbf::MemberType;
using nrbf::PrimitiveType;

const std::shared_ptr<const nrbf::ClassInfo>& GameDataClass() {
    static const auto info = std::make_shared<const nrbf::ClassInfo>(nrbf::ClassInfo{
        cs_save_format::kGameData,
        cs_save_format::kLibrary,
        {"sound", "music", "highscore", "playcount", "ads", "coins", "installDate", "timers", "xp", "level",
         "installDays", "selectedTheme", "zombielandBetStep", "luckyFarmBetStep", "classicSevenBetStep", "volume"},
        std::vector<MemberType>{
            MemberType::Of(PrimitiveType::Boolean), MemberType::Of(PrimitiveType::Boolean),
            MemberType::Of(PrimitiveType::Single), MemberType::Of(PrimitiveType::UInt32),
            MemberType::Of(PrimitiveType::Boolean), MemberType::Of(PrimitiveType::Single),
            MemberType::Of(PrimitiveType::DateTime), MemberType::SystemClass(cs_save_format::kTimers),
            MemberType::Of(PrimitiveType::Single), MemberType::Of(PrimitiveType::Int32),
            MemberType::Of(PrimitiveType::Int32), MemberType::String(),
            MemberType::Of(PrimitiveType::Int32), MemberType::Of(PrimitiveType::Int32),
            MemberType::Of(PrimitiveType::Int32), MemberType::Of(PrimitiveType::Single)}});
    return info;
}

// The runtime's generic map: an empty one has no "KeyValuePairs" member at all.
std::shared_ptr<const nrbf::ClassInfo> TimersClass(bool withPairs) {
    nrbf::ClassInfo info{cs_save_format::kTimers,
                         std::nullopt,
                         {"Version", "Comparer", "HashSize"},
                         std::vector<MemberType>{MemberType::Of(PrimitiveType::Int32),
                                                 MemberType::SystemClass(cs_save_format::kComparer),
                                                 MemberType::Of(PrimitiveType::Int32)}};
    if (withPairs) {
        info.memberNames.push_back("KeyValuePairs");
        info.memberTypes->push_back(MemberType::SystemClass(cs_save_format::kPair + "[]"));
    }
    return std::make_shared<const nrbf::ClassInfo>(std::move(info));
}

const std::shared_ptr<const nrbf::ClassInfo>& PairClass() {
    static const auto info = std::make_shared<const nrbf::ClassInfo>(nrbf::ClassInfo{
        cs_save_format::kPair,
        std::nullopt,
        {"key", "value"},
        std::vector<MemberType>{MemberType::String(),
                                MemberType::Class(cs_save_format::kTimerData, cs_save_format::kLibrary)}});
    return info;
}

// A bucket count the runtime accepts for `count` entries: any prime not below it.
std::int32_t HashSize(std::size_t count) {
    std::size_t n = count < 3 ? 3 : count | 1;
    for (;; n += 2) {
        bool prime = true;
        for (std::size_t d = 3; d * d <= n; d += 2) {
            if (n % d == 0) {
                prime = false;
                break;
            }
        }
        if (prime) return static_cast<std::int32_t>(n);
    }
}

template <typename F>
auto Field(const char* name, F&& read) {
    try {
        return read();
    } catch (const nrbf::Error& e) {
        throw nrbf::Error(std::string("CSGameData.") + name + ": " + e.what());
    }
}

// A float the game counts with: infinities and NaN make the record unreadable.
float Finite(float v) {
    if (!std::isfinite(v)) throw nrbf::Error("not a finite number");
    return v;
}

bool IsClass(const nrbf::Object* o) { return o && o->kind == nrbf::ObjectKind::Class; }

std::map<std::string, CSTimerData> ReadTimers(const nrbf::Value& v) {
    std::map<std::string, CSTimerData> timers;
    if (v.IsNull()) return timers;
    const nrbf::Object* map = v.object();
    if (!IsClass(map)) throw nrbf::Error("not a map");
    const nrbf::Value* pairs = map->Member("KeyValuePairs");
    if (!pairs || pairs->IsNull()) return timers;
    const nrbf::Object* array = pairs->object();
    if (!array || array->kind != nrbf::ObjectKind::Array) throw nrbf::Error("KeyValuePairs is not an array");
    for (const nrbf::Value& element : array->elements) {
        const nrbf::Object* pair = element.object();
        if (!IsClass(pair)) throw nrbf::Error("an entry is not a key/value pair");
        const nrbf::Value& key = pair->RequireMember("key");
        if (!key.object() || key.object()->kind != nrbf::ObjectKind::String) {
            throw nrbf::Error("an entry's key is not a string");
        }
        CSTimerData timer = CSTimerData::FromNrbf(pair->RequireMember("value").object());
        if (!timers.emplace(key.object()->text, std::move(timer)).second) {
            throw nrbf::Error("the key \"" + key.object()->text + "\" appears twice");
        }
    }
    return timers;
}

}  // namespace

std::int32_t CSGameData::TotalInstallDays(engine::DateTime now) const {
    return (now - installDate).Days();
}

bool CSGameData::AvalibleDailyReward(engine::DateTime now) const {
    return installDays < TotalInstallDays(now);
}

void CSGameData::DailyRewardCollected(engine::DateTime now) {
    installDays = TotalInstallDays(now);
}

std::int32_t CSGameData::RewardDay(std::int32_t rewardDayCount, engine::DateTime now) const {
    if (rewardDayCount == 0) throw std::invalid_argument("RewardDay needs a non-zero reward count");
    return TotalInstallDays(now) % rewardDayCount;
}

std::string CSGameData::ToNrbf() const {
    nrbf::Graph graph;
    nrbf::Object& root = graph.AddClass(GameDataClass());
    auto& m = root.members;
    m[0] = nrbf::Primitive::Boolean(sound);
    m[1] = nrbf::Primitive::Boolean(music);
    m[2] = nrbf::Primitive::Single(highscore);
    m[3] = nrbf::Primitive::UInt32(playcount);
    m[4] = nrbf::Primitive::Boolean(ads);
    m[5] = nrbf::Primitive::Single(coins);
    m[6] = nrbf::Primitive::DateTimeBits(installDate.ToBinaryRaw());

    nrbf::Object& map = graph.AddClass(TimersClass(!timers.empty()));
    map.members[0] = nrbf::Primitive::Int32(static_cast<std::int32_t>(timers.size()));
    map.members[1] = &graph.AddClass(std::make_shared<const nrbf::ClassInfo>(nrbf::ClassInfo{
        cs_save_format::kComparer, std::nullopt, {}, std::vector<MemberType>{}}));
    map.members[2] = nrbf::Primitive::Int32(timers.empty() ? 0 : HashSize(timers.size()));
    if (!timers.empty()) {
        nrbf::Object& pairs = graph.AddArray(MemberType::SystemClass(cs_save_format::kPair), timers.size());
        std::size_t i = 0;
        for (const auto& [key, timer] : timers) {
            nrbf::Object& pair = graph.AddClass(PairClass(), /*valueType=*/true);
            const nrbf::Object& keyString = graph.AddString(key);
            pair.members[0] = &keyString;
            pair.members[1] = &timer.ToNrbf(graph, &keyString);
            pairs.elements[i++] = &pair;
        }
        map.members[3] = &pairs;
    }
    m[7] = &map;
    m[8] = nrbf::Primitive::Single(xp);
    m[9] = nrbf::Primitive::Int32(level);
    m[10] = nrbf::Primitive::Int32(installDays);
    m[11] = &graph.AddString(selectedTheme);
    m[12] = nrbf::Primitive::Int32(zombielandBetStep);
    m[13] = nrbf::Primitive::Int32(luckyFarmBetStep);
    m[14] = nrbf::Primitive::Int32(classicSevenBetStep);
    m[15] = nrbf::Primitive::Single(volume);
    return nrbf::Write(root);
}

CSGameData CSGameData::FromNrbf(std::string_view bytes) {
    // A record holds a few dozen timers at most; a tighter element bound keeps what a
    // damaged file can make the reader allocate small.
    nrbf::ReadLimits limits;
    limits.maxElements = std::size_t{1} << 16;
    const nrbf::Graph graph = nrbf::Read(bytes, limits);
    const nrbf::Object* root = graph.root();
    if (!IsClass(root) || root->info->name != cs_save_format::kGameData) {
        const std::string what = !root ? "nothing"
                                 : root->kind == nrbf::ObjectKind::Class ? "a " + root->info->name
                                 : root->kind == nrbf::ObjectKind::String ? std::string("a string")
                                                                          : std::string("an array");
        throw nrbf::Error("the saved root object is " + what + ", not a CSGameData");
    }
    const nrbf::Object& o = *root;
    CSGameData d;
    d.sound = Field("sound", [&] { return o.RequirePrimitive("sound").AsBoolean(); });
    d.music = Field("music", [&] { return o.RequirePrimitive("music").AsBoolean(); });
    d.highscore = Field("highscore", [&] { return Finite(o.RequirePrimitive("highscore").AsSingle()); });
    d.playcount = Field("playcount", [&] { return o.RequirePrimitive("playcount").AsUInt32(); });
    d.ads = Field("ads", [&] { return o.RequirePrimitive("ads").AsBoolean(); });
    d.coins = Field("coins", [&] { return Finite(o.RequirePrimitive("coins").AsSingle()); });
    d.installDate = Field("installDate", [&] {
        try {
            return engine::DateTime::FromBinaryRaw(o.RequirePrimitive("installDate").AsDateTimeBits());
        } catch (const std::out_of_range&) {
            throw nrbf::Error("date out of range");
        }
    });
    d.timers = Field("timers", [&] { return ReadTimers(o.RequireMember("timers")); });
    d.xp = Field("xp", [&] { return Finite(o.RequirePrimitive("xp").AsSingle()); });
    d.level = Field("level", [&] { return o.RequirePrimitive("level").AsInt32(); });
    d.installDays = Field("installDays", [&] { return o.RequirePrimitive("installDays").AsInt32(); });
    d.selectedTheme = Field("selectedTheme", [&] {
        const nrbf::Value& v = o.RequireMember("selectedTheme");
        if (v.IsNull()) return std::string();
        if (!v.object() || v.object()->kind != nrbf::ObjectKind::String) throw nrbf::Error("not a string");
        return v.object()->text;
    });
    d.zombielandBetStep = Field("zombielandBetStep", [&] { return o.RequirePrimitive("zombielandBetStep").AsInt32(); });
    d.luckyFarmBetStep = Field("luckyFarmBetStep", [&] { return o.RequirePrimitive("luckyFarmBetStep").AsInt32(); });
    d.classicSevenBetStep =
        Field("classicSevenBetStep", [&] { return o.RequirePrimitive("classicSevenBetStep").AsInt32(); });
    d.volume = Field("volume", [&] { return Finite(o.RequirePrimitive("volume").AsSingle()); });
    return d;
}

bool CSGameData::operator==(const CSGameData& o) const {
    return sound == o.sound && music == o.music && highscore == o.highscore && playcount == o.playcount &&
           ads == o.ads && coins == o.coins && installDate.Ticks() == o.installDate.Ticks() &&
           installDate.Kind() == o.installDate.Kind() && timers == o.timers && xp == o.xp && level == o.level &&
           installDays == o.installDays && selectedTheme == o.selectedTheme &&
           zombielandBetStep == o.zombielandBetStep && luckyFarmBetStep == o.luckyFarmBetStep &&
           classicSevenBetStep == o.classicSevenBetStep && volume == o.volume;
}
