/*
 * Turns an object graph into the bytes of one stream, breadth first. Run writes the header and the
 * root, then empties a queue of the classes and arrays met on the way. WriteItem decides how each
 * use of an object appears: a value type as an inline copy, a string inline at first use, other
 * objects as a reference whose record follows later. Ids, libraries and class layouts already
 * written are remembered for the whole run, so a later record can point back at them.
 */
#include "platform/storage/NrbfWriter.h"

#include <deque>
#include <unordered_map>
#include <utility>

#include "platform/storage/NrbfRecords.h"

namespace engine::nrbf {
namespace {

// Value types are the one place where writing recurses with the graph, as other classes and arrays
// go through the queue. The limit stops a value type that contains itself from recursing without
// end.
constexpr std::size_t kMaxInlineDepth = 64;
// Value types are copied wherever they are used, so a graph that shares them level upon level
// would multiply; this bounds the copies one stream may hold.
constexpr std::size_t kMaxInlineCopies = std::size_t{1} << 20;

// WriteArray asks this twice, to demand the lower bounds and to write them, so both places must
// agree for the record to be readable.
bool IsOffsetShape(ArrayShape shape) {
    return shape == ArrayShape::SingleOffset || shape == ArrayShape::JaggedOffset ||
           shape == ArrayShape::RectangularOffset;
}

// Good for one stream: Run moves the buffer out, while the ids and layouts stay behind and would
// point into the finished stream.
class Emitter {
public:
    std::string Run(const Object& root) {
        const std::int32_t rootId = NewId();
        // The root is registered before it is written, so a cycle leading back to it becomes a
        // reference.
        ids_.emplace(&root, rootId);
        U8(record::SerializedStreamHeader);
        I32(rootId);
        // After the root id come the header id, -1, and the format version, major 1 and minor 0.
        I32(-1);
        I32(1);
        I32(0);
        WriteObject(root, rootId, 0);
        // Writing an object can append more to the queue, so the loop runs until nothing new turns
        // up. The id was given out when the object was queued, and the inline depth starts again
        // at 0.
        while (!pending_.empty()) {
            const Object* o = pending_.front();
            pending_.pop_front();
            WriteObject(*o, ids_.at(o), 0);
        }
        U8(record::MessageEnd);
        return std::move(out_);
    }

private:
    // Objects, libraries and inline copies draw on this one counter, so no number is used twice.
    // The check comes before the increment because signed overflow is undefined.
    std::int32_t NewId() {
        if (next_ == INT32_MAX) throw Error("too many objects for one stream");
        return next_++;
    }

    void U8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    // Shifting rather than copying memory makes the output the same on any host: 0x0102 at width 2
    // gives 02 01.
    void LittleEndian(std::uint64_t v, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    }
    void I32(std::int32_t v) { LittleEndian(static_cast<std::uint32_t>(v), 4); }
    // The prefix counts bytes, seven bits at a time from the low end, with the high bit set while
    // more follow: 300 becomes AC 02. The loop body runs at least once, so an empty string still
    // gets its 0 byte.
    void Lps(const std::string& s) {
        if (s.size() > static_cast<std::size_t>(INT32_MAX)) throw Error("string too long for the stream");
        auto n = static_cast<std::uint32_t>(s.size());
        do {
            std::uint8_t b = n & 0x7f;
            n >>= 7;
            if (n != 0) b |= 0x80;
            U8(b);
        } while (n != 0);
        out_ += s;
    }
    std::int32_t Length(std::size_t n) {
        if (n > static_cast<std::size_t>(INT32_MAX)) throw Error("array too long for the stream");
        return static_cast<std::int32_t>(n);
    }

    // No type byte goes out here, so a value of another type would be misread by whoever trusts
    // the declared one. A null fails the same test.
    void RawPrimitive(const Value& v, PrimitiveType type, const std::string& where) {
        const Primitive* p = v.primitive();
        if (!p || p->type() != type) throw Error(where + ": expected a " + ToString(type) + " value");
        if (const std::size_t width = FixedWidth(type)) {
            LittleEndian(p->bits(), width);
        } else if (type == PrimitiveType::Decimal) {
            Lps(p->text());
        } else if (type == PrimitiveType::Char) {
            // A Char has no length prefix; the first UTF-8 byte tells how many follow.
            if (p->text().empty() || p->text().size() > 4) throw Error(where + ": a Char holds one UTF-8 character");
            out_ += p->text();
        } else {
            // Null and String have width 0 and no raw form, so they end here, as does a number
            // outside the enumeration.
            throw Error(where + ": " + ToString(type) + " is not a primitive value type");
        }
    }

