/*
 * Tests how the save record is turned into an NRBF stream and back, and how it counts install
 * days. Stored streams are decoded and compared as lines of text, and the record's own output is
 * compared with those bytes or read back. The refusal tests take the valid stream of Played(),
 * read it into an object graph, change one value and write it again, which ties the error to that
 * value. A frozen device clock, set to kInstall before each test, fixes the install date of new
 * records and makes day counts exact.
 */
#include "economy/CSGameData.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "SaveTestSupport.h"
#include "platform/engine/DeviceClock.h"
#include "platform/engine/Log.h"
#include "platform/storage/NrbfReader.h"
#include "platform/storage/NrbfWriter.h"

using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;
using save_test::DataFile;
using save_test::Describe;
using save_test::Lines;
using save_test::ReadBytes;
namespace nrbf = engine::nrbf;

namespace {

// The Local kind matters as well as the ticks: Describe prints it, and a round trip has to keep
// it.
const DateTime kInstall(2026, 3, 14, 9, 26, 53, DateTimeKind::Local);

class CSGameDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With a running clock, the install date of a new record would differ from kInstall by
        // some ticks and the exact comparisons would fail.
        engine::DeviceClock::Freeze(true);
        engine::DeviceClock::Set(kInstall);
    }
    // The clock is global, so a frozen time would otherwise carry over into later tests of the
    // same process.
    void TearDown() override { engine::DeviceClock::Reset(); }
};

// Each field set here differs from its first-start value, so one dropped in a round trip cannot
// pass by falling back to the default. The install date is left to the device clock.
CSGameData Played() {
    CSGameData d;
    d.sound = false;
    d.music = false;
    d.highscore = 1234.5f;
    d.playcount = 7;
    d.ads = false;
    d.coins = 98765.25f;
    d.xp = 310.75f;
    d.level = 12;
    d.installDays = 3;
    d.selectedTheme = "SevenSlots";
    d.zombielandBetStep = 4;
    d.luckyFarmBetStep = 9;
    d.classicSevenBetStep = 2;
    d.volume = 0.35f;
    // The map key repeats the key inside the timer. "present" sorts before "wheel", and later
    // tests rely on that order when they pick entries by index.
    d.timers.emplace("present", CSTimerData(kInstall.AddMinutes(5), TimeSpan::FromMinutes(30), "present"));
    d.timers.emplace("wheel", CSTimerData(kInstall.AddHours(-2), TimeSpan::FromHours(24), "wheel"));
    return d;
}

TEST_F(CSGameDataTest, FirstStartValues) {
    const CSGameData d;
    EXPECT_EQ(Describe(d), (std::vector<std::string>{
                               "sound=True", "music=True", "highscore=0", "playcount=0", "ads=True", "coins=2500",
                               "installDate.ticks=" + std::to_string(kInstall.Ticks()) + " kind=Local", "xp=0",
                               "level=1", "installDays=-1", "selectedTheme=", "zombielandBetStep=1",
                               "luckyFarmBetStep=1", "classicSevenBetStep=1", "volume=1", "timers=0"}));
    // A new record holds installDays -1, and install day 0 is above that, so the first reward is
    // due at once.
    EXPECT_TRUE(d.AvalibleDailyReward(CSTime::Now()));
}

// Inherits the frozen clock; the parameter is the base name of a pair of data files.
class CSGameDataFixtureTest : public CSGameDataTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CSGameDataFixtureTest, DecodesToTheRuntimesOwnReading) {
    const std::string name = GetParam();
    const CSGameData d = CSGameData::FromNrbf(ReadBytes(DataFile(name + ".dat")));
    EXPECT_EQ(Describe(d), Lines(ReadBytes(DataFile(name + ".expected.txt"))));
}

// A name added here needs two data files: the stream as name.dat and the lines expected from
// Describe as name.expected.txt.
INSTANTIATE_TEST_SUITE_P(Fixtures, CSGameDataFixtureTest,
                         ::testing::Values("defaults", "played_two_timers", "shorter_with_trailing_bytes", "extremes"));

TEST_F(CSGameDataTest, RecordsWithoutTimeSpansAreWrittenByteForByteAsTheRuntimeWritesThem) {
    for (const char* name : {"defaults.dat", "extremes.dat"}) {
        const std::string runtime = ReadBytes(DataFile(name));
        // Stricter than comparing fields: the order of records, their ids and the string lengths
        // must match as well.
        EXPECT_EQ(CSGameData::FromNrbf(runtime).ToNrbf(), runtime) << name;
    }
}

