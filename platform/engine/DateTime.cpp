/*
 * Does calendar and duration arithmetic on signed 64-bit counts of 100 ns ticks, following .NET's
 * rules. A DateTime counts its ticks from 0001-01-01 and carries a kind. Constructors check the
 * calendar parts and turn them into ticks through dateToTicks and timeToTicks, and dateParts
 * splits ticks back into a date. Values out of range throw std::out_of_range and NaN throws
 * std::invalid_argument, while ParseIso answers bad text with nullopt.
 */
#include "platform/engine/DateTime.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace engine {
namespace {

// Days before each month, with the year's length at the end. Entry m minus entry m - 1 is the
// length of month m: 59 - 31 = 28 for February.
constexpr int kDaysToMonth365[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int kDaysToMonth366[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

// Leap days included: 400 * 365 + 97, 100 * 365 + 24 and 4 * 365 + 1.
constexpr std::int64_t kDaysPer400Years = 146097;
constexpr std::int64_t kDaysPer100Years = 36524;
constexpr std::int64_t kDaysPer4Years = 1461;
constexpr std::int64_t kDaysTo10000 = 3652059;  // days from 0001-01-01 to 10000-01-01

// A raw value holds the ticks in its low 62 bits and the kind in the top two.
constexpr std::uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFull;
constexpr int kKindShift = 62;

// 2^63 as a double: the first value that no longer fits in int64.
constexpr double kTwoPow63 = 9223372036854775808.0;

[[noreturn]] void outOfRange(const char* what) { throw std::out_of_range(what); }

std::int64_t dateToTicks(int year, int month, int day) {
    if (year < 1 || year > 9999) outOfRange("DateTime: year out of range");
    if (month < 1 || month > 12) outOfRange("DateTime: month out of range");
    const int* days = DateTime::IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    // The month has to be checked before this line, because it indexes the table.
    if (day < 1 || day > days[month] - days[month - 1]) outOfRange("DateTime: day out of range");
    const std::int64_t y = year - 1;
    // Counts whole years, their leap days, then the days within the year. For 2000-03-01, y is
    // 1999: 729635 + 499 - 19 + 4 + 60 + 1 - 1 = 730179.
    const std::int64_t n = y * 365 + y / 4 - y / 100 + y / 400 + days[month - 1] + day - 1;
    return n * TimeSpan::TicksPerDay;
}

// Second 60 is refused here, so ParseIso does not accept a leap second.
std::int64_t timeToTicks(int hour, int minute, int second) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        outOfRange("DateTime: time of day out of range");
    return hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
           second * TimeSpan::TicksPerSecond;
}

struct DateParts {
    int year, month, day, dayOfYear;
};

// Splits a day count into year, month and day by whole 400, 100, 4 and 1-year cycles.
DateParts dateParts(std::int64_t ticks) {
    // Day 730179 splits into 4 * 400, 3 * 100, 24 * 4 and 3 * 1 years with 60 days left, which
    // gives year 2000 and, by the leap table, March 1.
    std::int64_t n = ticks / TimeSpan::TicksPerDay;
    const std::int64_t y400 = n / kDaysPer400Years;
    n -= y400 * kDaysPer400Years;
    std::int64_t y100 = n / kDaysPer100Years;
    // Day 146096 of the cycle divides to exactly 4, because the fourth century is one day longer
    // than the other three.
    if (y100 == 4) y100 = 3;  // the last day of a 400-year cycle
    n -= y100 * kDaysPer100Years;
    const std::int64_t y4 = n / kDaysPer4Years;
    n -= y4 * kDaysPer4Years;
    std::int64_t y1 = n / 365;
    // Day 1460 of a four-year cycle divides to 4 in the same way.
    if (y1 == 4) y1 = 3;  // the last day of a leap year
    n -= y1 * 365;
    DateParts p{};
    p.year = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    p.dayOfYear = static_cast<int>(n) + 1;
    // y1 counts from 0, so 3 is the fourth year of its cycle. The last such cycle of a century (y4
    // == 24) has no leap day unless it also ends the 400 years: 1900 has y100 == 2 and is common,
    // 2000 has 3 and is leap.
    const bool leap = y1 == 3 && (y4 != 24 || y100 == 3);
    const int* days = leap ? kDaysToMonth366 : kDaysToMonth365;
    // n is below days[12], so the search stops at December at the latest.
    int m = 1;
    while (n >= days[m]) ++m;
    p.month = m;
    p.day = static_cast<int>(n) - days[m - 1] + 1;
    return p;
}

TimeSpan interval(double value, double ticksPerUnit) {
    if (std::isnan(value)) throw std::invalid_argument("TimeSpan: value is NaN");
    const double ticks = value * ticksPerUnit;
    // The bounds differ because -2^63 itself fits in int64 and 2^63 does not. Checking first
    // matters, as converting a double that does not fit is undefined. Infinities end up in the
    // throw below.
    if (ticks >= kTwoPow63 || ticks < -kTwoPow63) {
        // .NET maps exactly long.MaxValue (which rounds to 2^63 as a double) to MaxValue.
        if (ticks == kTwoPow63) return TimeSpan::MaxValue;
        outOfRange("TimeSpan: value too large");
    }
    // The cast drops any fraction of a tick, toward zero.
    return TimeSpan(static_cast<std::int64_t>(ticks));
}

// Reports overflow through the builtin, because a plain signed addition that overflows is
// undefined. The callers must not use out when this returns true.
bool addOverflows(std::int64_t a, std::int64_t b, std::int64_t& out) {
    return __builtin_add_overflow(a, b, &out);
}

}  // namespace

// ---- TimeSpan ---------------------------------------------------------------------------

TimeSpan::TimeSpan(int hours, int minutes, int seconds) : TimeSpan(0, hours, minutes, seconds, 0) {}

TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds) {
    // Summed in milliseconds the way .NET does; the int inputs cannot overflow int64 here.
    const std::int64_t ms =
        (static_cast<std::int64_t>(days) * 3600 * 24 + static_cast<std::int64_t>(hours) * 3600 +
         static_cast<std::int64_t>(minutes) * 60 + seconds) *
            1000 +
        milliseconds;
    // Both limits are rounded toward zero by the division, so a value that passes the check can be
    // multiplied back into ticks without overflow.
    constexpr std::int64_t maxMs = INT64_MAX / TicksPerMillisecond;
    constexpr std::int64_t minMs = INT64_MIN / TicksPerMillisecond;
    if (ms > maxMs || ms < minMs) outOfRange("TimeSpan: value too large");
    ticks_ = ms * TicksPerMillisecond;
}