    // A new name writes a whole library record at the current position, so call this between
    // records, before the first byte of the one that needs the id.
    std::int32_t LibraryId(const std::string& name) {
        const auto it = libraries_.find(name);
        if (it != libraries_.end()) return it->second;
        const std::int32_t id = NewId();
        libraries_.emplace(name, id);
        U8(record::BinaryLibrary);
        I32(id);
        Lps(name);
        return id;
    }

    void TypeByte(const MemberType& t) { U8(static_cast<std::uint8_t>(t.binary)); }
    void TypeInfo(const MemberType& t) {
        switch (t.binary) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray: U8(static_cast<std::uint8_t>(t.primitive)); break;
        case BinaryType::SystemClass: Lps(t.className); break;
        case BinaryType::Class:
            Lps(t.className);
            // The lookup relies on WriteClass and WriteArray having announced the library before
            // they began their record.
            I32(libraries_.at(t.library));
            break;
        default: break;
        }
    }

    void WriteObject(const Object& o, std::int32_t id, std::size_t depth) {
        switch (o.kind) {
        case ObjectKind::String:
            U8(record::BinaryObjectString);
            I32(id);
            Lps(o.text);
            return;
        case ObjectKind::Class: WriteClass(o, id, depth); return;
        case ObjectKind::Array: WriteArray(o, id, depth); return;
        }
    }

    // Inline copies arrive with a negative id, queued objects with a positive one; the record is
    // otherwise the same. The size checks come first because the loops below index names, types
    // and members together.
    void WriteClass(const Object& o, std::int32_t id, std::size_t depth) {
        if (!o.info) throw Error("a class object without a class description");
        const ClassInfo& info = *o.info;
        if (o.members.size() != info.memberNames.size()) {
            throw Error(info.name + ": " + std::to_string(o.members.size()) + " members for " +
                        std::to_string(info.memberNames.size()) + " names");
        }
        if (info.memberTypes && info.memberTypes->size() != info.memberNames.size()) {
            throw Error(info.name + ": member types do not match member names");
        }
        std::int32_t layoutId = 0;
        for (const auto& [known, knownId] : layouts_) {
            // Layouts are compared by content, so two separate but equal descriptions share one.
            // The id kept is that of the object that first carried the layout; it may be negative
            // but is never 0, which leaves 0 free to mean none found.
            if (*known == info) {
                layoutId = knownId;
                break;
            }
        }
        if (layoutId != 0) {
            U8(record::ClassWithId);
            I32(id);
            I32(layoutId);
        } else {
            // Libraries go out before the record that names them.
            std::int32_t libraryId = 0;
            if (info.library) libraryId = LibraryId(*info.library);
            if (info.memberTypes) {
                for (const MemberType& t : *info.memberTypes) {
                    if (t.binary == BinaryType::Class) LibraryId(t.library);
                }
            }
            const bool typed = info.memberTypes.has_value();
            U8(info.library ? (typed ? record::ClassWithMembersAndTypes : record::ClassWithMembers)
                            : (typed ? record::SystemClassWithMembersAndTypes : record::SystemClassWithMembers));
            I32(id);
            Lps(info.name);
            I32(Length(info.memberNames.size()));
            for (const std::string& name : info.memberNames) Lps(name);
            if (typed) {
                // All type bytes come before any of the details, so the two loops cannot be
                // merged. An Int32 member followed by a String gives 0, 1, then 8.
                for (const MemberType& t : *info.memberTypes) TypeByte(t);
                for (const MemberType& t : *info.memberTypes) TypeInfo(t);
            }
            if (info.library) I32(libraryId);
            // Recorded before the members are written, so a nested value type of the same layout
            // can already refer to it.
            layouts_.emplace_back(o.info.get(), id);
        }
        for (std::size_t i = 0; i < o.members.size(); ++i) {
            // Members declared primitive are bare bytes; without declared types, even a number
            // goes out as a boxed record.
            if (info.memberTypes && (*info.memberTypes)[i].binary == BinaryType::Primitive) {
                RawPrimitive(o.members[i], (*info.memberTypes)[i].primitive, info.name + "." + info.memberNames[i]);
            } else {
                WriteItem(o.members[i], depth);
            }
        }
    }

