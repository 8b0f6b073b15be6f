/*
 * Pins the date and time-span types to .NET behaviour. Both rest on one 64-bit count of
 * 100-nanosecond ticks, so most tests build a value one way, from calendar fields, doubles, text
 * or raw bits, and compare its ticks or read it back another way. Bad constructor arguments and
 * arithmetic that leaves the range must throw, while bad text gives an empty optional. The kind
 * travels with a value through arithmetic and the binary layout but plays no part in comparisons.
 * The last test changes the process's time zone, with a guard that puts it back.
 */
#include "platform/engine/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

// One row holds the calendar fields, the tick count they must give, and the weekday and day of
// year that must come back from those ticks.
struct KnownDate {
    int y, mo, d, h, mi, s, ms;
    std::int64_t ticks;
    DayOfWeek dow;
    int dayOfYear;
};

// Tick counts and weekdays as .NET gives them for the same calendar values.
const KnownDate kKnownDates[] = {
    {1, 1, 1, 0, 0, 0, 0, 0, DayOfWeek::Monday, 1},
    {1900, 3, 1, 0, 0, 0, 0, 599317056000000000, DayOfWeek::Thursday, 60},  // 1900 not leap
    {1970, 1, 1, 0, 0, 0, 0, 621355968000000000, DayOfWeek::Thursday, 1},
    {2000, 1, 1, 0, 0, 0, 0, 630822816000000000, DayOfWeek::Saturday, 1},
    {2000, 2, 29, 12, 34, 56, 789, 630874244967890000, DayOfWeek::Tuesday, 60},
    {2024, 12, 31, 23, 59, 59, 999, 638712863999990000, DayOfWeek::Tuesday, 366},
    {2100, 2, 28, 0, 0, 0, 0, 662430528000000000, DayOfWeek::Sunday, 59},
    {2400, 12, 31, 0, 0, 0, 0, 757365984000000000, DayOfWeek::Sunday, 366},
    {9999, 12, 31, 23, 59, 59, 999, 3155378975999990000, DayOfWeek::Friday, 365},
};

// Each row is checked in both directions, so an error made alike in building and in splitting
// still shows against the fixed tick count. For 1970 that is 719162 days times 864000000000 ticks.
TEST(DateTimeTest, KnownDatesMatchDotNetTicksBothWays) {
    for (const auto& k : kKnownDates) {
        SCOPED_TRACE(std::to_string(k.y) + "-" + std::to_string(k.mo) + "-" + std::to_string(k.d));
        const DateTime built(k.y, k.mo, k.d, k.h, k.mi, k.s, k.ms);
        EXPECT_EQ(built.Ticks(), k.ticks);
        EXPECT_EQ(built.Kind(), DateTimeKind::Unspecified);

        const DateTime fromTicks(k.ticks);
        EXPECT_EQ(fromTicks.Year(), k.y);
        EXPECT_EQ(fromTicks.Month(), k.mo);
        EXPECT_EQ(fromTicks.Day(), k.d);
        EXPECT_EQ(fromTicks.Hour(), k.h);
        EXPECT_EQ(fromTicks.Minute(), k.mi);
        EXPECT_EQ(fromTicks.Second(), k.s);
        EXPECT_EQ(fromTicks.Millisecond(), k.ms);
        EXPECT_EQ(fromTicks.DayOfWeek(), k.dow);
        EXPECT_EQ(fromTicks.DayOfYear(), k.dayOfYear);
    }
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), DateTime::UnixEpochTicks);
    // A millisecond has 10000 ticks, so the largest value lies 9999 ticks after the last one that
    // whole milliseconds can express.
    EXPECT_EQ(DateTime::MaxValue.Ticks(), DateTime(9999, 12, 31, 23, 59, 59, 999).Ticks() + 9999);
}