TimeSpan TimeSpan::FromMilliseconds(double value) { return interval(value, TicksPerMillisecond); }
TimeSpan TimeSpan::FromSeconds(double value) { return interval(value, TicksPerSecond); }
TimeSpan TimeSpan::FromMinutes(double value) { return interval(value, TicksPerMinute); }
TimeSpan TimeSpan::FromHours(double value) { return interval(value, TicksPerHour); }
TimeSpan TimeSpan::FromDays(double value) { return interval(value, TicksPerDay); }

double TimeSpan::TotalMilliseconds() const {
    // Clamped to the whole-millisecond range, as .NET does.
    const double ms = static_cast<double>(ticks_) / TicksPerMillisecond;
    // INT64_MAX ticks are 922337203685477.58 ms and come back as 922337203685477.
    constexpr double maxMs = static_cast<double>(INT64_MAX / TicksPerMillisecond);
    constexpr double minMs = static_cast<double>(INT64_MIN / TicksPerMillisecond);
    if (ms > maxMs) return maxMs;
    if (ms < minMs) return minMs;
    return ms;
}

TimeSpan TimeSpan::Duration() const {
    // INT64_MIN has no positive counterpart in int64, so it cannot be negated.
    if (ticks_ == INT64_MIN) outOfRange("TimeSpan: the duration of MinValue overflows");
    return TimeSpan(ticks_ < 0 ? -ticks_ : ticks_);
}

