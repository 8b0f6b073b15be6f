/*
 * Builds and reads the values and objects that make up a decoded stream. A Primitive holds a type
 * with either raw bits or text: the factories pack a value into that form, and the typed accessors
 * check the type before unpacking it. Objects are created by a Graph, which keeps them and hands
 * out references for the caller to fill in. Member lookups go through the class layout to find the
 * matching slot.
 */
#include "platform/storage/NrbfValue.h"

#include "platform/engine/Portable.h"


namespace engine::nrbf {

std::string ToString(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Boolean: return "Boolean";
    case PrimitiveType::Byte: return "Byte";
    case PrimitiveType::Char: return "Char";
    case PrimitiveType::Decimal: return "Decimal";
    case PrimitiveType::Double: return "Double";
    case PrimitiveType::Int16: return "Int16";
    case PrimitiveType::Int32: return "Int32";
    case PrimitiveType::Int64: return "Int64";
    case PrimitiveType::SByte: return "SByte";
    case PrimitiveType::Single: return "Single";
    case PrimitiveType::TimeSpan: return "TimeSpan";
    case PrimitiveType::DateTime: return "DateTime";
    case PrimitiveType::UInt16: return "UInt16";
    case PrimitiveType::UInt32: return "UInt32";
    case PrimitiveType::UInt64: return "UInt64";
    case PrimitiveType::Null: return "Null";
    case PrimitiveType::String: return "String";
    }
    // Reached by values outside the enum, such as an invalid type byte cast by the reader, so that
    // error messages can still show the number.
    return "PrimitiveType(" + std::to_string(static_cast<int>(type)) + ")";
}

// Compares names exactly and returns the first match when a name occurs twice.
std::optional<std::size_t> ClassInfo::IndexOf(std::string_view member) const {
    for (std::size_t i = 0; i < memberNames.size(); ++i) {
        if (memberNames[i] == member) return i;
    }
    return std::nullopt;
}

// Does not check that the type fits; the bits must be in the form the matching accessor expects,
// with narrower values in the low end.
Primitive Primitive::FromBits(PrimitiveType type, std::uint64_t bits) {
    Primitive p;
    p.type_ = type;
    p.bits_ = bits;
    return p;
}

Primitive Primitive::FromText(PrimitiveType type, std::string text) {
    Primitive p;
    p.type_ = type;
    p.text_ = std::move(text);
    return p;
}

Primitive Primitive::Int32(std::int32_t v) {
    // The step through 32 bits keeps the upper half zero: -1 is stored as 0x00000000FFFFFFFF, just
    // as the reader stores it from four bytes. A direct cast to 64 bits would fill the upper half
    // with ones.
    return FromBits(PrimitiveType::Int32, static_cast<std::uint32_t>(v));
}
Primitive Primitive::Int64(std::int64_t v) {
    return FromBits(PrimitiveType::Int64, static_cast<std::uint64_t>(v));
}
Primitive Primitive::Single(float v) {
    return FromBits(PrimitiveType::Single, engine::BitCast<std::uint32_t>(v));
}
Primitive Primitive::Double(double v) {
    return FromBits(PrimitiveType::Double, engine::BitCast<std::uint64_t>(v));
}
Primitive Primitive::TimeSpanTicks(std::int64_t ticks) {
    return FromBits(PrimitiveType::TimeSpan, static_cast<std::uint64_t>(ticks));
}

// The accessors never convert between types, so asking an Int32 for its Int64 value throws even
// though it would fit.
void Primitive::Expect(PrimitiveType type) const {
    if (type_ != type) {
        throw Error("expected a " + ToString(type) + " value, found " + ToString(type_));
    }
}

bool Primitive::AsBoolean() const {
    Expect(PrimitiveType::Boolean);
    // Any non-zero byte counts as true, not just 1.
    return bits_ != 0;
}
std::int32_t Primitive::AsInt32() const {
    Expect(PrimitiveType::Int32);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits_));
}
std::uint32_t Primitive::AsUInt32() const {
    Expect(PrimitiveType::UInt32);
    return static_cast<std::uint32_t>(bits_);
}
std::int64_t Primitive::AsInt64() const {
    Expect(PrimitiveType::Int64);
    return static_cast<std::int64_t>(bits_);
}
float Primitive::AsSingle() const {
    Expect(PrimitiveType::Single);
    return engine::BitCast<float>(static_cast<std::uint32_t>(bits_));
}
double Primitive::AsDouble() const {
    Expect(PrimitiveType::Double);
    return engine::BitCast<double>(bits_);
}
std::uint64_t Primitive::AsDateTimeBits() const {
    Expect(PrimitiveType::DateTime);
    // Handed out as stored, without splitting or converting the bits.
    return bits_;
}
std::int64_t Primitive::AsTimeSpanTicks() const {
    Expect(PrimitiveType::TimeSpan);
    return static_cast<std::int64_t>(bits_);
}

// Null covers an object that is not a class, one without a layout and an unknown name. The pointer
// leads into the member list and holds only while that list is not resized.
const Value* Object::Member(std::string_view name) const {
    if (kind != ObjectKind::Class || !info) return nullptr;
    const auto index = info->IndexOf(name);
    if (!index || *index >= members.size()) return nullptr;
    return &members[*index];
}

const Value& Object::RequireMember(std::string_view name) const {
    const Value* v = Member(name);
    if (!v) throw Error((info ? info->name : std::string("object")) + " has no member \"" + std::string(name) + "\"");
    return *v;
}

const Primitive& Object::RequirePrimitive(std::string_view name) const {
    const Primitive* p = RequireMember(name).primitive();
    // The layout can be used unchecked here, because RequireMember() has already thrown for an
    // object without one.
    if (!p) throw Error(info->name + "." + std::string(name) + " is not a primitive value");
    return *p;
}

Object& Graph::AddString(std::string text) {
    Object& o = objects_.emplace_back();
    o.kind = ObjectKind::String;
    o.text = std::move(text);
    return o;
}

Object& Graph::AddClass(std::shared_ptr<const ClassInfo> info, bool valueType) {
    Object& o = objects_.emplace_back();
    o.kind = ObjectKind::Class;
    // Must come before the layout is moved from on the next line. The slots start as default
    // values, one per member name.
    o.members.resize(info ? info->memberNames.size() : 0);
    o.info = std::move(info);
    o.valueType = valueType;
    return o;
}

Object& Graph::AddArray(MemberType elementType, std::size_t length) {
    // Lengths are stored as signed 32-bit numbers, so a longer array would not survive the cast
    // below.
    if (length > static_cast<std::size_t>(INT32_MAX)) throw Error("array too long for the stream");
    Object& o = objects_.emplace_back();
    o.kind = ObjectKind::Array;
    o.elementType = std::move(elementType);
    o.shape = ArrayShape::Single;
    o.lengths = {static_cast<std::int32_t>(length)};
    o.elements.resize(length);
    return o;
}

}  // namespace engine::nrbf