TEST(DateTimeTest, EveryDayOfALeapCycleRoundTrips) {
    // Walks 2096-01-01 .. 2104-12-31 (2100 is not a leap year) day by day.
    DateTime day(2096, 1, 1);
    // Counted by hand next to the dates, so that DayOfYear is compared with something that does
    // not come from DateTime.
    int expectedDayOfYear = 1;
    int year = 2096;
    while (day.Year() <= 2104) {
        const DateTime rebuilt(day.Year(), day.Month(), day.Day());
        // An assertion, not an expectation: the first wrong day ends the walk instead of failing
        // for each of the 3287 days.
        ASSERT_EQ(rebuilt.Ticks(), day.Ticks()) << day.ToIso();
        ASSERT_EQ(day.DayOfYear(), expectedDayOfYear) << day.ToIso();
        day = day.AddDays(1);
        if (day.Year() != year) {
            // On the first day of a new year the counter still holds the number of the old year's
            // last day, 366 for 2096 and 365 for 2100, so it gives that year's length before it is
            // reset.
            EXPECT_EQ(expectedDayOfYear, DateTime::IsLeapYear(year) ? 366 : 365) << year;
            year = day.Year();
            expectedDayOfYear = 1;
        } else {
            ++expectedDayOfYear;
        }
    }
}

// A century year is leap only if 400 divides it: 2000 is, 1900 and 2100 are not. The same rule has
// to show in the length of February, in adding a day and in what the constructor accepts.
TEST(DateTimeTest, LeapYearRules) {
    const struct { int year; bool leap; } cases[] = {
        {1600, true}, {1900, false}, {2000, true}, {2023, false}, {2024, true}, {2100, false}, {2400, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateTime::IsLeapYear(c.year), c.leap) << c.year;
        EXPECT_EQ(DateTime::DaysInMonth(c.year, 2), c.leap ? 29 : 28) << c.year;
    }
    EXPECT_EQ(DateTime(2024, 2, 28).AddDays(1), DateTime(2024, 2, 29));
    EXPECT_EQ(DateTime(2023, 2, 28).AddDays(1), DateTime(2023, 3, 1));
    EXPECT_THROW(DateTime(2023, 2, 29), std::out_of_range);
    EXPECT_NO_THROW(DateTime(2024, 2, 29));
}

TEST(DateTimeTest, OutOfRangeValuesThrow) {
    // Each row breaks a single field and keeps the others valid, so no other check can throw in
    // its place. Second 60 is refused: there are no leap seconds.
    const struct { int y, mo, d, h, mi, s, ms; } bad[] = {
        {0, 1, 1, 0, 0, 0, 0},    {10000, 1, 1, 0, 0, 0, 0}, {2020, 0, 1, 0, 0, 0, 0},
        {2020, 13, 1, 0, 0, 0, 0}, {2020, 4, 31, 0, 0, 0, 0}, {2020, 1, 0, 0, 0, 0, 0},
        {2020, 1, 1, 24, 0, 0, 0}, {2020, 1, 1, -1, 0, 0, 0}, {2020, 1, 1, 0, 60, 0, 0},
        {2020, 1, 1, 0, 0, 60, 0}, {2020, 1, 1, 0, 0, 0, 1000}, {2020, 1, 1, 0, 0, 0, -1},
    };
    for (const auto& b : bad)
        EXPECT_THROW(DateTime(b.y, b.mo, b.d, b.h, b.mi, b.s, b.ms), std::out_of_range)
            << b.y << "-" << b.mo << "-" << b.d << " " << b.h << ":" << b.mi << ":" << b.s << "." << b.ms;

    EXPECT_THROW(DateTime(-1), std::out_of_range);
    EXPECT_THROW(DateTime(DateTime::MaxTicks + 1), std::out_of_range);
    EXPECT_THROW(DateTime::MaxValue.AddTicks(1), std::out_of_range);
    EXPECT_THROW(DateTime::MinValue.AddTicks(-1), std::out_of_range);
    EXPECT_THROW(DateTime::MinValue - TimeSpan(1), std::out_of_range);
    // The sum of the two tick counts exceeds a signed 64-bit integer, so the overflow has to be
    // caught before a range check could trust the result.
    EXPECT_THROW(DateTime::MaxValue + TimeSpan::MaxValue, std::out_of_range);
    // The calendar holds 3652059 days and the first has offset 0, so 3652058 is the largest valid
    // offset and this one lands a day too far.
    EXPECT_THROW(DateTime::MinValue.AddDays(3652059), std::out_of_range);
    // NaN is a bad argument, not a value out of range, and has its own exception type. Infinity,
    // further down, counts as out of range.
    EXPECT_THROW(DateTime::MinValue.AddSeconds(std::nan("")), std::invalid_argument);
    // The two ends lie exactly MaxTicks apart, so this lands on tick 0 and must not throw.
    EXPECT_EQ(DateTime::MaxValue.AddTicks(-DateTime::MaxTicks), DateTime::MinValue);

    EXPECT_THROW(TimeSpan::MaxValue + TimeSpan(1), std::out_of_range);
    EXPECT_THROW(TimeSpan::MinValue - TimeSpan(1), std::out_of_range);
    // In two's complement the smallest value has no positive counterpart, so negation must throw,
    // and Duration with it.
    EXPECT_THROW(-TimeSpan::MinValue, std::out_of_range);
    EXPECT_THROW(TimeSpan::MinValue.Duration(), std::out_of_range);
    // 1e10 days would be 8.64e21 ticks, while 64 bits end near 9.22e18.
    EXPECT_THROW(TimeSpan::FromDays(1e10), std::out_of_range);
    EXPECT_THROW(TimeSpan::FromSeconds(-std::numeric_limits<double>::infinity()), std::out_of_range);
    EXPECT_THROW(TimeSpan::FromHours(std::nan("")), std::invalid_argument);
    // long.MaxValue ticks rounds to 2^63 as a double: .NET answers MaxValue, not an error.
    EXPECT_EQ(TimeSpan::FromMilliseconds(static_cast<double>(INT64_MAX) / 10000.0), TimeSpan::MaxValue);
}