TimeSpan TimeSpan::Negate() const {
    if (ticks_ == INT64_MIN) outOfRange("TimeSpan: negating MinValue overflows");
    return TimeSpan(-ticks_);
}

TimeSpan TimeSpan::operator+(TimeSpan other) const {
    std::int64_t r;
    if (addOverflows(ticks_, other.ticks_, r)) outOfRange("TimeSpan: sum overflows");
    return TimeSpan(r);
}

TimeSpan TimeSpan::operator-(TimeSpan other) const {
    std::int64_t r;
    if (__builtin_sub_overflow(ticks_, other.ticks_, &r)) outOfRange("TimeSpan: difference overflows");
    return TimeSpan(r);
}

// ---- DateTime ---------------------------------------------------------------------------

DateTime::DateTime(std::int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {
    // The constructors that take calendar parts delegate here, so their results pass this check
    // too.
    if (ticks < MinTicks || ticks > MaxTicks) outOfRange("DateTime: ticks out of range");
    // A cast can put any number into the enum, so the kind is checked as an integer.
    if (static_cast<int>(kind) < 0 || static_cast<int>(kind) > 2)
        throw std::invalid_argument("DateTime: invalid kind");
}

DateTime::DateTime(int year, int month, int day, DateTimeKind kind)
    : DateTime(dateToTicks(year, month, day), kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second,
                   DateTimeKind kind)
    : DateTime(dateToTicks(year, month, day) + timeToTicks(hour, minute, second), kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second,
                   int millisecond, DateTimeKind kind)
    : DateTime(dateToTicks(year, month, day) + timeToTicks(hour, minute, second) +
                   [&] {
                       // Checked inside a lambda because the value is needed in the initializer
                       // list, before a constructor body could run.
                       if (millisecond < 0 || millisecond > 999)
                           outOfRange("DateTime: millisecond out of range");
                       return millisecond * TimeSpan::TicksPerMillisecond;
                   }(),
               kind) {}

bool DateTime::IsLeapYear(int year) {
    if (year < 1 || year > 9999) outOfRange("DateTime: year out of range");
    // 1900 is divisible by 100 but not by 400 and is common; 2000 is leap.
    return (year % 4 == 0) && (year % 100 != 0 || year % 400 == 0);
}

int DateTime::DaysInMonth(int year, int month) {
    if (month < 1 || month > 12) outOfRange("DateTime: month out of range");
    // IsLeapYear also rejects a year outside 1 to 9999.
    const int* days = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    return days[month] - days[month - 1];
}

DateTime DateTime::SystemUtcNow() {
    using namespace std::chrono;
    // Converts the clock's own unit to ticks since 1970, which are then moved onto the count from
    // year 1.
    const auto since = duration_cast<duration<std::int64_t, std::ratio<1, 10'000'000>>>(
        system_clock::now().time_since_epoch());
    return DateTime(UnixEpochTicks + since.count(), DateTimeKind::Utc);
}

DateTime DateTime::SystemLocalNow() {
    using namespace std::chrono;
    const auto since = duration_cast<duration<std::int64_t, std::ratio<1, 10'000'000>>>(
        system_clock::now().time_since_epoch());
    // Whole seconds go through the C library's zone rules; the fraction is carried over.
    std::int64_t secs = since.count() / TimeSpan::TicksPerSecond;
    std::int64_t frac = since.count() % TimeSpan::TicksPerSecond;
    // Division truncates toward zero, so times before 1970 leave a negative remainder. One tick
    // before the epoch gives 0 and -1, corrected to second -1 and fraction 9999999.
    if (frac < 0) {
        frac += TimeSpan::TicksPerSecond;
        --secs;
    }
    const std::time_t t = static_cast<std::time_t>(secs);
    std::tm tm{};
    // localtime_r fills the caller's tm, whereas localtime shares one static buffer between
    // threads.
    if (localtime_r(&t, &tm) == nullptr) {
        // No zone information usable: fall back to UTC wall time.
        return DateTime(UnixEpochTicks + since.count(), DateTimeKind::Local);
    }
    // tm_sec can be 60 on a leap second; fold it into the next minute.
    const std::int64_t ticks = dateToTicks(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
                               tm.tm_hour * TimeSpan::TicksPerHour +
                               tm.tm_min * TimeSpan::TicksPerMinute +
                               tm.tm_sec * TimeSpan::TicksPerSecond + frac;
    return DateTime(ticks, DateTimeKind::Local);
}

DateTime DateTime::FromBinaryRaw(std::uint64_t raw) {
    // The 62 bits can hold more than MaxTicks, in which case the constructor throws.
    const auto ticks = static_cast<std::int64_t>(raw & kTicksMask);
    const unsigned bits = static_cast<unsigned>(raw >> kKindShift);
    // Both remaining patterns, 2 and 3, are read as Local.
    const DateTimeKind kind = bits == 0   ? DateTimeKind::Unspecified
                              : bits == 1 ? DateTimeKind::Utc
                                          : DateTimeKind::Local;
    return DateTime(ticks, kind);
}

std::uint64_t DateTime::ToBinaryRaw() const {
    // Ticks are never negative and stay below 2^62, so they do not reach into the kind's bits.
    return static_cast<std::uint64_t>(ticks_) |
           (static_cast<std::uint64_t>(kind_) << kKindShift);
}

// Each of these four repeats the full split, so code that needs several parts does better with a
// single dateParts call, as in ToIso.
int DateTime::Year() const { return dateParts(ticks_).year; }
int DateTime::Month() const { return dateParts(ticks_).month; }
int DateTime::Day() const { return dateParts(ticks_).day; }
int DateTime::DayOfYear() const { return dateParts(ticks_).dayOfYear; }

engine::DayOfWeek DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<engine::DayOfWeek>((ticks_ / TimeSpan::TicksPerDay + 1) % 7);
}

DateTime DateTime::Date() const {
    // Removes the time of day and keeps the kind.
    return DateTime(ticks_ - ticks_ % TimeSpan::TicksPerDay, kind_, 0);
}

DateTime DateTime::AddTicks(std::int64_t ticks) const {
    std::int64_t r;
    // The overflow test comes first, so the range is judged on a true sum and not on a wrapped
    // one.
    if (addOverflows(ticks_, ticks, r) || r < MinTicks || r > MaxTicks)
        outOfRange("DateTime: result out of range");
    return DateTime(r, kind_, 0);
}

DateTime DateTime::operator-(TimeSpan span) const {
    std::int64_t r;
    // Subtracts directly instead of adding the negated span, since a span of INT64_MIN ticks
    // cannot be negated.
    if (__builtin_sub_overflow(ticks_, span.Ticks(), &r) || r < MinTicks || r > MaxTicks)
        outOfRange("DateTime: result out of range");
    return DateTime(r, kind_, 0);
}

// Whole units and the fraction are converted separately, so a whole number of units is exact
// and only the fraction of a tick is lost (truncated toward zero).
DateTime DateTime::AddUnits(double value, std::int64_t maxUnits, std::int64_t ticksPerUnit) const {
    if (std::isnan(value)) throw std::invalid_argument("DateTime: value is NaN");
    // Keeps the multiplication below within int64 and also rejects infinities. It limits just the
    // amount added; AddTicks checks the resulting date.
    if (std::fabs(value) > static_cast<double>(maxUnits)) outOfRange("DateTime: value out of range");
    const double integral = std::trunc(value);
    const double fraction = value - integral;
    // AddSeconds(1.5) gives 10000000 + 5000000 ticks. For a negative value both parts are
    // negative, so they still add up.
    const std::int64_t ticks = static_cast<std::int64_t>(integral) * ticksPerUnit +
                               static_cast<std::int64_t>(fraction * static_cast<double>(ticksPerUnit));
    return AddTicks(ticks);
}

DateTime DateTime::AddMilliseconds(double value) const {
    return AddUnits(value, MaxTicks / TimeSpan::TicksPerMillisecond, TimeSpan::TicksPerMillisecond);
}
DateTime DateTime::AddSeconds(double value) const {
    return AddUnits(value, MaxTicks / TimeSpan::TicksPerSecond, TimeSpan::TicksPerSecond);
}
DateTime DateTime::AddMinutes(double value) const {
    return AddUnits(value, MaxTicks / TimeSpan::TicksPerMinute, TimeSpan::TicksPerMinute);
}
DateTime DateTime::AddHours(double value) const {
    return AddUnits(value, MaxTicks / TimeSpan::TicksPerHour, TimeSpan::TicksPerHour);
}
DateTime DateTime::AddDays(double value) const {
    // 3652058 days lead from 0001-01-01 to 9999-12-31, so no larger step can stay in range.
    return AddUnits(value, kDaysTo10000 - 1, TimeSpan::TicksPerDay);
}

// Writes the date and time with a fraction only when there is one. The kind is not part of the
// text, so a reader has to supply it to ParseIso.
std::string DateTime::ToIso() const {
    const DateParts p = dateParts(ticks_);
    char buf[40];
    int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", p.year, p.month, p.day,
                          Hour(), Minute(), Second());
    std::string out(buf, static_cast<std::size_t>(n));
    const auto frac = static_cast<int>(ticks_ % TimeSpan::TicksPerSecond);
    if (frac != 0) {
        // Padding to seven digits keeps the leading zeros: 1 tick is ".0000001". 5000000 ticks
        // become ".5000000" and are trimmed to ".5"; as frac is not 0, the trimming stops at a
        // nonzero digit.
        n = std::snprintf(buf, sizeof buf, ".%07d", frac);
        std::string f(buf, static_cast<std::size_t>(n));
        while (f.back() == '0') f.pop_back();
        out += f;
    }
    return out;
}

