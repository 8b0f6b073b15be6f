/*
 * Converts a timer to and from the class objects of the save stream. Writing fills a time span
 * object and a timer object laid out by two shared class descriptions; reading fetches the members
 * by name and ends with Problem, so a timer that FromNrbf returns has passed the range checks. An
 * entry of the wrong shape throws nrbf::Error, and one with impossible values throws Unusable.
 */
#include "economy/CSTimerData.h"

#include <stdexcept>

#include "economy/CSSaveFormat.h"

namespace nrbf = engine::nrbf;

namespace {

// The order of the names and types here is the order in which ToNrbf fills members 0 to 2; change
// them together. The description is built on the first call and shared afterwards.
const std::shared_ptr<const nrbf::ClassInfo>& TimerDataClass() {
    static const auto info = std::make_shared<const nrbf::ClassInfo>(nrbf::ClassInfo{
        cs_save_format::kTimerData,
        cs_save_format::kLibrary,
        {"startDate", "time", "key"},
        std::vector<nrbf::MemberType>{nrbf::MemberType::Of(nrbf::PrimitiveType::DateTime),
                                      nrbf::MemberType::SystemClass(cs_save_format::kTimeSpan),
                                      nrbf::MemberType::String()}});
    return info;
}

const std::shared_ptr<const nrbf::ClassInfo>& TimeSpanClass() {
    static const auto info = std::make_shared<const nrbf::ClassInfo>(nrbf::ClassInfo{
        cs_save_format::kTimeSpan,
        std::nullopt,
        {"_ticks"},
        std::vector<nrbf::MemberType>{nrbf::MemberType::Of(nrbf::PrimitiveType::Int64)}});
    return info;
}

// Tries the primitive form first, then the class form; anything else, a null included, is an
// error.
engine::TimeSpan ReadSpan(const nrbf::Value& v) {
    if (const nrbf::Primitive* p = v.primitive()) return engine::TimeSpan(p->AsTimeSpanTicks());
    const nrbf::Object* o = v.object();
    if (!o || o->kind != nrbf::ObjectKind::Class || o->info->name != cs_save_format::kTimeSpan) {
        throw nrbf::Error("CSTimerData.time is not a time span");
    }
    return engine::TimeSpan(o->RequirePrimitive("_ticks").AsInt64());
}

}  // namespace

nrbf::Object& CSTimerData::ToNrbf(nrbf::Graph& graph, const nrbf::Object* keyString) const {
    nrbf::Object& span = graph.AddClass(TimeSpanClass(), /*valueType=*/true);
    span.members[0] = nrbf::Primitive::Int64(time.Ticks());
    nrbf::Object& o = graph.AddClass(TimerDataClass());
    o.members[0] = nrbf::Primitive::DateTimeBits(startDate.ToBinaryRaw());
    o.members[1] = &span;
    // Reuses the caller's string object when its text equals the key, so that both places refer to
    // one string in the graph; otherwise a new one is added.
    o.members[2] = keyString && keyString->text == key ? keyString : &graph.AddString(key);
    return o;
}

CSTimerData CSTimerData::FromNrbf(const nrbf::Object* o) {
    if (!o || o->kind != nrbf::ObjectKind::Class || o->info->name != cs_save_format::kTimerData) {
        throw nrbf::Error("a timer entry does not hold a CSTimerData");
    }
    engine::DateTime start;
    // A date out of range becomes Unusable, so that the reader can drop this entry alone.
    try {
        start = engine::DateTime::FromBinaryRaw(o->RequirePrimitive("startDate").AsDateTimeBits());
    } catch (const std::out_of_range&) {
        throw Unusable("its start date is past the last date the game can count");
    }
    const engine::TimeSpan span = ReadSpan(o->RequireMember("time"));
    std::string key;
    const nrbf::Value& k = o->RequireMember("key");
    // A null key is accepted and reads as an empty string.
    if (!k.IsNull()) {
        if (!k.object() || k.object()->kind != nrbf::ObjectKind::String) throw nrbf::Error("CSTimerData.key is not a string");
        key = k.object()->text;
    }
    CSTimerData timer(start, span, std::move(key));
    if (std::string why = timer.Problem(); !why.empty()) throw Unusable(why);
    return timer;
}

std::string CSTimerData::Problem() const {
    if (time < engine::TimeSpan::Zero) return "its length is negative";
    if (time > kLongest) return "its length is over ten years";
    // Subtracting from the maximum avoids overflowing the sum, and relies on the two checks above
    // having bounded the length. A length of 10 ticks allows a start up to MaxTicks - 10, which
    // ends exactly on MaxTicks.
    if (startDate.Ticks() > engine::DateTime::MaxTicks - time.Ticks())
        return "it ends past the last date the game can count";
    return {};
}