TEST(TimeSpanTest, ComponentsTruncateTowardZeroAndKeepTheSign) {
    // 1 d 2 h 3 min 4 s 5 ms and 6789 ticks, both signs.
    const std::int64_t t = TimeSpan(1, 2, 3, 4, 5).Ticks() + 6789;
    for (int sign : {1, -1}) {
        const TimeSpan span(sign * t);
        SCOPED_TRACE(sign);
        EXPECT_EQ(span.Days(), sign * 1);
        EXPECT_EQ(span.Hours(), sign * 2);
        EXPECT_EQ(span.Minutes(), sign * 3);
        EXPECT_EQ(span.Seconds(), sign * 4);
        EXPECT_EQ(span.Milliseconds(), sign * 5);
        // 86400 + 7200 + 180 + 4 = 93784 s, and 5 ms with 6789 ticks add 0.0056789 s. The totals
        // keep the fraction that the components drop.
        EXPECT_DOUBLE_EQ(span.TotalSeconds(), sign * 93784.0056789);
        EXPECT_DOUBLE_EQ(span.TotalMilliseconds(), sign * 93784005.6789);
        EXPECT_DOUBLE_EQ(span.TotalMinutes(), sign * 93784.0056789 / 60);
        EXPECT_DOUBLE_EQ(span.TotalHours(), sign * 93784.0056789 / 3600);
        EXPECT_DOUBLE_EQ(span.TotalDays(), sign * 93784.0056789 / 86400);
    }
    // Half an hour short of a day is 0 days, not -1.
    const TimeSpan almostMinusDay = -TimeSpan::FromHours(23.5);
    EXPECT_EQ(almostMinusDay.Days(), 0);
    // Every component carries the sign of the whole span: -23.5 h is 0 days, -23 hours and -30
    // minutes, which add up again to the span.
    EXPECT_EQ(almostMinusDay.Hours(), -23);
    EXPECT_EQ(almostMinusDay.Minutes(), -30);
    EXPECT_EQ(TimeSpan(-1, 0, 0, 0).Duration(), TimeSpan::FromDays(1));
    // Components are summed, not limited to 0 to 59, so -90 minutes equals -1 hour and -30
    // minutes.
    EXPECT_EQ(TimeSpan(0, -90, 0), TimeSpan(-1, -30, 0));
}

