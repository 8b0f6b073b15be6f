/*
 * Tests nrbf::Read on sample save files and on hand-built streams, with nrbf::Write as the
 * counterpart that shows nothing was lost. Reading yields a Graph whose objects point at each
 * other, so shared and cyclic references are checked by comparing addresses, and the Graph has to
 * stay alive while its objects are used. The remaining tests feed cut, malformed or too deeply
 * nested input, which must end in nrbf::Error.
 */
#include "platform/storage/NrbfReader.h"

#include <gtest/gtest.h>

#include "NrbfTestBytes.h"
#include "platform/storage/NrbfWriter.h"

namespace nrbf = engine::nrbf;
using nrbf_test::Bytes;
using nrbf_test::Fixture;

namespace {

// Both the round trip and the truncation test walk this list, so a file added here is covered by
// both.
const char* const kFixtures[] = {"defaults.dat", "played_two_timers.dat", "shorter_with_trailing_bytes.dat",
                                 "extremes.dat"};

TEST(NrbfReader, ReadsTheRuntimesRecordGraph) {
    const nrbf::Graph g = nrbf::Read(Fixture("played_two_timers.dat"));
    const nrbf::Object* root = g.root();
    ASSERT_EQ(root->kind, nrbf::ObjectKind::Class);
    EXPECT_EQ(root->info->name, "CSGameData");
    EXPECT_EQ(root->info->library, "SlotsGameData, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    EXPECT_EQ(root->members.size(), 16u);
    EXPECT_EQ(root->Member("level")->primitive()->AsInt32(), 12);
    // The top two of the 64 bits carry the DateTime kind, and shifting by 62 leaves just those.
    EXPECT_EQ(root->Member("installDate")->primitive()->AsDateTimeBits() >> 62, 2u);  // local

    const nrbf::Object* map = root->Member("timers")->object();
    ASSERT_NE(map, nullptr);
    // These are the members .NET's Dictionary stores for itself; the entries sit in the
    // KeyValuePairs array.
    EXPECT_EQ(map->info->memberNames, (std::vector<std::string>{"Version", "Comparer", "HashSize", "KeyValuePairs"}));
    // A class of the runtime's core library is stored without a library name, so the optional must
    // be empty rather than hold an empty string.
    EXPECT_FALSE(map->info->library.has_value());
    const nrbf::Object* pairs = map->Member("KeyValuePairs")->object();
    ASSERT_EQ(pairs->kind, nrbf::ObjectKind::Array);
    ASSERT_EQ(pairs->elements.size(), 2u);
    const nrbf::Object* first = pairs->elements[0].object();
    const nrbf::Object* second = pairs->elements[1].object();
    EXPECT_TRUE(first->valueType);
    // The second pair reuses the first one's layout.
    EXPECT_EQ(first->info, second->info);
    const nrbf::Object* timer = first->Member("value")->object();
    EXPECT_EQ(timer->info->name, "CSTimerData");
    // A tick is 100 nanoseconds, so this is 1800 seconds, or half an hour.
    EXPECT_EQ(timer->Member("time")->primitive()->AsTimeSpanTicks(), 18'000'000'000);
    // The timer's key is a reference to the very string that keys the pair.
    EXPECT_EQ(timer->Member("key")->object(), first->Member("key")->object());
    EXPECT_EQ(first->Member("key")->object()->text, "present");
}

TEST(NrbfReader, FixturesWriteBackToTheirOwnBytes) {
    for (const char* name : kFixtures) {
        const std::string bytes = Fixture(name);
        const std::string written = nrbf::Write(*nrbf::Read(bytes).root());
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(written.back(), '\x0b') << name;
        // Only as many bytes as were written are compared, because a file may carry leftovers
        // behind its end record.
        EXPECT_EQ(written, bytes.substr(0, written.size())) << name;
    }
    // Only the file written over a longer one has bytes after its end record.
    EXPECT_LT(nrbf::Write(*nrbf::Read(Fixture("shorter_with_trailing_bytes.dat")).root()).size(),
              Fixture("shorter_with_trailing_bytes.dat").size());
}

TEST(NrbfReader, EveryTruncationIsRefused) {
    for (const char* name : kFixtures) {
        const std::string bytes = Fixture(name);
        // The written length marks where the real stream ends. Cuts stay below it, since losing
        // only trailing leftovers is no error; the longest cut, end - 1, drops just the end
        // record.
        const std::size_t end = nrbf::Write(*nrbf::Read(bytes).root()).size();
        for (std::size_t n = 0; n < end; ++n) {
            EXPECT_THROW(nrbf::Read(std::string_view(bytes).substr(0, n)), nrbf::Error) << name << " cut at " << n;
        }
    }
}

TEST(NrbfReader, MalformedStreamsGiveAClearError) {
    // A string length is stored seven bits per byte, low group first. Four bytes of 0xff give 28
    // set bits and 0x07 adds three more, which makes 2^31 - 1 = 2147483647.
    const std::string hugeString = std::string("\xff\xff\xff\xff\x07", 5);
    // Each case pairs a stream with the complaint it must cause. In "dangling reference", for
    // instance, the single member of holder 1 is a reference record (9) to id 7, which nothing
    // defines. In "dimensions past the limit" the product 0x10000 * 0x10000 is 2^32, which would
    // wrap to 0 in 32-bit arithmetic and look like an empty array.
    struct Case {
        const char* what;
        std::string bytes;
        // A fragment of the error text, searched for anywhere in it, so the exact offset does not
        // matter.
        const char* message;
    } cases[] = {
        {"no header", Bytes().u8(6).i32(1).str("x").end(), "does not start with a header"},
        {"another version", Bytes().u8(0).i32(1).i32(-1).i32(2).i32(0).end(), "unsupported format version 2.0"},
        {"no end record", Bytes().header().u8(6).i32(1).str("x"), "ends inside a record"},
        {"unknown record", Bytes().header().u8(0x15).end(), "record type 21 cannot stand at the top level"},
        {"member record at top level", Bytes().header().u8(9).i32(1).end(), "record type 9 cannot stand"},
        {"dangling reference", Bytes().header().holder(1).u8(9).i32(7).end(), "object 7, which the stream never defines"},
        {"missing root", Bytes().header(5).u8(6).i32(1).str("x").end(), "root object 5 is missing"},
        {"id twice", Bytes().header().u8(6).i32(1).str("a").u8(6).i32(1).str("b").end(), "object 1 defined twice"},
        {"id zero", Bytes().header().u8(6).i32(0).str("a").end(), "object id 0"},
        {"unknown layout", Bytes().header().u8(1).i32(1).i32(9).end(), "unknown metadata 9"},
        {"unknown library", Bytes().header().u8(3).i32(1).str("C").i32(0).i32(4).end(), "unknown library 4"},
        {"library twice", Bytes().header().u8(12).i32(2).str("L").u8(12).i32(2).str("L").end(), "library 2 defined twice"},
        {"negative member count", Bytes().header().u8(2).i32(1).str("C").i32(-1).end(), "negative member count"},
        {"member count past the end", Bytes().header().u8(2).i32(1).str("C").i32(1'000'000).end(), "member count 1000000 exceeds"},
        {"string past the end", Bytes().header().u8(6).i32(1).raw(hugeString).end(), "string of 2147483647 bytes exceeds"},
        {"overlong string length", Bytes().header().u8(6).i32(1).raw("\xff\xff\xff\xff\x7f").end(), "string length out of range"},
        {"invalid member type", Bytes().header().u8(4).i32(1).str("C").i32(1).str("m").u8(9).end(), "invalid member type 9"},
        {"invalid primitive", Bytes().header().u8(4).i32(1).str("C").i32(1).str("m").u8(0).u8(4).end(), "invalid primitive type PrimitiveType(4)"},
        {"null as a primitive", Bytes().header().holder(1).u8(8).u8(17).end(), "invalid primitive type Null"},
        {"primitives past the end", Bytes().header().u8(15).i32(1).i32(0x7fffffff).u8(8).end(), "array elements exceed the rest"},
        {"nulls past the limit", Bytes().header().u8(16).i32(1).i32(0x7fffffff).u8(14).i32(0x7fffffff).end(), "more array elements than the reader allows"},
        {"null run overruns", Bytes().header().u8(16).i32(1).i32(2).u8(13).u8(3).end(), "run of nulls overruns"},
        {"null run as a member", Bytes().header().holder(1).u8(13).u8(2).end(), "run of nulls cannot stand for a class member"},
        {"rank zero", Bytes().header().u8(7).i32(1).u8(0).i32(0).end(), "invalid array rank 0"},
        {"invalid shape", Bytes().header().u8(7).i32(1).u8(6).end(), "invalid array shape 6"},
        {"dimensions past the limit", Bytes().header().u8(7).i32(1).u8(2).i32(2).i32(0x10000).i32(0x10000).end(), "more array elements"},
        {"invalid character", Bytes().header().holder(1).u8(8).u8(3).u8(0xff).end(), "invalid UTF-8 character"},
    };
    for (const Case& c : cases) {
        try {
            // The result is dropped, as only the throw counts. An exception of another type is not
            // caught below and fails the whole test.
            nrbf::Read(c.bytes);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const nrbf::Error& e) {
            const std::string what = e.what();
            // Searching backwards from position 0 can match only at the very start, so this
            // demands that the message begins with the stream offset.
            EXPECT_EQ(what.rfind("offset ", 0), 0u) << c.what << ": " << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << c.what << ": " << what;
        }
    }
}

TEST(NrbfReader, NestingDepthIsBounded) {
    // Builds a chain in which the only member of each holder is the next holder, written directly
    // in the member's place. Two levels give holder -1 containing holder -2 containing null. The
    // ids count downwards, so none is used twice.
    auto nested = [](int levels) {
        Bytes b;
        b.header(-1);
        for (int i = 0; i < levels; ++i) b.holder(-(i + 1));
        b.u8(10);  // innermost member: null
        return std::string(b.end());
    };
    nrbf::ReadLimits limits;
    limits.maxDepth = 10;
    // Eleven holders are a root with ten nested below it, which just fits maxDepth 10; the twelfth
    // goes one too deep.
    EXPECT_NO_THROW(nrbf::Read(nested(11), limits));
    EXPECT_THROW(nrbf::Read(nested(12), limits), nrbf::Error);
    // Must end in an Error under the default limits too, not in an exhausted stack.
    EXPECT_THROW(nrbf::Read(nested(100'000)), nrbf::Error);  // far deeper than the default
}

TEST(NrbfReader, CyclicReferencesResolveAndWriteBack) {
    // 1 -> 2 -> 1, and 3 -> 3, with 3 referenced before it is defined.
    const std::string bytes = Bytes()
                                  .header()
                                  .holder(1, "A").u8(9).i32(2)
                                  .holder(2, "B").u8(9).i32(1)
                                  .u8(16).i32(4).i32(1).u8(9).i32(3)
                                  .holder(3, "C").u8(9).i32(3)
                                  .end();
    // A refers to B before B is defined, and the array does the same with C, so the reader has to
    // settle such references after it meets the target.
    const nrbf::Graph g = nrbf::Read(bytes);
    const nrbf::Object* a = g.root();
    const nrbf::Object* b = a->members[0].object();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->info->name, "B");
    // The same address, not an equal copy: the cycle closes on the root itself.
    EXPECT_EQ(b->members[0].object(), a);
    // The writer must refer back to an object it has already written, or it would follow this
    // cycle forever.
    const std::string written = nrbf::Write(*a);
    const nrbf::Graph again = nrbf::Read(written);
    EXPECT_EQ(again.root()->members[0].object()->members[0].object(), again.root());
    // Compared with the first written stream and not with the hand-built bytes, because the array
    // and C cannot be reached from A and so are not written.
    EXPECT_EQ(nrbf::Write(*again.root()), written);
}

TEST(NrbfReader, AValueTypeThatContainsItselfHasNoStream) {
    // A negative id marks a value type; this one refers to itself.
    const std::string bytes = Bytes().header(-1).holder(-1).u8(9).i32(-1).end();
    const nrbf::Graph g = nrbf::Read(bytes);
    EXPECT_EQ(g.root()->members[0].object(), g.root());
    // A value type is written in place wherever it is used, never by reference, so one that
    // contains itself would need endless output. Reading succeeds because it only has to link a
    // pointer.
    EXPECT_THROW(nrbf::Write(*g.root()), nrbf::Error);
}

}  // namespace