    void WriteArray(const Object& o, std::int32_t id, std::size_t depth) {
        std::size_t total = 1;
        for (const std::int32_t n : o.lengths) {
            if (n < 0) throw Error("negative array length");
            total *= static_cast<std::size_t>(n);
        }
        // Lengths 3 and 4 need 12 elements. Empty lengths are refused separately, since their
        // product stays 1 and would match a one-element array.
        if (o.lengths.empty() || total != o.elements.size()) throw Error("array lengths do not match its elements");
        const MemberType& t = o.elementType;
        // The short array records hold just one zero-based dimension; other shapes and element
        // types need the general record.
        const bool single = o.shape == ArrayShape::Single && o.lengths.size() == 1;
        if (single && t.binary == BinaryType::Primitive) {
            U8(record::ArraySinglePrimitive);
            I32(id);
            I32(o.lengths[0]);
            U8(static_cast<std::uint8_t>(t.primitive));
        } else if (single && (t.binary == BinaryType::Object || t.binary == BinaryType::String)) {
            U8(t.binary == BinaryType::Object ? record::ArraySingleObject : record::ArraySingleString);
            I32(id);
            I32(o.lengths[0]);
        } else {
            if (IsOffsetShape(o.shape) && o.lowerBounds.size() != o.lengths.size()) {
                throw Error("an offset array needs one lower bound per dimension");
            }
            if (t.binary == BinaryType::Class) LibraryId(t.library);
            U8(record::BinaryArray);
            I32(id);
            U8(static_cast<std::uint8_t>(o.shape));
            I32(Length(o.lengths.size()));
            for (const std::int32_t n : o.lengths) I32(n);
            if (IsOffsetShape(o.shape)) {
                for (const std::int32_t b : o.lowerBounds) I32(b);
            }
            TypeByte(t);
            TypeInfo(t);
        }
        if (t.binary == BinaryType::Primitive) {
            for (const Value& v : o.elements) RawPrimitive(v, t.primitive, "array element");
            return;
        }
        for (std::size_t i = 0; i < o.elements.size();) {
            if (!o.elements[i].IsNull()) {
                WriteItem(o.elements[i++], depth);
                continue;
            }
            // One null takes one byte, a run of 2 to 255 takes two, and a longer one five, because
            // 256 no longer fits the one-byte count.
            std::size_t run = 1;
            while (i + run < o.elements.size() && o.elements[i + run].IsNull()) ++run;
            if (run == 1) {
                U8(record::ObjectNull);
            } else if (run < 256) {
                U8(record::ObjectNullMultiple256);
                U8(static_cast<std::uint8_t>(run));
            } else {
                U8(record::ObjectNullMultiple);
                I32(Length(run));
            }
            i += run;
        }
    }

    void WriteItem(const Value& v, std::size_t depth) {
        switch (v.kind()) {
        case Value::Kind::Null: U8(record::ObjectNull); return;
        case Value::Kind::Primitive: {
            const PrimitiveType type = v.primitive()->type();
            // The type byte travels with the value because the declaration around it does not name
            // the type.
            U8(record::MemberPrimitiveTyped);
            U8(static_cast<std::uint8_t>(type));
            RawPrimitive(v, type, "boxed value");
            return;
        }
        case Value::Kind::Object: break;
        }
        const Object& o = *v.object();
        // Tested before the id lookup, because inline copies are never registered and each use
        // writes the members again.
        if (o.kind == ObjectKind::Class && o.valueType) {
            if (depth >= kMaxInlineDepth) throw Error("value types nested too deeply");
            if (++inlineCopies_ > kMaxInlineCopies) throw Error("too many value-type copies for one stream");
            WriteClass(o, -NewId(), depth + 1);
            return;
        }
        const auto known = ids_.find(&o);
        // The known id may belong to an object still waiting in the queue, so a reference can come
        // before its target.
        if (known != ids_.end()) {
            U8(record::MemberReference);
            I32(known->second);
            return;
        }
        const std::int32_t id = NewId();
        // Registered before it is written or queued, so a second use finds the id and the object
        // goes out once.
        ids_.emplace(&o, id);
        if (o.kind == ObjectKind::String) {
            WriteObject(o, id, depth);
            return;
        }
        // Deferring the record keeps the call stack flat, even for a linked list thousands of
        // nodes long.
        pending_.push_back(&o);
        U8(record::MemberReference);
        I32(id);
    }

    std::string out_;
    std::int32_t next_ = 1;
    std::size_t inlineCopies_ = 0;
    std::unordered_map<const Object*, std::int32_t> ids_;
    std::deque<const Object*> pending_;
    std::unordered_map<std::string, std::int32_t> libraries_;
    // Raw pointers into descriptions that the graph's objects keep alive, so the graph must not
    // change during the run.
    std::vector<std::pair<const ClassInfo*, std::int32_t>> layouts_;
};

}  // namespace

// Each call starts with a fresh Emitter and ids from 1; when Error is thrown, the caller gets no
// partial stream.
std::string Write(const Object& root) {
    return Emitter().Run(root);
}

}  // namespace engine::nrbf