TEST(TimeSpanTest, FromDoubleKeepsTicksAndTruncatesTheRest) {
    // Expected ticks are worked out by hand: 1.23456789 s is 12345678.9 ticks, and the last 0.9 is
    // dropped.
    const struct { TimeSpan span; std::int64_t ticks; } cases[] = {
        {TimeSpan::FromMilliseconds(2.5), 25000},
        {TimeSpan::FromMilliseconds(0.00019), 1},    // 1.9 ticks: truncated, not rounded
        {TimeSpan::FromMilliseconds(-0.00019), -1},  // toward zero, not down
        {TimeSpan::FromSeconds(1.23456789), 12345678},
        {TimeSpan::FromMinutes(30), 18000000000},
        {TimeSpan::FromHours(24), 864000000000},
        {TimeSpan::FromHours(-0.5), -18000000000},
        {TimeSpan::FromDays(1.0 / 3), 288000000000},
        {TimeSpan::FromTicks(-7), -7},
    };
    for (const auto& c : cases) EXPECT_EQ(c.span.Ticks(), c.ticks);
    EXPECT_EQ(TimeSpan::Zero.Ticks(), 0);
}

TEST(TimeSpanTest, ArithmeticAndOrder) {
    const TimeSpan a = TimeSpan::FromMinutes(90), b = TimeSpan::FromHours(2);
    EXPECT_EQ(a + b, TimeSpan::FromMinutes(210));
    EXPECT_EQ(a - b, TimeSpan::FromMinutes(-30));
    EXPECT_EQ(-a, TimeSpan::FromMinutes(-90));
    EXPECT_LT(a, b);
    EXPECT_GT(TimeSpan::Zero, a - b);
    TimeSpan c = a;
    c += b;
    c -= a;
    // a + b - a must give exactly b, since ticks are integers and nothing is rounded on the way.
    EXPECT_EQ(c, b);
}

TEST(DateTimeTest, AddWithDoublesKeepsTickPrecision) {
    const DateTime base(2024, 3, 10, 12, 0, 0, DateTimeKind::Local);
    // Each call starts from the same base and returns a new value, so the difference from base is
    // the effect of that call alone: -2.75 h is -99000000000 ticks.
    const struct { DateTime result; std::int64_t delta; } cases[] = {
        {base.AddSeconds(1.5), 15000000},
        {base.AddMilliseconds(0.6), 6000},  // runtimes before .NET 7 rounded this to 1 ms
        {base.AddMilliseconds(-0.00019), -1},
        {base.AddMinutes(-1), -600000000},
        {base.AddHours(-2.75), -99000000000},
        {base.AddDays(1.0 / 3), 288000000000},
        {base.AddDays(-1), -864000000000},
        {base.AddTicks(42), 42},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.result.Ticks() - base.Ticks(), c.delta);
        // Adding must carry the kind along; a result built from the ticks alone would be
        // Unspecified.
        EXPECT_EQ(c.result.Kind(), DateTimeKind::Local);
    }
}

TEST(DateTimeTest, DifferencesAndComparisonsIgnoreKind) {
    const DateTime local(2024, 1, 2, 3, 4, 5, DateTimeKind::Local);
    const DateTime utc(2024, 1, 2, 3, 4, 5, DateTimeKind::Utc);
    // Equality looks at the ticks only and converts no time zone, so the same wall time in two
    // kinds is equal.
    EXPECT_EQ(local, utc);
    EXPECT_EQ(local - utc, TimeSpan::Zero);

    const DateTime later = local + TimeSpan::FromHours(30);
    EXPECT_EQ(later.Kind(), DateTimeKind::Local);
    // 30 hours after 03:04:05 is 09:04:05 on the following day.
    EXPECT_EQ(later, DateTime(2024, 1, 3, 9, 4, 5));
    EXPECT_EQ(utc - later, TimeSpan::FromHours(-30));
    EXPECT_EQ((utc - later).Days(), -1);  // truncated toward zero: 1.25 days back
    EXPECT_EQ(later - TimeSpan::FromHours(30), utc);
    EXPECT_LT(utc, later);
    EXPECT_GE(later, local);
    EXPECT_NE(later, local);

    DateTime moving = utc;
    moving += TimeSpan::FromDays(1);
    moving -= TimeSpan::FromHours(1);
    EXPECT_EQ(moving - utc, TimeSpan::FromHours(23));
    // The compound operators keep the kind of the value they change, just as the plain ones do.
    EXPECT_EQ(moving.Kind(), DateTimeKind::Utc);
}

