/*
 * Decodes a stream of binary object records into a Graph in one forward pass, then fills in the
 * references. Run() checks the header and hands each top-level record to ReadObject(), which
 * passes arrays and classes on to ReadArray() and ReadClass(). Those read their slots through
 * ReadItem(), which calls ReadObject() again for an object written inline. All of them advance the
 * same position and share the tables of objects, class layouts and libraries by id. A reference
 * may name an object that comes later, so it is recorded as a fixup and resolved after the end
 * record.
 */
#include "platform/storage/NrbfReader.h"

#include <algorithm>
#include <unordered_map>

#include "platform/storage/NrbfRecords.h"

namespace engine::nrbf {
namespace {

// Checked before the dimension loops, so a damaged rank cannot make them run on through the
// stream.
constexpr std::int32_t kMaxRank = 32;

// Accepts just the types ReadPrimitive() can decode: those of fixed width, and the two stored as
// text of varying length.
bool IsValuePrimitive(PrimitiveType type) {
    return FixedWidth(type) != 0 || type == PrimitiveType::Char || type == PrimitiveType::Decimal;
}

// Serves for one Run(), which moves the graph out. The input is only viewed, so the bytes must
// outlive the parser. The tables and fixups hold plain pointers into the graph, so its objects
// must keep their addresses while it grows and when it is moved.
class Parser {
public:
    Parser(std::string_view in, const ReadLimits& limits)
        : in_(in), limits_(limits), elementBudget_(limits.maxElements) {}

    Graph Run() {
        if (U8() != record::SerializedStreamHeader) Fail("the stream does not start with a header record");
        const std::int32_t rootId = I32();
        I32();  // header id
        const std::int32_t major = I32();
        const std::int32_t minor = I32();
        if (major != 1 || minor != 0) {
            Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
        }
        for (;;) {
            // Kept so that an error points at the record's tag and not at the bytes after it.
            const std::size_t at = pos_;
            const std::uint8_t tag = U8();
            // This is the only normal way out of the loop; a stream without an end record fails in
            // U8() when the bytes run out.
            if (tag == record::MessageEnd) break;
            if (tag == record::BinaryLibrary) {
                ReadLibrary();
                continue;
            }
            if (!IsObjectRecord(tag)) FailAt(at, "record type " + std::to_string(tag) + " cannot stand at the top level");
            ReadObject(tag, at, 0);
        }
        // Every object is registered by now, so forward references and cycles resolve the same way
        // as backward ones. The stored index is still valid because member and element lists are
        // not resized once their slots are being read.
        for (const Fixup& f : fixups_) {
            const auto it = objects_.find(f.id);
            if (it == objects_.end()) {
                FailAt(f.at, "reference to object " + std::to_string(f.id) + ", which the stream never defines");
            }
            (f.element ? f.owner->elements : f.owner->members)[f.index] = Value(it->second);
        }
        const auto root = objects_.find(rootId);
        if (root == objects_.end()) Fail("the root object " + std::to_string(rootId) + " is missing");
        graph_.set_root(root->second);
        return std::move(graph_);
    }

private:
    // A slot still waiting for the object with this id. The flag picks the owner's elements or its
    // members, and the offset is that of the reference record, for the error message.
    struct Fixup {
        Object* owner;
        bool element;
        std::size_t index;
        std::int32_t id;
        std::size_t at;
    };

    // What a record in a member or element position stands for.
    struct Item {
        // A null is a Value item whose value is left at its default.
        enum class Kind { Value, Reference, NullRun } kind = Kind::Value;
        Value value;
        std::int32_t id = 0;
        std::size_t count = 0;
        std::size_t at = 0;
    };

    [[noreturn]] void FailAt(std::size_t at, const std::string& what) const {
        throw Error("offset " + std::to_string(at) + ": " + what);
    }
    [[noreturn]] void Fail(const std::string& what) const { FailAt(pos_, what); }