TEST_F(CSGameDataTest, TimersAreWrittenAsTheRuntimeWritesThemUpToTheTimeSpanEncoding) {
    const std::string runtime = ReadBytes(DataFile("played_two_timers.dat"));
    const std::string ours = CSGameData::FromNrbf(runtime).ToNrbf();
    // Everything up to the first CSTimerData record's member types is the same; from there
    // the runtime writes the TimeSpan primitive where we write a System.TimeSpan value.
    const std::string names("\x09startDate\x04time\x03key", 19);
    // Each name is preceded by its length, 9, 4 and 3, which makes 10 + 5 + 4 = 19 bytes in all.
    // The first match is where the timer class is described.
    const std::size_t cut = runtime.find(names);
    // Has to stop the test here, since adding to npos would wrap round and compare the wrong
    // prefix.
    ASSERT_NE(cut, std::string::npos);
    EXPECT_EQ(ours.substr(0, cut + names.size()), runtime.substr(0, cut + names.size()));

    const nrbf::Graph graph = nrbf::Read(ours);
    const nrbf::Object* pairs = graph.root()->Member("timers")->object()->Member("KeyValuePairs")->object();
    ASSERT_EQ(pairs->elements.size(), 2u);
    for (const nrbf::Value& pair : pairs->elements) {
        const nrbf::Object* timer = pair.object()->Member("value")->object();
        const nrbf::Object* span = timer->Member("time")->object();
        // A null here would mean the span was not written as an object, and the lines below
        // dereference it.
        ASSERT_NE(span, nullptr);
        EXPECT_EQ(span->info->name, "System.TimeSpan");
        EXPECT_TRUE(span->valueType);
        EXPECT_EQ(span->Member("_ticks")->primitive()->type(), nrbf::PrimitiveType::Int64);
    }
}

TEST_F(CSGameDataTest, OurStreamReadsBackFieldForField) {
    CSGameData noTimers = Played();
    noTimers.timers.clear();
    // The empty timer map gets its own round trip, as it leaves no pairs to write.
    for (const CSGameData& original : {Played(), noTimers}) {
        const CSGameData back = CSGameData::FromNrbf(original.ToNrbf());
        // The text shows which field differs when this fails; operator== must then agree with it.
        EXPECT_EQ(Describe(back), Describe(original));
        EXPECT_TRUE(back == original);
    }
    // Checks some values directly, so that a field overlooked by both Describe and operator==
    // would still be noticed.
    const CSGameData back = CSGameData::FromNrbf(Played().ToNrbf());
    ASSERT_EQ(back.timers.size(), 2u);
    EXPECT_EQ(back.timers.at("present").time, TimeSpan::FromMinutes(30));
    EXPECT_EQ(back.timers.at("wheel").startDate.Ticks(), kInstall.AddHours(-2).Ticks());
    EXPECT_EQ(back.timers.at("wheel").startDate.Kind(), DateTimeKind::Local);
    EXPECT_EQ(back.selectedTheme, "SevenSlots");
}

// The record's own stream with one member replaced by any value (declared as an object).
std::string WithMember(const char* member, const std::function<nrbf::Value(nrbf::Graph&)>& make) {
    nrbf::Graph graph = nrbf::Read(Played().ToNrbf());
    auto& root = const_cast<nrbf::Object&>(*graph.root());
    // The name must be one the class has, because the lookup result is dereferenced directly.
    const std::size_t index = *root.info->IndexOf(member);
    // The class description is held through a shared pointer, so a copy is altered and swapped in.
    // Declaring the member as any object lets the writer accept a replacement of another type.
    auto info = std::make_shared<nrbf::ClassInfo>(*root.info);
    (*info->memberTypes)[index] = nrbf::MemberType::AnyObject();
    root.info = info;
    // The maker receives the graph so that an object it adds, such as a string, is still there
    // when Write runs.
    root.members[index] = make(graph);
    return nrbf::Write(root);
}

