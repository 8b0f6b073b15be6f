#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The object graph of an MS-NRBF stream (the .NET binary serialiser's format): strings,
// classes with named members and arrays, linked by object references. NrbfReader builds one
// from bytes, NrbfWriter turns one into bytes. The graph owns its objects; members and
// elements point at objects of the same graph, so shared and cyclic references are plain
// pointers and nothing is copied or leaked.

namespace engine::nrbf {

// A malformed stream, or a graph that cannot be written.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

// "Int32", "DateTime", ...; "PrimitiveType(n)" for a value outside the enumeration.
std::string ToString(PrimitiveType type);

// Fixed width of a primitive in the stream; 0 for the variable-width Char and Decimal.
constexpr std::size_t FixedWidth(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte: return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16: return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single: return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: return 8;
    default: return 0;
    }
}

// How a class record declares the type of a member (or an array its elements).
enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

struct MemberType {
    BinaryType binary = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Null;  // Primitive and PrimitiveArray
    std::string className;                          // SystemClass and Class
    std::string library;                            // Class: the library that holds it

    static MemberType Of(PrimitiveType type) { return {BinaryType::Primitive, type, {}, {}}; }
    static MemberType String() { return {BinaryType::String, PrimitiveType::Null, {}, {}}; }
    static MemberType AnyObject() { return {BinaryType::Object, PrimitiveType::Null, {}, {}}; }
    static MemberType SystemClass(std::string name) {
        return {BinaryType::SystemClass, PrimitiveType::Null, std::move(name), {}};
    }
    static MemberType Class(std::string name, std::string libraryName) {
        return {BinaryType::Class, PrimitiveType::Null, std::move(name), std::move(libraryName)};
    }
    bool operator==(const MemberType&) const = default;
};

struct ClassInfo {
    std::string name;
    std::optional<std::string> library;  // nullopt: a system class (no library record)
    std::vector<std::string> memberNames;
    // nullopt: the record carried no member types; every member is then a record of its own.
    std::optional<std::vector<MemberType>> memberTypes;

    std::optional<std::size_t> IndexOf(std::string_view member) const;
    bool operator==(const ClassInfo&) const = default;
};

// One primitive value, kept as the bit pattern the stream stores (little-endian value of
// the type's width; DateTime with its kind bits), so it round-trips exactly. Char and
// Decimal are kept as text (UTF-8 character, decimal digits).
class Primitive {
public:
    Primitive() = default;
    static Primitive FromBits(PrimitiveType type, std::uint64_t bits);
    static Primitive FromText(PrimitiveType type, std::string text);

    static Primitive Boolean(bool v) { return FromBits(PrimitiveType::Boolean, v ? 1 : 0); }
    static Primitive Int32(std::int32_t v);
    static Primitive UInt32(std::uint32_t v) { return FromBits(PrimitiveType::UInt32, v); }
    static Primitive Int64(std::int64_t v);
    static Primitive Single(float v);
    static Primitive Double(double v);
    static Primitive DateTimeBits(std::uint64_t raw) { return FromBits(PrimitiveType::DateTime, raw); }
    static Primitive TimeSpanTicks(std::int64_t ticks);

    PrimitiveType type() const { return type_; }
    std::uint64_t bits() const { return bits_; }
    const std::string& text() const { return text_; }

    // Each throws Error when the value has another type.
    bool AsBoolean() const;
    std::int32_t AsInt32() const;
    std::uint32_t AsUInt32() const;
    std::int64_t AsInt64() const;
    float AsSingle() const;
    double AsDouble() const;
    std::uint64_t AsDateTimeBits() const;
    std::int64_t AsTimeSpanTicks() const;

    bool operator==(const Primitive&) const = default;

private:
    void Expect(PrimitiveType type) const;

    PrimitiveType type_ = PrimitiveType::Int32;
    std::uint64_t bits_ = 0;
    std::string text_;
};

struct Object;

// A member or array element: null, a primitive, or an object of the graph.
class Value {
public:
    enum class Kind : std::uint8_t { Null, Primitive, Object };

    Value() = default;
    Value(Primitive primitive) : kind_(Kind::Primitive), primitive_(std::move(primitive)) {}
    Value(const Object* object) : kind_(object ? Kind::Object : Kind::Null), object_(object) {}

    Kind kind() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::Null; }
    const Primitive* primitive() const { return kind_ == Kind::Primitive ? &primitive_ : nullptr; }
    const Object* object() const { return object_; }

private:
    Kind kind_ = Kind::Null;
    Primitive primitive_;
    const Object* object_ = nullptr;
};

enum class ObjectKind : std::uint8_t { String, Class, Array };

// Shape of an array as the BinaryArray record names it.
enum class ArrayShape : std::uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

struct Object {
    ObjectKind kind = ObjectKind::String;

    // String
    std::string text;

    // Class. A value-type object (a struct such as KeyValuePair or TimeSpan) is written
    // inline wherever it is used; other classes are written once and referenced.
    std::shared_ptr<const ClassInfo> info;
    bool valueType = false;
    std::vector<Value> members;  // in the order of info->memberNames

    // Array: elements in row-major order.
    MemberType elementType;
    ArrayShape shape = ArrayShape::Single;
    std::vector<std::int32_t> lengths;
    std::vector<std::int32_t> lowerBounds;  // offset shapes only
    std::vector<Value> elements;

    // The member of that name, or nullptr (not a class, or no such member).
    const Value* Member(std::string_view name) const;
    // The same, but a missing member, or one that is not a primitive, throws Error.
    const Value& RequireMember(std::string_view name) const;
    const Primitive& RequirePrimitive(std::string_view name) const;
};

class Graph {
public:
    Graph() = default;
    Graph(Graph&&) noexcept = default;
    Graph& operator=(Graph&&) noexcept = default;
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    Object& AddString(std::string text);
    // Members start null, one per member name.
    Object& AddClass(std::shared_ptr<const ClassInfo> info, bool valueType = false);
    // A zero-based single-dimension array; elements start null.
    Object& AddArray(MemberType elementType, std::size_t length);

    const Object* root() const { return root_; }
    void set_root(const Object* root) { root_ = root; }
    std::size_t size() const { return objects_.size(); }

private:
    std::deque<Object> objects_;  // a deque never moves its elements
    const Object* root_ = nullptr;
};

}  // namespace engine::nrbf