    std::size_t Remaining() const { return in_.size() - pos_; }
    // The position moves only after a check like this one, so it never passes the end and
    // Remaining() cannot wrap around.
    void Need(std::size_t n) const {
        if (n > Remaining()) Fail("the stream ends inside a record");
    }
    // The lowest byte comes first: 2C 01 00 00 gives 0x2C + (0x01 << 8) = 44 + 256 = 300. The cast
    // to unsigned char stops bytes from 0x80 up from being sign-extended over the higher bits.
    std::uint64_t LittleEndian(std::size_t width) {
        Need(width);
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < width; ++i) {
            v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in_[pos_ + i])) << (8 * i);
        }
        pos_ += width;
        return v;
    }
    std::uint8_t U8() { return static_cast<std::uint8_t>(LittleEndian(1)); }
    // Goes through the unsigned type to keep the bit pattern, so FF FF FF FF reads as -1.
    std::int32_t I32() {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(LittleEndian(4)));
    }
    // A count or length: never negative, and each unit needs at least `unitBytes` more bytes.
    std::size_t Count(const char* what, std::size_t unitBytes) {
        const std::size_t at = pos_;
        const std::int32_t n = I32();
        if (n < 0) FailAt(at, std::string("negative ") + what);
        // Dividing avoids the overflow a product could have. A unit of 0 skips the test, and the
        // caller must then bound the count itself.
        if (unitBytes != 0 && static_cast<std::size_t>(n) > Remaining() / unitBytes) {
            FailAt(at, std::string(what) + " " + std::to_string(n) + " exceeds the rest of the stream");
        }
        return static_cast<std::size_t>(n);
    }

    // Length-prefixed UTF-8 string: 7 bits of the length per byte, at most 5 bytes.
    std::string Lps() {
        const std::size_t at = pos_;
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            const std::uint8_t b = U8();
            // The fifth byte supplies bits 28 and up, so a value above 0x07 would push the length
            // past 2^31 - 1. In the usual case few bytes are needed: AC 02 gives 0x2C + (2 << 7) =
            // 44 + 256 = 300.
            if (i == 4 && b > 0x07) FailAt(at, "string length out of range");
            length |= static_cast<std::uint32_t>(b & 0x7f) << (7 * i);
            if ((b & 0x80) == 0) break;
            if (i == 4) FailAt(at, "string length out of range");
        }
        if (length > Remaining()) FailAt(at, "string of " + std::to_string(length) + " bytes exceeds the rest of the stream");
        std::string s(in_.substr(pos_, length));
        pos_ += length;
        return s;
    }

    // Rejecting bad types here means a layout or an array header with one fails at the type byte,
    // before any value is read.
    PrimitiveType PrimitiveTypeByte() {
        const std::size_t at = pos_;
        const auto type = static_cast<PrimitiveType>(U8());
        if (!IsValuePrimitive(type)) FailAt(at, "invalid primitive type " + ToString(type));
        return type;
    }

    // Fixed-width values are kept as raw bits for the typed accessors to interpret. A Decimal
    // keeps the text from the stream unparsed, and a Char keeps its UTF-8 bytes.
    Primitive ReadPrimitive(PrimitiveType type) {
        if (const std::size_t width = FixedWidth(type)) return Primitive::FromBits(type, LittleEndian(width));
        if (type == PrimitiveType::Decimal) return Primitive::FromText(type, Lps());
        if (type == PrimitiveType::Char) {
            const std::size_t at = pos_;
            Need(1);
            const auto lead = static_cast<unsigned char>(in_[pos_]);
            std::size_t n = 0;  // bytes of the character, from its lead byte
            // Leads from 0x80 to 0xc1 and above 0xf4 leave n at 0 and are refused. For E2 82 AC
            // the lead gives n = 3, and the other two bytes must each have 10 as their top bits.
            if (lead < 0x80) n = 1;
            else if (lead >= 0xc2 && lead <= 0xdf) n = 2;
            else if (lead >= 0xe0 && lead <= 0xef) n = 3;
            else if (lead >= 0xf0 && lead <= 0xf4) n = 4;
            if (n == 0) FailAt(at, "invalid UTF-8 character");
            Need(n);
            for (std::size_t i = 1; i < n; ++i) {
                if ((static_cast<unsigned char>(in_[pos_ + i]) & 0xc0) != 0x80) FailAt(at, "invalid UTF-8 character");
            }
            std::string s(in_.substr(pos_, n));
            pos_ += n;
            return Primitive::FromText(type, std::move(s));
        }
        Fail("invalid primitive type " + ToString(type));
    }

    // Callers must test a tag with this before ReadObject(), which treats whatever it does not
    // recognise as a class record.
    static bool IsObjectRecord(std::uint8_t tag) {
        switch (tag) {
        case record::ClassWithId:
        case record::SystemClassWithMembers:
        case record::ClassWithMembers:
        case record::SystemClassWithMembersAndTypes:
        case record::ClassWithMembersAndTypes:
        case record::BinaryObjectString:
        case record::BinaryArray:
        case record::ArraySinglePrimitive:
        case record::ArraySingleObject:
        case record::ArraySingleString: return true;
        default: return false;
        }
    }

    // A library must be defined before the first class or member type that names it, since
    // Library() looks it up at once.
    void ReadLibrary() {
        const std::size_t at = pos_;
        const std::int32_t id = I32();
        std::string name = Lps();
        if (!libraries_.emplace(id, std::move(name)).second) FailAt(at, "library " + std::to_string(id) + " defined twice");
    }

    const std::string& Library(std::size_t at, std::int32_t id) const {
        const auto it = libraries_.find(id);
        if (it == libraries_.end()) FailAt(at, "unknown library " + std::to_string(id));
        return it->second;
    }

    // Ids must be unique, or a reference could mean two objects. Because 0 is refused here, a root
    // id or reference of 0 can never resolve.
    void Register(std::size_t at, std::int32_t id, Object* object) {
        if (id == 0) FailAt(at, "object id 0");
        if (!objects_.emplace(id, object).second) FailAt(at, "object " + std::to_string(id) + " defined twice");
    }

    // One budget covers all arrays of the stream, so many small arrays are bounded like one big
    // one. Comparing before subtracting keeps the unsigned budget from wrapping.
    void Spend(std::size_t at, std::size_t elements) {
        if (elements > elementBudget_) FailAt(at, "more array elements than the reader allows");
        elementBudget_ -= elements;
    }

    // Only these four kinds carry extra data after the type byte; for the others nothing more is
    // read.
    MemberType ReadTypeInfo(BinaryType binary) {
        MemberType t;
        t.binary = binary;
        switch (binary) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray: t.primitive = PrimitiveTypeByte(); break;
        case BinaryType::SystemClass: t.className = Lps(); break;
        case BinaryType::Class: {
            t.className = Lps();
            const std::size_t at = pos_;
            t.library = Library(at, I32());
            break;
        }
        default: break;
        }
        return t;
    }

    // Relies on PrimitiveArray being the highest value of the enum.
    BinaryType BinaryTypeByte() {
        const std::size_t at = pos_;
        const std::uint8_t b = U8();
        if (b > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) FailAt(at, "invalid member type " + std::to_string(b));
        return static_cast<BinaryType>(b);
    }

    // Depth is 0 at the top level and grows by one for each object written inside another, which
    // bounds the recursion on the call stack. With a limit of 64, depth 64 is still read and 65
    // fails. The returned object belongs to the graph.
    Object* ReadObject(std::uint8_t tag, std::size_t at, std::size_t depth) {
        if (depth > limits_.maxDepth) FailAt(at, "records nested too deeply");
        switch (tag) {
        case record::BinaryObjectString: {
            const std::int32_t id = I32();
            Object* o = &graph_.AddString(Lps());
            Register(at, id, o);
            return o;
        }
        case record::BinaryArray:
        case record::ArraySinglePrimitive:
        case record::ArraySingleObject:
        case record::ArraySingleString: return ReadArray(tag, at, depth);
        default: return ReadClass(tag, at, depth);
        }
    }

    Object* ReadClass(std::uint8_t tag, std::size_t at, std::size_t depth) {
        const std::int32_t id = I32();
        std::shared_ptr<const ClassInfo> info;
        // This record carries no layout of its own and shares the one stored under an earlier
        // object's id.
        if (tag == record::ClassWithId) {
            const std::int32_t metadataId = I32();
            const auto it = metadata_.find(metadataId);
            if (it == metadata_.end()) FailAt(at, "class record refers to unknown metadata " + std::to_string(metadataId));
            info = it->second;
        } else {
            auto made = std::make_shared<ClassInfo>();
            made->name = Lps();
            // Each name takes at least its length byte, so the count is checked against the bytes
            // left before it is used to reserve memory.
            const std::size_t count = Count("member count", 1);
            made->memberNames.reserve(count);
            for (std::size_t i = 0; i < count; ++i) made->memberNames.push_back(Lps());
            if (tag == record::SystemClassWithMembersAndTypes || tag == record::ClassWithMembersAndTypes) {
                std::vector<BinaryType> binaries;
                binaries.reserve(count);
                // The stream holds the type bytes of all members first and their extra data
                // afterwards, so this takes two loops.
                for (std::size_t i = 0; i < count; ++i) binaries.push_back(BinaryTypeByte());
                auto& types = made->memberTypes.emplace();
                types.reserve(count);
                for (std::size_t i = 0; i < count; ++i) types.push_back(ReadTypeInfo(binaries[i]));
            }
            if (tag == record::ClassWithMembers || tag == record::ClassWithMembersAndTypes) {
                const std::size_t libAt = pos_;
                made->library = Library(libAt, I32());
            }
            info = std::move(made);
        }
        // Every member takes at least one byte, so a reused layout cannot claim more
        // members than the bytes that are left.
        if (info->memberNames.size() > Remaining()) Fail("class members exceed the rest of the stream");
        // A negative id marks a value type.
        Object* o = &graph_.AddClass(info, id < 0);
        Register(at, id, o);
        // Stored before the members are read, so an object nested in this one can already reuse
        // the layout. Objects that reused a layout are entered too, so later records may name
        // either id.
        metadata_.emplace(id, info);
        for (std::size_t i = 0; i < info->memberNames.size(); ++i) {
            // A member declared primitive is stored bare, without a record tag. Without type
            // information every member is read as a tagged item.
            if (info->memberTypes && (*info->memberTypes)[i].binary == BinaryType::Primitive) {
                o->members[i] = ReadPrimitive((*info->memberTypes)[i].primitive);
                continue;
            }
            Item item = ReadItem(depth + 1);
            if (item.kind == Item::Kind::NullRun) FailAt(item.at, "a run of nulls cannot stand for a class member");
            if (item.kind == Item::Kind::Reference) {
                fixups_.push_back({o, false, i, item.id, item.at});
            } else {
                o->members[i] = item.value;
            }
        }
        return o;
    }

    Object* ReadArray(std::uint8_t tag, std::size_t at, std::size_t depth) {
        const std::int32_t id = I32();
        MemberType elementType;
        ArrayShape shape = ArrayShape::Single;
        std::vector<std::int32_t> lengths, lowerBounds;
        std::size_t total = 0;
        if (tag == record::BinaryArray) {
            const std::size_t shapeAt = pos_;
            const std::uint8_t s = U8();
            if (s > static_cast<std::uint8_t>(ArrayShape::RectangularOffset)) FailAt(shapeAt, "invalid array shape " + std::to_string(s));
            shape = static_cast<ArrayShape>(s);
            const std::size_t rankAt = pos_;
            const std::int32_t rank = I32();
            if (rank < 1 || rank > kMaxRank) FailAt(rankAt, "invalid array rank " + std::to_string(rank));
            total = 1;
            for (std::int32_t r = 0; r < rank; ++r) {
                const std::size_t n = Count("array length", 0);
                lengths.push_back(static_cast<std::int32_t>(n));
                // Division keeps the product from overflowing. With a limit of 1048576, lengths
                // 1024 and 1024 just fit, while 2048 and 1024 fail because 2048 > 1048576 / 1024.
                // A length of 0 skips the division and makes the total 0.
                if (n != 0 && total > limits_.maxElements / n) FailAt(at, "more array elements than the reader allows");
                total *= n;
            }
            if (shape == ArrayShape::SingleOffset || shape == ArrayShape::JaggedOffset || shape == ArrayShape::RectangularOffset) {
                // Lower bounds are present only in the offset shapes, and follow after all the
                // lengths.
                for (std::int32_t r = 0; r < rank; ++r) lowerBounds.push_back(I32());
            }
            elementType = ReadTypeInfo(BinaryTypeByte());
        } else {
            total = Count("array length", 0);
            lengths.push_back(static_cast<std::int32_t>(total));
            if (tag == record::ArraySinglePrimitive) elementType = MemberType::Of(PrimitiveTypeByte());
            else if (tag == record::ArraySingleString) elementType = MemberType::String();
            else elementType = MemberType::AnyObject();
        }
        const bool primitive = elementType.binary == BinaryType::Primitive;
        // Each element needs at least a byte (a primitive its width), except inside a run of
        // nulls; the budget covers those.
        const std::size_t minBytes = primitive ? std::max<std::size_t>(1, FixedWidth(elementType.primitive)) : 0;
        // For Int32, 403 bytes left allow 403 / 4 = 100 elements, so 101 are refused. Types
        // without a fixed width count as one byte each.
        if (minBytes != 0 && total > Remaining() / minBytes) FailAt(at, "array elements exceed the rest of the stream");
        // Must come before the resize below, as the budget is what limits that allocation for
        // arrays of non-primitive elements.
        Spend(at, total);

        // Created empty because AddArray() sets up only a single dimension; the real shape,
        // lengths and flat element list replace its defaults.
        Object* o = &graph_.AddArray(elementType, 0);
        o->shape = shape;
        o->lengths = std::move(lengths);
        o->lowerBounds = std::move(lowerBounds);
        o->elements.resize(total);
        Register(at, id, o);
        // The step is left to the body because a run of nulls covers several slots, which keep
        // their default null. With 5 elements and i = 1, a run of 3 moves to 4 and a run of 5
        // overruns. A run of 0 moves nothing but still uses up input, so the loop ends.
        for (std::size_t i = 0; i < total;) {
            if (primitive) {
                o->elements[i++] = ReadPrimitive(elementType.primitive);
                continue;
            }
            Item item = ReadItem(depth + 1);
            switch (item.kind) {
            case Item::Kind::NullRun:
                if (item.count > total - i) FailAt(item.at, "a run of nulls overruns its array");
                i += item.count;
                break;
            case Item::Kind::Reference:
                fixups_.push_back({o, true, i++, item.id, item.at});
                break;
            case Item::Kind::Value: o->elements[i++] = item.value; break;
            }
        }
        return o;
    }

    // Library records may stand before an item and are taken in first; the offset is reset on each
    // turn so that it belongs to the item itself.
    Item ReadItem(std::size_t depth) {
        Item item;
        std::uint8_t tag = 0;
        for (;;) {
            item.at = pos_;
            tag = U8();
            if (tag != record::BinaryLibrary) break;
            ReadLibrary();
        }
        switch (tag) {
        case record::ObjectNull: return item;
        case record::MemberReference:
            item.kind = Item::Kind::Reference;
            item.id = I32();
            return item;
        case record::MemberPrimitiveTyped:
            item.value = ReadPrimitive(PrimitiveTypeByte());
            return item;
        case record::ObjectNullMultiple256:
            item.kind = Item::Kind::NullRun;
            item.count = U8();
            return item;
        case record::ObjectNullMultiple:
            item.kind = Item::Kind::NullRun;
            // No bytes back this count, so the array compares it with the slots it has left.
            item.count = Count("null count", 0);
            return item;
        default:
            if (!IsObjectRecord(tag)) FailAt(item.at, "unexpected record type " + std::to_string(tag));
            // The caller has already added one to the depth. An inline object needs no fixup,
            // since its address is known at once.
            item.value = Value(ReadObject(tag, item.at, depth));
            return item;
        }
    }

    std::string_view in_;
    std::size_t pos_ = 0;
    ReadLimits limits_;
    std::size_t elementBudget_;
    Graph graph_;
    std::unordered_map<std::int32_t, Object*> objects_;
    // Layouts are shared by the objects that use them, under the id of each such object.
    std::unordered_map<std::int32_t, std::shared_ptr<const ClassInfo>> metadata_;
    std::unordered_map<std::int32_t, std::string> libraries_;
    std::vector<Fixup> fixups_;
};

}  // namespace

// The parser owns the graph until Run() succeeds, so a failed read leaves the caller with an
// exception and no partial graph.
Graph Read(std::string_view bytes, const ReadLimits& limits) {
    return Parser(bytes, limits).Run();
}

}  // namespace engine::nrbf
