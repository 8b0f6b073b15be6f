/*
 * Builds object graphs in memory, writes them with nrbf::Write and reads them back to see what
 * survives; one test also compares the exact bytes. Objects are added through a Graph and linked
 * by pointer, so the Graph has to outlive every use of them. Writing the graph that was read back
 * must reproduce the first stream, which exposes differences the single checks do not look at. The
 * last tests hand over graphs with no acceptable stream form and expect nrbf::Error.
 */
#include "platform/storage/NrbfWriter.h"

#include <gtest/gtest.h>

#include "NrbfTestBytes.h"
#include "platform/storage/NrbfReader.h"

namespace nrbf = engine::nrbf;
using nrbf::MemberType;
using nrbf::Primitive;
using nrbf::PrimitiveType;
using nrbf_test::Bytes;

namespace {

// Makes a layout without member types, so each value has to carry its own type in the stream. The
// result is shared and immutable, and several objects can use one layout.
std::shared_ptr<const nrbf::ClassInfo> Untyped(std::string name, std::vector<std::string> members,
                                               std::optional<std::string> library = std::nullopt) {
    return std::make_shared<const nrbf::ClassInfo>(
        nrbf::ClassInfo{std::move(name), std::move(library), std::move(members), std::nullopt});
}

TEST(NrbfWriter, EveryPrimitiveRoundTripsTypedAndBoxed) {
    // The values sit at awkward spots: 0x8001 is -32767 as Int16, 0x80 is -128 as SByte, the
    // character takes two UTF-8 bytes, and the time span is minus one day in 100-nanosecond ticks.
    // -0.1 and 0.35f have no exact binary form, so a detour through rounded text could change
    // them.
    const std::vector<Primitive> values = {
        Primitive::Boolean(true),
        Primitive::FromBits(PrimitiveType::Byte, 0xfe),
        Primitive::FromText(PrimitiveType::Char, "\xc3\xa9"),
        Primitive::FromText(PrimitiveType::Decimal, "-12.5"),
        Primitive::Double(-0.1),
        Primitive::FromBits(PrimitiveType::Int16, 0x8001),
        Primitive::Int32(-2),
        Primitive::Int64(INT64_MIN),
        Primitive::FromBits(PrimitiveType::SByte, 0x80),
        Primitive::Single(0.35f),
        Primitive::TimeSpanTicks(-864'000'000'000),
        Primitive::DateTimeBits(0x8000000000000001ULL),
        Primitive::FromBits(PrimitiveType::UInt16, 0xffff),
        Primitive::UInt32(0xffffffffu),
        Primitive::FromBits(PrimitiveType::UInt64, UINT64_MAX),
    };
    std::vector<std::string> names;
    std::vector<MemberType> types;
    // Names and types are filled in step with values, so index i means the same entry in all
    // three.
    for (const Primitive& p : values) {
        names.push_back(nrbf::ToString(p.type()));
        types.push_back(MemberType::Of(p.type()));
    }
    nrbf::Graph g;
    // Here the layout declares the types and the values follow bare, whereas in "Boxed" each value
    // is stored with its own type. Both paths get the same data.
    nrbf::Object& typed = g.AddClass(std::make_shared<const nrbf::ClassInfo>(nrbf::ClassInfo{"Typed", "Lib", names, types}));
    nrbf::Object& boxed = g.AddClass(Untyped("Boxed", names));
    nrbf::Object& root = g.AddClass(Untyped("Root", {"typed", "boxed"}));
    for (std::size_t i = 0; i < values.size(); ++i) typed.members[i] = boxed.members[i] = values[i];
    root.members = {&typed, &boxed};

    const std::string written = nrbf::Write(root);
    const nrbf::Graph back = nrbf::Read(written);
    for (const char* member : {"typed", "boxed"}) {
        const nrbf::Object* o = back.root()->Member(member)->object();
        ASSERT_NE(o, nullptr);
        ASSERT_EQ(o->members.size(), values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            // Stops the test before the next line would dereference a null pointer.
            ASSERT_NE(o->members[i].primitive(), nullptr) << member << " " << names[i];
            EXPECT_EQ(*o->members[i].primitive(), values[i]) << member << " " << names[i];
        }
    }
    EXPECT_EQ(nrbf::Write(*back.root()), written);
}

TEST(NrbfWriter, RunsOfNullsCollapse) {
    nrbf::Graph g;
    // The sum spells out the content: index 0 is null, 1 the integer, 2 to 4 null, 5 the string
    // and 6 to 305 null, 306 in total. Elements not assigned stay null.
    nrbf::Object& array = g.AddArray(MemberType::AnyObject(), 1 + 1 + 3 + 1 + 300);
    array.elements[1] = Primitive::Int32(5);
    array.elements[5] = &g.AddString("s");
    const std::string written = nrbf::Write(array);
    // A lone null is record 10. Record 13 counts a run in one byte, so 300 needs record 14 with
    // its four-byte count. Ids follow the order of writing: the array is 1, the string 2.
    const std::string expected = Bytes()
                                     .header()
                                     .u8(16).i32(1).i32(306)
                                     .u8(10)                        // one null
                                     .u8(8).u8(8).i32(5)            // boxed Int32
                                     .u8(13).u8(3)                  // three nulls
                                     .u8(6).i32(2).str("s")
                                     .u8(14).i32(300)               // three hundred nulls
                                     .end();
    EXPECT_EQ(written, expected);
    const nrbf::Graph back = nrbf::Read(written);
    ASSERT_EQ(back.root()->elements.size(), 306u);
    EXPECT_TRUE(back.root()->elements[305].IsNull());
    EXPECT_EQ(back.root()->elements[5].object()->text, "s");
}

TEST(NrbfWriter, ArraysOfEveryShapeRoundTrip) {
    nrbf::Graph g;
    nrbf::Object& shorts = g.AddArray(MemberType::Of(PrimitiveType::Int16), 2);
    shorts.elements = {Primitive::FromBits(PrimitiveType::Int16, 1), Primitive::FromBits(PrimitiveType::Int16, 0xffff)};
    nrbf::Object& strings = g.AddArray(MemberType::String(), 3);
    const nrbf::Object& shared = g.AddString("twice");
    // Both ends point at one string object, which must come back as one object and not as two
    // equal ones.
    strings.elements = {&shared, nrbf::Value(), &shared};
    // Created empty and then filled by hand. Elements of a rectangular array lie flat in one list,
    // so their number must equal the product of the lengths, here 2 * 3 = 6, with one lower bound
    // per dimension.
    nrbf::Object& grid = g.AddArray(MemberType::Of(PrimitiveType::Int32), 0);
    grid.shape = nrbf::ArrayShape::RectangularOffset;
    grid.lengths = {2, 3};
    grid.lowerBounds = {1, -1};
    for (int i = 0; i < 6; ++i) grid.elements.push_back(Primitive::Int32(i));
    // The element type names the class and its library, and the item's own layout below repeats
    // both.
    nrbf::Object& classes = g.AddArray(MemberType::Class("Item", "ItemLib"), 1);
    nrbf::Object& item = g.AddClass(std::make_shared<const nrbf::ClassInfo>(
        nrbf::ClassInfo{"Item", "ItemLib", {"v"}, std::vector<MemberType>{MemberType::Of(PrimitiveType::Int32)}}));
    item.members[0] = Primitive::Int32(9);
    classes.elements[0] = &item;
    nrbf::Object& root = g.AddClass(Untyped("Root", {"a", "b", "c", "d"}));
    root.members = {&shorts, &strings, &grid, &classes};

    const std::string written = nrbf::Write(root);
    const nrbf::Graph back = nrbf::Read(written);
    const nrbf::Object& r = *back.root();
    // -1 as an Int16: bits() gives the bare 16-bit pattern, without sign extension.
    EXPECT_EQ(r.Member("a")->object()->elements[1].primitive()->bits(), 0xffffu);
    const nrbf::Object* s = r.Member("b")->object();
    EXPECT_EQ(s->elementType, MemberType::String());
    EXPECT_EQ(s->elements[0].object(), s->elements[2].object());
    EXPECT_TRUE(s->elements[1].IsNull());
    const nrbf::Object* gr = r.Member("c")->object();
    EXPECT_EQ(gr->shape, nrbf::ArrayShape::RectangularOffset);
    EXPECT_EQ(gr->lengths, (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(gr->lowerBounds, (std::vector<std::int32_t>{1, -1}));
    EXPECT_EQ(gr->elements[5].primitive()->AsInt32(), 5);
    const nrbf::Object* c = r.Member("d")->object();
    EXPECT_EQ(c->elementType, MemberType::Class("Item", "ItemLib"));
    EXPECT_EQ(c->elements[0].object()->info->library, "ItemLib");
    EXPECT_EQ(c->elements[0].object()->members[0].primitive()->AsInt32(), 9);
    EXPECT_EQ(nrbf::Write(r), written);
}

TEST(NrbfWriter, RefusesGraphsItCannotWrite) {
    nrbf::Graph g;
    auto typed = std::make_shared<const nrbf::ClassInfo>(
        nrbf::ClassInfo{"T", std::nullopt, {"n"}, std::vector<MemberType>{MemberType::Of(PrimitiveType::Int32)}});
    nrbf::Object& wrongType = g.AddClass(typed);
    // A typed layout stores no type beside the value, so a Single written here would be read back
    // as an Int32.
    wrongType.members[0] = Primitive::Single(1.0f);
    // A bare Int32 has no way to express null.
    nrbf::Object& missing = g.AddClass(typed);  // member left null
    nrbf::Object& tooFew = g.AddClass(typed);
    // The layout names one member, but the object now has no values.
    tooFew.members.clear();
    nrbf::Object& badArray = g.AddArray(MemberType::AnyObject(), 2);
    // The length claims three elements where only two exist.
    badArray.lengths = {3};
    // Each faulty object is written as its own root, so every call meets just one of the faults.
    EXPECT_THROW(nrbf::Write(wrongType), nrbf::Error);
    EXPECT_THROW(nrbf::Write(missing), nrbf::Error);
    EXPECT_THROW(nrbf::Write(tooFew), nrbf::Error);
    EXPECT_THROW(nrbf::Write(badArray), nrbf::Error);
}

}  // namespace

namespace {

TEST(NrbfWriter, ValueTypesSharedLevelUponLevelAreRefusedNotMultiplied) {
    // Each level holds the next one twice; written out it would take 2^40 copies.
    nrbf::Graph g;
    auto pair = Untyped("Pair", {"a", "b"});
    const nrbf::Object* below = nullptr;
    for (int level = 0; level < 40; ++level) {
        // Value types are repeated in place at each use, so sharing the object in memory saves
        // nothing in the stream.
        nrbf::Object& o = g.AddClass(pair, /*valueType=*/true);
        // The first level holds two null pointers, which ends the chain.
        o.members = {below, below};
        below = &o;
    }
    nrbf::Object& root = g.AddClass(Untyped("Root", {"top"}));
    root.members[0] = below;
    // The writer has to give up early; writing out all the copies would exhaust time and memory
    // long before the end.
    EXPECT_THROW(nrbf::Write(root), nrbf::Error);
}

}  // namespace