TEST(DateTimeTest, DateAndTimeOfDaySplitTheTicks) {
    const DateTime t(2031, 7, 15, 18, 45, 30, 250, DateTimeKind::Utc);
    EXPECT_EQ(t.Date(), DateTime(2031, 7, 15));
    // Cutting off the time of day keeps the kind, which the comparison above cannot show because
    // it ignores kind.
    EXPECT_EQ(t.Date().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(t.TimeOfDay(), TimeSpan(0, 18, 45, 30, 250));
    EXPECT_EQ(t.Date() + t.TimeOfDay(), t);
}

TEST(DateTimeTest, BinaryLayoutHasKindInTheTopTwoBits) {
    const std::int64_t ticks = DateTime(2026, 3, 14, 9, 26, 53).Ticks();
    const struct { DateTimeKind kind; std::uint64_t top; } kinds[] = {
        {DateTimeKind::Unspecified, 0}, {DateTimeKind::Utc, 1}, {DateTimeKind::Local, 2}};
    for (const auto& k : kinds) {
        const DateTime d(ticks, k.kind);
        // MaxTicks is about 3.16e18 and 2^62 about 4.61e18, so ticks fit in the lower 62 bits and
        // the kind can be put in with a plain OR.
        EXPECT_EQ(d.ToBinaryRaw(), static_cast<std::uint64_t>(ticks) | (k.top << 62));
        const DateTime back = DateTime::FromBinaryRaw(d.ToBinaryRaw());
        EXPECT_EQ(back.Ticks(), ticks);
        EXPECT_EQ(back.Kind(), k.kind);
    }
    // Top bits 3 mark a local time in the repeated daylight-saving hour.
    const DateTime ambiguous = DateTime::FromBinaryRaw(static_cast<std::uint64_t>(ticks) | (3ull << 62));
    // The fourth bit pattern is read as Local and adds no kind of its own; the ticks below it stay
    // untouched.
    EXPECT_EQ(ambiguous.Kind(), DateTimeKind::Local);
    EXPECT_EQ(ambiguous.Ticks(), ticks);
    // The top bits are 0, a valid kind, but the remaining 2^62 - 1 ticks exceed MaxTicks, so
    // reading raw bits has to check the range too.
    EXPECT_THROW(DateTime::FromBinaryRaw(0x3FFF'FFFF'FFFF'FFFFull), std::out_of_range);

    // The install date of a first-start save file written by a .NET runtime, as the 8
    // little-endian bytes found in that file.
    const unsigned char bytes[8] = {0x4c, 0xeb, 0x63, 0xd4, 0xab, 0x81, 0xde, 0x88};
    std::uint64_t raw = 0;
    // Goes from the last byte to the first so that the most significant comes in first. The result
    // does not depend on the host's byte order, as a plain memory copy would.
    for (int i = 7; i >= 0; --i) raw = (raw << 8) | bytes[i];
    const DateTime install = DateTime::FromBinaryRaw(raw);
    EXPECT_EQ(install.Ticks(), 639090772135897932);
    EXPECT_EQ(install.Kind(), DateTimeKind::Local);
    EXPECT_EQ(install.ToIso(), "2026-03-14T09:26:53.5897932");
    // Writing the value back must give the same bits, so a loaded date is saved unchanged.
    EXPECT_EQ(install.ToBinaryRaw(), raw);
}

TEST(DateTimeTest, IsoTextRoundTrips) {
    const struct { const char* text; std::int64_t ticks; } cases[] = {
        {"0001-01-01T00:00:00", 0},
        {"2000-01-01T00:00:00", 630822816000000000},
        {"2000-02-29T12:34:56.789", 630874244967890000},
        {"2026-03-14T09:26:53.5897932", 639090772135897932},
        {"9999-12-31T23:59:59.9999999", DateTime::MaxTicks},
        {"2024-05-06T07:08:09.0000001", DateTime(2024, 5, 6, 7, 8, 9).Ticks() + 1},
    };
    for (const auto& c : cases) {
        const DateTime d(c.ticks);
        // The cases cover three fraction widths: none when it is zero, three digits for whole
        // milliseconds, seven when single ticks count.
        EXPECT_EQ(d.ToIso(), c.text);
        const auto parsed = DateTime::ParseIso(c.text, DateTimeKind::Local);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(parsed->Ticks(), c.ticks) << c.text;
        EXPECT_EQ(parsed->Kind(), DateTimeKind::Local);
    }
    // Shorter accepted forms.
    EXPECT_EQ(DateTime::ParseIso("2024-02-29"), DateTime(2024, 2, 29));
    EXPECT_EQ(DateTime::ParseIso("2024-02-29T23:05"), DateTime(2024, 2, 29, 23, 5, 0));
    // Fraction digits count from the left: ".5" is half a second, 500 ms, not 5 ms.
    EXPECT_EQ(DateTime::ParseIso("2024-02-29T23:05:07.5"), DateTime(2024, 2, 29, 23, 5, 7, 500));
    EXPECT_EQ(DateTime::ParseIso("2024-02-29")->Kind(), DateTimeKind::Unspecified);
}

TEST(DateTimeTest, IsoParsingRejectsMalformedOrOutOfRangeText) {
    // Besides broken shapes, the list has zone suffixes, which are refused and not ignored, and
    // well-formed text with impossible values. The signed entries would slip past a number parser
    // that accepts "+" or "-".
    const char* bad[] = {
        "",
        "garbage",
        "2024-1-05",
        "24-01-05",
        "2024/01/05",
        "2024-01-05T",
        "2024-01-05 10:00",
        "2024-01-05T10",
        "2024-01-05T10:0",
        "2024-01-05T10:00:",
        "2024-01-05T10:00:00.",
        "2024-01-05T10:00:00.12345678",  // more than 7 fraction digits
        "2024-01-05T10:00:00Z",
        "2024-01-05T10:00:00+02:00",
        "2024-01-05x",
        "2023-02-29",
        "2024-13-01",
        "0000-01-01",
        "2024-01-05T24:00",
        "2024-01-05T23:60",
        "2024-01-05T23:59:60",
        "+024-01-05",
        "2024-01-05T10:00:00.-5",
    };
    // Parsing reports failure by an empty optional, even for a date like 2023-02-29 that makes the
    // constructor throw.
    for (const char* text : bad) EXPECT_FALSE(DateTime::ParseIso(text).has_value()) << '"' << text << '"';
}

// Restores TZ when the test ends.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        // Copied into a string before TZ is set, because the pointer from getenv may not survive
        // the change.
        if (const char* old = std::getenv("TZ")) saved_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    // An unset TZ and an empty one are different states, so a variable that was not there is
    // removed again. The C library needs tzset to take up the change.
    ~ScopedTimeZone() {
        if (saved_)
            ::setenv("TZ", saved_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    // Empty when TZ was not set at the start.
    std::optional<std::string> saved_;
};

TEST(DateTimeTest, SystemNowReadsLocalWallTimeAndUtc) {
    // The guard comes before both clock readings and lives to the end of the test. POSIX counts
    // the offset westward, hence the minus sign for a zone east of UTC.
    const ScopedTimeZone zone("XYZ-3");  // POSIX spelling of three hours east of UTC
    const DateTime utc = DateTime::SystemUtcNow();
    const DateTime local = DateTime::SystemLocalNow();
    EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    // The two readings are taken a moment apart; the zone offset dominates the difference.
    const TimeSpan offset = local - utc;
    // Three hours are 180 minutes; a minute either way leaves room for the time between the
    // readings, while a missing or reversed offset falls far outside.
    EXPECT_GT(offset, TimeSpan::FromMinutes(179));
    EXPECT_LT(offset, TimeSpan::FromMinutes(181));
    EXPECT_GE(utc.Year(), 2024);
}

}  // namespace
}  // namespace engine
