/*
 * Turns the saved record into an NRBF stream and back, and does the day arithmetic behind the
 * daily reward. The field list is expanded here for the class description, the writer, the reader
 * and the comparison, and a field's kind picks the codec struct that handles it, so a new kind
 * needs Type, Write, Read and Equal. Writing fills members by position, while reading looks them
 * up by name. A failed read throws with the field's name in front, and only an unusable timer is
 * dropped instead.
 */
#include "economy/CSGameData.h"

#include <cmath>
#include <optional>
#include <stdexcept>

#include "economy/CSSaveFormat.h"
#include "platform/engine/Log.h"
#include "platform/storage/NrbfReader.h"
#include "platform/storage/NrbfWriter.h"

namespace nrbf = engine::nrbf;

namespace {

using nrbf::MemberType;
using nrbf::PrimitiveType;

// The runtime's generic map: an empty one has no "KeyValuePairs" member at all.
std::shared_ptr<const nrbf::ClassInfo> TimersClass(bool withPairs) {
    // Timers::Write fills the members by index, so this order must stay in step with it.
    nrbf::ClassInfo info{cs_save_format::kTimers,
                         std::nullopt,
                         {"Version", "Comparer", "HashSize"},
                         std::vector<MemberType>{MemberType::Of(PrimitiveType::Int32),
                                                 MemberType::SystemClass(cs_save_format::kComparer),
                                                 MemberType::Of(PrimitiveType::Int32)}};
    // Names and types are parallel lists and have to grow together.
    if (withPairs) {
        info.memberNames.push_back("KeyValuePairs");
        info.memberTypes->push_back(MemberType::SystemClass(cs_save_format::kPair + "[]"));
    }
    return std::make_shared<const nrbf::ClassInfo>(std::move(info));
}

const std::shared_ptr<const nrbf::ClassInfo>& PairClass() {
    // Built on first use and shared by every pair written afterwards.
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
    // Setting the low bit makes the start odd, so steps of 2 skip even numbers and odd divisors
    // are enough. For 8 entries the search starts at 9, which 3 divides, and returns 11; 0 to 3
    // entries give 3.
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

// Runs one field's read and puts the field's name before its error, as in "CSGameData.xp: not a
// finite number". Only nrbf::Error is caught, so a codec has to turn other exceptions into it to
// get the prefix.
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

// Accepts null, so callers can pass the result of object() or root() unchecked.
bool IsClass(const nrbf::Object* o) { return o && o->kind == nrbf::ObjectKind::Class; }

// A null map, or one without pairs, reads as no timers. A malformed structure throws and fails the
// whole record, and the map's other members, such as HashSize, are not looked at.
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
        const std::string& name = key.object()->text;
        std::optional<CSTimerData> timer;
        try {
            timer = CSTimerData::FromNrbf(pair->RequireMember("value").object());
        } catch (const CSTimerData::Unusable& e) {
            // One timer that cannot run costs that timer only: its reward is simply ready.
            engine::Debug::LogWarning("settings.dat: dropped the timer \"" + name + "\": " + e.what());
            continue;
        }
        // emplace keeps the first entry and reports the second, so a repeated key fails the read
        // rather than silently choosing one timer.
        if (!timers.emplace(name, std::move(*timer)).second) {
            throw nrbf::Error("the key \"" + name + "\" appears twice");
        }
    }
    return timers;
}

