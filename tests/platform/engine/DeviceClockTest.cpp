/*
 * Drives a clock held in static state through Freeze, Set, Advance and Reset, and reads it back
 * through Now. Frozen readings are compared exactly. Running ones are checked against a window
 * instead, because real time passes between the calls.
 */
#include "platform/engine/DeviceClock.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace engine {
namespace {

class DeviceClockTest : public ::testing::Test {
protected:
    // The clock outlives each test object, so a freeze or set moment left by one test would leak
    // into the next without a reset on both sides.
    void SetUp() override { DeviceClock::Reset(); }
    void TearDown() override { DeviceClock::Reset(); }
};

TEST_F(DeviceClockTest, FrozenClockMovesOnlyBySetAndAdvance) {
    DeviceClock::Freeze(true);
    EXPECT_TRUE(DeviceClock::IsFrozen());
    const DateTime start(2030, 5, 1, 10, 0, 0, DateTimeKind::Local);
    DeviceClock::Set(start);
    EXPECT_EQ(DeviceClock::Now().Ticks(), start.Ticks());
    EXPECT_EQ(DeviceClock::Now().Ticks(), start.Ticks());  // real time passing changes nothing
    EXPECT_EQ(DeviceClock::Now().Kind(), DateTimeKind::Local);

    DeviceClock::Advance(TimeSpan::FromMinutes(90));
    EXPECT_EQ(DeviceClock::Now(), DateTime(2030, 5, 1, 11, 30, 0));
    // Two days back from 1 May crosses the month boundary to 29 April, and the 11:30 time of day
    // stays.
    DeviceClock::Advance(TimeSpan::FromDays(-2));
    EXPECT_EQ(DeviceClock::Now(), DateTime(2030, 4, 29, 11, 30, 0));
}

TEST_F(DeviceClockTest, SetTakesTheWallTimeWhateverTheKind) {
    DeviceClock::Freeze(true);
    // The UTC kind is dropped without converting the hour. At the last second of the year, a shift
    // by any zone offset would show in the text.
    DeviceClock::Set(DateTime(2029, 12, 31, 23, 59, 59, DateTimeKind::Utc));
    const DateTime now = DeviceClock::Now();
    EXPECT_EQ(now.Kind(), DateTimeKind::Local);
    EXPECT_EQ(now.ToIso(), "2029-12-31T23:59:59");
}

TEST_F(DeviceClockTest, RunningClockRunsOnFromTheSetMoment) {
    const DateTime target(2001, 2, 3, 4, 5, 6, DateTimeKind::Local);
    DeviceClock::Set(target);
    const DateTime now = DeviceClock::Now();
    EXPECT_EQ(now.Kind(), DateTimeKind::Local);
    EXPECT_GE(now, target);
    EXPECT_LT(now - target, TimeSpan::FromHours(1));  // loose: only the set moment matters

    DeviceClock::Advance(TimeSpan::FromDays(10));
    EXPECT_GE(DeviceClock::Now(), target + TimeSpan::FromDays(10));
    EXPECT_LT(DeviceClock::Now(), target + TimeSpan::FromDays(10) + TimeSpan::FromHours(1));
}

TEST_F(DeviceClockTest, UnfreezingRunsOnFromWhereItStood) {
    DeviceClock::Freeze(true);
    const DateTime held(2040, 1, 1, 0, 0, 0, DateTimeKind::Local);
    DeviceClock::Set(held);
    DeviceClock::Freeze(true);  // freezing again keeps the reading
    EXPECT_EQ(DeviceClock::Now(), held);
    DeviceClock::Freeze(false);
    EXPECT_FALSE(DeviceClock::IsFrozen());
    // The lower bound shows that the clock goes on from the held moment in 2040.
    EXPECT_GE(DeviceClock::Now(), held);
    EXPECT_LT(DeviceClock::Now() - held, TimeSpan::FromHours(1));
}

TEST_F(DeviceClockTest, ResetReturnsToTheSystemClock) {
    DeviceClock::Freeze(true);
    // A date decades away makes a Set that survived Reset obvious in the drift below.
    DeviceClock::Set(DateTime(1999, 1, 1, DateTimeKind::Local));
    DeviceClock::Reset();
    EXPECT_FALSE(DeviceClock::IsFrozen());
    const TimeSpan drift = DeviceClock::Now() - DateTime::SystemLocalNow();
    EXPECT_LT(drift.Duration(), TimeSpan::FromMinutes(1));
}

TEST_F(DeviceClockTest, AdvancePastTheRangeThrowsAndLeavesTheClock) {
    DeviceClock::Freeze(true);
    const DateTime edge(9999, 12, 31, 0, 0, 0, DateTimeKind::Local);
    DeviceClock::Set(edge);
    // Two days past 31 December 9999 lands in the year 10000, beyond the range.
    EXPECT_THROW(DeviceClock::Advance(TimeSpan::FromDays(2)), std::out_of_range);
    EXPECT_EQ(DeviceClock::Now(), edge);

    DeviceClock::Freeze(false);
    const DateTime before = DeviceClock::Now();
    // Four million days is more than 10,900 years, so the result would fall before year 1.
    EXPECT_THROW(DeviceClock::Advance(TimeSpan::FromDays(-4000000)), std::out_of_range);
    EXPECT_GE(DeviceClock::Now(), before);
}

}  // namespace
}  // namespace engine