TEST_F(CSGameDataTest, StreamsThatDoNotHoldARecordAreRefused) {
    // The foreign library name is not the reason for refusal, as names of libraries are ignored;
    // the record fails because it holds "coins" and nothing else.
    auto info = std::make_shared<const nrbf::ClassInfo>(nrbf::ClassInfo{"CSGameData", "Other, Version=1.0.0.0", {"coins"}, std::nullopt});
    nrbf::Graph partial;
    nrbf::Object& partialRoot = partial.AddClass(info);
    partialRoot.members[0] = nrbf::Primitive::Single(1.0f);

    nrbf::Graph stringRoot;
    const nrbf::Object& text = stringRoot.AddString("CSGameData");

    const std::string played = Played().ToNrbf();
    // In the install date case all 62 tick bits are set, about 4.6e18 ticks, whereas the calendar
    // ends near 3.16e18.
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"a string root", nrbf::Write(text), "root object is a string"},
        {"a record without most members", nrbf::Write(partialRoot), "has no member \"sound\""},
        {"level stored as a float", WithMember("level", [](nrbf::Graph&) { return nrbf::Primitive::Single(3.0f); }),
         "CSGameData.level"},
        {"timers holding a string", WithMember("timers", [](nrbf::Graph& g) { return nrbf::Value(&g.AddString("x")); }),
         "CSGameData.timers"},
        {"theme holding a number", WithMember("selectedTheme", [](nrbf::Graph&) { return nrbf::Primitive::Int32(1); }),
         "CSGameData.selectedTheme"},
        {"install date past the calendar",
         WithMember("installDate", [](nrbf::Graph&) { return nrbf::Primitive::DateTimeBits(0x3fffffffffffffffULL); }),
         "CSGameData.installDate"},
        {"half a stream", played.substr(0, played.size() / 2), "exceeds the rest of the stream"},
    };
    for (const Case& c : cases) {
        // Caught by hand rather than with EXPECT_THROW, so that the message can be checked: it
        // must name the member or the cause. An exception of another type is not caught here and
        // fails the test.
        try {
            CSGameData::FromNrbf(c.bytes);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const nrbf::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST_F(CSGameDataTest, ATimerKeyTwiceIsRefused) {
    nrbf::Graph graph = nrbf::Read(Played().ToNrbf());
    const nrbf::Object* pairs = graph.root()->Member("timers")->object()->Member("KeyValuePairs")->object();
    auto& second = const_cast<nrbf::Object&>(*pairs->elements[1].object());
    // Member 0 of a pair is its key, so both entries now say "present" while their timers differ.
    // Decoding must throw rather than choose one of them.
    second.members[0] = pairs->elements[0].object()->members[0];
    EXPECT_THROW(CSGameData::FromNrbf(nrbf::Write(*graph.root())), nrbf::Error);
}

// A timer that cannot run (one such timer used to abort every start) is dropped with a log
// line; the other timer and the rest of the record are kept.
TEST_F(CSGameDataTest, ATimerThatCannotRunIsDroppedAndTheRestOfTheRecordKept) {
    // A stored date keeps its kind in the top two bits, 2 for Local, and its ticks in the 62
    // below.
    constexpr std::uint64_t kLocal = std::uint64_t{2} << 62;
    struct Case {
        const char* what;
        std::uint64_t startBits;
        std::int64_t spanTicks;
        const char* why;
    };
    const std::uint64_t start = kInstall.Ticks() | kLocal;
    // Each case breaks one rule. In the last one, start and length are both acceptable alone, but
    // one hour before the end plus one day lands 23 hours too late.
    const Case cases[] = {
        {"a length of the 64-bit maximum", start, INT64_MAX, "its length is over ten years"},
        {"9000 years", start, 9000 * 365 * TimeSpan::TicksPerDay, "its length is over ten years"},
        {"a negative length", start, -TimeSpan::TicksPerHour, "its length is negative"},
        {"a start past the last date", (DateTime::MaxTicks + 1) | kLocal, TimeSpan::TicksPerHour,
         "its start date is past the last date the game can count"},
        {"an end past the last date", (DateTime::MaxTicks - TimeSpan::TicksPerHour) | kLocal, TimeSpan::TicksPerDay,
         "it ends past the last date the game can count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read anew for each case, since the edits below change the graph in place.
        nrbf::Graph graph = nrbf::Read(Played().ToNrbf());
        const nrbf::Object* pairs = graph.root()->Member("timers")->object()->Member("KeyValuePairs")->object();
        // Entry 1 is "wheel" (the map is written in key order).
        auto& wheel = const_cast<nrbf::Object&>(*pairs->elements[1].object()->Member("value")->object());
        wheel.members[0] = nrbf::Primitive::DateTimeBits(c.startBits);
        // A timer's members are start date, time and key in that order; member 0 of the time is
        // its tick count.
        const_cast<nrbf::Object&>(*wheel.members[1].object()).members[0] = nrbf::Primitive::Int64(c.spanTicks);
        // Must exist before decoding starts, or the line about the dropped timer would be missed.
        engine::LogCapture log;
        const CSGameData d = CSGameData::FromNrbf(nrbf::Write(*graph.root()));
        EXPECT_TRUE(log.contains(std::string("settings.dat: dropped the timer \"wheel\": ") + c.why)) << log.lines().size();
        ASSERT_EQ(d.timers.size(), 1u);
        EXPECT_EQ(d.timers.at("present"), Played().timers.at("present"));
        CSGameData expected = Played();
        expected.timers.erase("wheel");
        EXPECT_EQ(Describe(d), Describe(expected));
    }
    // The longest length a timer may have, ending on the last date, is kept.
    CSGameData longest = Played();
    // The start is chosen so that start plus length is exactly MaxTicks, which shows that both
    // limits are inclusive.
    longest.timers.at("wheel") =
        CSTimerData(DateTime(DateTime::MaxTicks - CSTimerData::kLongest.Ticks(), DateTimeKind::Local), CSTimerData::kLongest, "wheel");
    EXPECT_TRUE(CSGameData::FromNrbf(longest.ToNrbf()) == longest);
}

TEST_F(CSGameDataTest, InstallDaysCountWholeDaysFromTheInstallMoment) {
    CSGameData d;  // installed at kInstall, reward never collected
    struct Case {
        TimeSpan sinceInstall;
        int totalDays;
        bool available;
        int rewardDay7;
    } cases[] = {
        {TimeSpan(0), 0, true, 0},
        {TimeSpan(0, 23, 59, 59, 999), 0, true, 0},
        {TimeSpan(1, 0, 0, 0), 1, true, 1},
        {TimeSpan(7, 0, 0, 0), 7, true, 0},
        {TimeSpan(9, 12, 0, 0), 9, true, 2},
        // Before the install moment: truncation toward zero keeps the first 24 h at day 0,
        // further back the count, and the reward day, turn negative.
        {TimeSpan(0, -1, 0, 0), 0, true, 0},
        {TimeSpan(-1, 0, 0, 0), -1, false, -1},
        {TimeSpan(-9, -1, 0, 0), -9, false, -2},
    };
    // RewardDay(7) is the remainder of the day count and keeps its sign: 9 gives 2, 7 gives 0 and
    // -9 gives -2. A reward is available when the count is above the -1 stored in a new record.
    for (const Case& c : cases) {
        engine::DeviceClock::Set(kInstall + c.sinceInstall);
        const DateTime now = CSTime::Now();
        SCOPED_TRACE(now.ToIso());
        EXPECT_EQ(d.TotalInstallDays(), c.totalDays);
        // The overload without an argument reads the clock itself; both agree because the clock is
        // frozen.
        EXPECT_EQ(d.TotalInstallDays(now), c.totalDays);
        EXPECT_EQ(d.AvalibleDailyReward(now), c.available);
        EXPECT_EQ(d.RewardDay(7, now), c.rewardDay7);
    }
    // A cycle of zero days has no remainder, so it is refused with an exception.
    EXPECT_THROW(d.RewardDay(0, CSTime::Now()), std::invalid_argument);
}

TEST_F(CSGameDataTest, CollectedRewardReturnsAfterTheNextFullDay) {
    CSGameData d;
    engine::DeviceClock::Advance(TimeSpan(3, 5, 0, 0));
    ASSERT_TRUE(d.AvalibleDailyReward(CSTime::Now()));
    // Stores the current install day, 3, which blocks the reward until the count reaches 4.
    d.DailyRewardCollected(CSTime::Now());
    EXPECT_EQ(d.installDays, 3);
    EXPECT_FALSE(d.AvalibleDailyReward(CSTime::Now()));
    engine::DeviceClock::Advance(TimeSpan(0, 18, 59, 59));  // 3 d 23:59:59 since install
    EXPECT_FALSE(d.AvalibleDailyReward(CSTime::Now()));
    // Exactly 4 days since install, though only 19 hours after collecting: the wait follows
    // install days, not the moment of collection.
    engine::DeviceClock::Advance(TimeSpan(0, 0, 0, 1));
    EXPECT_TRUE(d.AvalibleDailyReward(CSTime::Now()));
    // Moving the clock back before the install moment withholds the reward.
    engine::DeviceClock::Set(kInstall - TimeSpan(2, 0, 0, 0));
    EXPECT_FALSE(d.AvalibleDailyReward(CSTime::Now()));
}

}  // namespace

namespace {

TEST_F(CSGameDataTest, TheLibraryNameIsNotInterpreted) {
    const std::string runtime = ReadBytes(DataFile("played_two_timers.dat"));
    const std::string library("\x44SlotsGameData, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null", 0x45);
    // Makes sure the name, led by its length byte 0x44, really is at this offset before it is
    // overwritten; prefix and text together take 0x45 bytes.
    ASSERT_EQ(runtime.substr(0x16, library.size()), library);
    std::string renamed = runtime;
    // The new name is 57 bytes shorter, so whatever follows moves forward and the decoder has to
    // go by the length prefix.
    renamed.replace(0x16, library.size(), std::string("\x0bSomeLibrary", 12));
    EXPECT_EQ(Describe(CSGameData::FromNrbf(renamed)), Describe(CSGameData::FromNrbf(runtime)));
}

}  // namespace