// How each kind of field is declared, written, read and compared in the save stream.
namespace codec {

// Equality for kinds whose == already means the same saved value. A float NaN would make a record
// differ from itself, but Single::Read lets none in.
template <typename T>
struct Plain {
    static bool Equal(const T& a, const T& b) { return a == b; }
};

// Plain values go straight into the member and leave the graph alone; the parameter is there
// because the write macro calls every kind the same way.
struct Boolean : Plain<bool> {
    static MemberType Type() { return MemberType::Of(PrimitiveType::Boolean); }
    static nrbf::Value Write(nrbf::Graph&, bool v) { return nrbf::Primitive::Boolean(v); }
    static bool Read(const nrbf::Object& o, const char* name) { return o.RequirePrimitive(name).AsBoolean(); }
};

// The game counts with these: infinities and NaN make the record unreadable.
struct Single : Plain<float> {
    static MemberType Type() { return MemberType::Of(PrimitiveType::Single); }
    static nrbf::Value Write(nrbf::Graph&, float v) { return nrbf::Primitive::Single(v); }
    static float Read(const nrbf::Object& o, const char* name) { return Finite(o.RequirePrimitive(name).AsSingle()); }
};

struct UInt32 : Plain<std::uint32_t> {
    static MemberType Type() { return MemberType::Of(PrimitiveType::UInt32); }
    static nrbf::Value Write(nrbf::Graph&, std::uint32_t v) { return nrbf::Primitive::UInt32(v); }
    static std::uint32_t Read(const nrbf::Object& o, const char* name) { return o.RequirePrimitive(name).AsUInt32(); }
};

struct Int32 : Plain<std::int32_t> {
    static MemberType Type() { return MemberType::Of(PrimitiveType::Int32); }
    static nrbf::Value Write(nrbf::Graph&, std::int32_t v) { return nrbf::Primitive::Int32(v); }
    static std::int32_t Read(const nrbf::Object& o, const char* name) { return o.RequirePrimitive(name).AsInt32(); }
};

// The raw bits, kind included: two dates are the same only with the same kind too.
struct DateTime {
    static MemberType Type() { return MemberType::Of(PrimitiveType::DateTime); }
    static nrbf::Value Write(nrbf::Graph&, const engine::DateTime& v) {
        return nrbf::Primitive::DateTimeBits(v.ToBinaryRaw());
    }
    static engine::DateTime Read(const nrbf::Object& o, const char* name) {
        try {
            return engine::DateTime::FromBinaryRaw(o.RequirePrimitive(name).AsDateTimeBits());
        } catch (const std::out_of_range&) {
            // Translated so that Field can add the name and callers of FromNrbf meet one error
            // type for a bad date too.
            throw nrbf::Error("date out of range");
        }
    }
    static bool Equal(const engine::DateTime& a, const engine::DateTime& b) {
        return a.Ticks() == b.Ticks() && a.Kind() == b.Kind();
    }
};

// A null or missing text reads as "".
struct String : Plain<std::string> {
    static MemberType Type() { return MemberType::String(); }
    // An empty text is written as an empty string object, not as null.
    static nrbf::Value Write(nrbf::Graph& graph, const std::string& v) { return &graph.AddString(v); }
    static std::string Read(const nrbf::Object& o, const char* name) {
        const nrbf::Value& v = o.RequireMember(name);
        if (v.IsNull()) return std::string();
        if (!v.object() || v.object()->kind != nrbf::ObjectKind::String) throw nrbf::Error("not a string");
        return v.object()->text;
    }
};

struct Timers : Plain<CSGameData::Timers> {
    static MemberType Type() { return MemberType::SystemClass(cs_save_format::kTimers); }
    static nrbf::Value Write(nrbf::Graph& graph, const CSGameData::Timers& timers) {
        // The description has a fourth member only when there are timers, which is what makes
        // members[3] below valid.
        nrbf::Object& map = graph.AddClass(TimersClass(!timers.empty()));
        map.members[0] = nrbf::Primitive::Int32(static_cast<std::int32_t>(timers.size()));
        map.members[1] = &graph.AddClass(std::make_shared<const nrbf::ClassInfo>(nrbf::ClassInfo{
            cs_save_format::kComparer, std::nullopt, {}, std::vector<MemberType>{}}));
        // An empty map states 0 buckets; a single timer already gives 3.
        map.members[2] = nrbf::Primitive::Int32(timers.empty() ? 0 : HashSize(timers.size()));
        if (!timers.empty()) {
            nrbf::Object& pairs = graph.AddArray(MemberType::SystemClass(cs_save_format::kPair), timers.size());
            std::size_t i = 0;
            // std::map iterates in key order, so equal maps write their pairs in the same order.
            for (const auto& [key, timer] : timers) {
                nrbf::Object& pair = graph.AddClass(PairClass(), /*valueType=*/true);
                // One string object serves as the pair's key and is also handed to the timer, so
                // the key is added here only once.
                const nrbf::Object& keyString = graph.AddString(key);
                pair.members[0] = &keyString;
                pair.members[1] = &timer.ToNrbf(graph, &keyString);
                pairs.elements[i++] = &pair;
            }
            map.members[3] = &pairs;
        }
        return &map;
    }
    static CSGameData::Timers Read(const nrbf::Object& o, const char* name) { return ReadTimers(o.RequireMember(name)); }
};

}  // namespace codec