// Accepts a date alone, or with hours and minutes, then optional seconds, then a fraction of one
// to seven digits. The whole text must match, so surrounding spaces or a zone suffix such as "Z"
// give nullopt.
std::optional<DateTime> DateTime::ParseIso(std::string_view text, DateTimeKind kind) {
    std::size_t pos = 0;
    // Reads exactly count digits, without a sign, and moves pos only on success.
    auto digits = [&](std::size_t count, int& out) {
        if (pos + count > text.size()) return false;
        int v = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const char c = text[pos + i];
            if (c < '0' || c > '9') return false;
            v = v * 10 + (c - '0');
        }
        pos += count;
        out = v;
        return true;
    };
    auto literal = [&](char c) {
        if (pos >= text.size() || text[pos] != c) return false;
        ++pos;
        return true;
    };

    int year, month, day, hour = 0, minute = 0, second = 0;
    std::int64_t fraction = 0;
    if (!digits(4, year) || !literal('-') || !digits(2, month) || !literal('-') || !digits(2, day))
        return std::nullopt;
    if (pos < text.size()) {
        if (!literal('T') || !digits(2, hour) || !literal(':') || !digits(2, minute))
            return std::nullopt;
        if (pos < text.size()) {
            if (!literal(':') || !digits(2, second)) return std::nullopt;
            if (pos < text.size()) {
                if (!literal('.')) return std::nullopt;
                std::size_t count = 0;
                while (pos < text.size() && count < 7 && text[pos] >= '0' && text[pos] <= '9') {
                    fraction = fraction * 10 + (text[pos] - '0');
                    ++pos;
                    ++count;
                }
                if (count == 0) return std::nullopt;
                // Scales a short fraction up to ticks: ".5" is read as 5 and becomes 5000000.
                for (; count < 7; ++count) fraction *= 10;
            }
        }
    }
    // An eighth fraction digit is left unread above and is refused here.
    if (pos != text.size()) return std::nullopt;
    // The parser checks just the shape; the constructor judges the values. "2023-02-29" parses,
    // throws there and gives nullopt. An invalid kind throws std::invalid_argument, which is not
    // caught.
    try {
        return DateTime(year, month, day, hour, minute, second, kind).AddTicks(fraction);
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
}

}  // namespace engine