// Names and types come from the same list, so entry i of both describes the same field. The
// description is built once and shared by all writes.
const std::shared_ptr<const nrbf::ClassInfo>& GameDataClass() {
#define CS_GAME_DATA_NAME(type, name, initial, kind) #name,
#define CS_GAME_DATA_TYPE(type, name, initial, kind) codec::kind::Type(),
    static const auto info = std::make_shared<const nrbf::ClassInfo>(
        nrbf::ClassInfo{cs_save_format::kGameData, cs_save_format::kLibrary, {CS_GAME_DATA_FIELDS(CS_GAME_DATA_NAME)},
                        std::vector<MemberType>{CS_GAME_DATA_FIELDS(CS_GAME_DATA_TYPE)}});
#undef CS_GAME_DATA_NAME
#undef CS_GAME_DATA_TYPE
    return info;
}

}  // namespace

std::int32_t CSGameData::TotalInstallDays(engine::DateTime now) const {
    // Counts elapsed 24-hour periods, not calendar dates: installed at 18:00, the next day's 17:00
    // still gives 0 and 18:00 gives 1.
    return (now - installDate).Days();
}

bool CSGameData::AvalibleDailyReward(engine::DateTime now) const {
    // installDays starts at -1, so the first reward is due on day 0. After collecting on day 0 the
    // next is due from day 1, and a clock set back makes nothing due until the stored day is
    // passed.
    return installDays < TotalInstallDays(now);
}

void CSGameData::DailyRewardCollected(engine::DateTime now) {
    // Stores today's number instead of adding one, so missed days are not paid later: collecting
    // on day 0 and then on day 4 leaves 4.
    installDays = TotalInstallDays(now);
}

std::int32_t CSGameData::RewardDay(std::int32_t rewardDayCount, engine::DateTime now) const {
    if (rewardDayCount == 0) throw std::invalid_argument("RewardDay needs a non-zero reward count");
    // With 7 rewards, day 9 gives 2, but day -1 gives -1, so a caller must handle negatives before
    // using this as an index.
    return TotalInstallDays(now) % rewardDayCount;
}

std::string CSGameData::ToNrbf() const {
    nrbf::Graph graph;
    // Added before any field's objects, so the root comes first in the graph.
    nrbf::Object& root = graph.AddClass(GameDataClass());
    // Field by field, in stream order: the objects a field adds to the graph (the timers' map,
    // the theme's string) take their ids in that order too.
    std::size_t i = 0;
// i follows the list order that GameDataClass used, which keeps each value under its own name.
#define CS_GAME_DATA_WRITE(type, name, initial, kind) root.members[i++] = codec::kind::Write(graph, name);
    CS_GAME_DATA_FIELDS(CS_GAME_DATA_WRITE)
#undef CS_GAME_DATA_WRITE
    return nrbf::Write(root);
}

CSGameData CSGameData::FromNrbf(std::string_view bytes) {
    // A record holds a few dozen timers at most; a tighter element bound keeps what a
    // damaged file can make the reader allocate small.
    nrbf::ReadLimits limits;
    // 65536 elements.
    limits.maxElements = std::size_t{1} << 16;
    const nrbf::Graph graph = nrbf::Read(bytes, limits);
    const nrbf::Object* root = graph.root();
    // The null and kind test comes first because info is read only for a class object.
    if (!IsClass(root) || root->info->name != cs_save_format::kGameData) {
        const std::string what = !root ? "nothing"
                                 : root->kind == nrbf::ObjectKind::Class ? "a " + root->info->name
                                 : root->kind == nrbf::ObjectKind::String ? std::string("a string")
                                                                          : std::string("an array");
        throw nrbf::Error("the saved root object is " + what + ", not a CSGameData");
    }
    const nrbf::Object& o = *root;
    // Starts with first-start values, but each one is replaced below or the read throws, so no
    // default stands in for a damaged field.
    CSGameData d;
// Looks members up by name, so their order in the stream does not matter here.
#define CS_GAME_DATA_READ(type, name, initial, kind) d.name = Field(#name, [&] { return codec::kind::Read(o, #name); });
    CS_GAME_DATA_FIELDS(CS_GAME_DATA_READ)
#undef CS_GAME_DATA_READ
    return d;
}

bool CSGameData::operator==(const CSGameData& o) const {
#define CS_GAME_DATA_EQUAL(type, name, initial, kind) &&codec::kind::Equal(name, o.name)
    // The leading true lets every expansion begin with &&, and comparison stops at the first field
    // that differs.
    return true CS_GAME_DATA_FIELDS(CS_GAME_DATA_EQUAL);
#undef CS_GAME_DATA_EQUAL
}
