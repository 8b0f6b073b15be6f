// Interstitial pacing: first and later delays, rewarded closes, remote values, and clocks.
#include <optional>
#include <string>
#include <vector>

#include "ads/AdsIntervals.h"
#include "platform/engine/DeviceClock.h"
#include "services/FirebaseRemoteConfigController.h"
#include "tests/ads/AdsFixture.h"

namespace {

using namespace ads_test;
using AdNetworks::AdsIntervals;
using AdNetworks::IntervalsSettings;

// Steps game time by hand and checks when a show may go ahead, first on a bare IntervalsSettings,
// then through the manager and the scripted network. The wait runs from the last full-screen
// close, or from the start if there was none. AdsIntervals keeps that moment for all rules, so
// OnAdsWatch is called without one, while SetAdsShowed ends the phase in which the first delay
// applies. The other tests feed remote values in by hand and check the delays, placement text and
// numbers read from them.
class AdPacingTest : public AdsTest {};

// Times are seconds since the start of the row and must rise, because the loop steps by their
// differences. A delayFirst of -1 means there is none, so delayBetweenAds applies to the first ad
// too.
struct PacingCase {
    const char* name;
    float delayBetweenAds, delayFirst;
    // Full-screen closes before the query: {time, was a paced interstitial}.
    std::vector<std::pair<float, bool>> closes;
    float at;
    bool allowed;
};

// In the last two rows a rewarded close at 20 restarts the wait without ending the first-delay
// phase: 35 is only 15 s later and refused, 50 is the full 30 s later and allowed, although the
// normal delay is 90. The early times such as 59.984375 are 1/64 s short and exact in a float.
TEST_F(AdPacingTest, FirstAndLaterDelaysWithExactEquality) {
    const std::vector<PacingCase> rows = {
        {"first needs the normal delay since start", 60, -1, {}, 59.984375f, false},
        {"exactly the delay since start", 60, -1, {}, 60, true},
        {"next one 60 s after the close: early", 60, -1, {{60, true}}, 119.984375f, false},
        {"next one exactly 60 s after the close", 60, -1, {{60, true}}, 120, true},
        {"first delay 0: at once", 60, 0, {}, 0, true},
        {"after a close, the normal delay", 60, 0, {{10, true}}, 69.984375f, false},
        {"after a close, exactly the normal delay", 60, 0, {{10, true}}, 70, true},
        {"a rewarded close restarts the cooldown", 90, 30, {{20, false}}, 35, false},
        {"and the first delay still applies after it", 90, 30, {{20, false}}, 50, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The framework runs these once per test, so each row repeats them to get a clock at zero
        // and no earlier close.
        TearDown();
        SetUp();
        IntervalsSettings rule;
        rule.intervals.delayBetweenAds = row.delayBetweenAds;
        rule.intervals.delayFirst = row.delayFirst;
        AdsIntervals::CheckInit();
        float now = 0.0f;
        for (auto [t, paced] : row.closes) {
            StepFor(t - now);
            now = t;
            // Every close restarts the wait, but only a paced interstitial switches the rule from
            // the first delay to the normal one.
            if (paced) rule.SetAdsShowed();
            AdsIntervals::OnAdsWatch();
        }
        StepFor(row.at - now);
        // The clock must stand exactly on the queried time, or the equality rows would test
        // rounding instead of the rule.
        ASSERT_EQ(engine::Time::unscaledTimeAsDouble(), static_cast<double>(row.at));
        EXPECT_EQ(rule.isAdsAllowed(), row.allowed);
    }
}

struct RemoteCase {
    const char* name;
    // An empty optional leaves the key out of the remote values altogether.
    std::optional<std::string> first, normal;
    bool updated;
    float localFirst;
    float expected;
};

// A negative first delay is a valid answer meaning none, so "-5" with a remote normal delay of 20
// gives 20 and not the local 45. Text that is no number, such as "ten", counts as no answer and
// leaves the local 45.
TEST_F(AdPacingTest, RemoteDelaysOverrideOnlyWhenValid) {
    const std::vector<RemoteCase> rows = {
        {"no fetch yet: local values", "10", "20", false, 45, 45},
        {"fetched first delay", "10", "20", true, 45, 10},
        {"negative first delay, none local: the normal delay", "-5", "20", true, -1, 20},
        {"negative remote first delay: the normal delay", "-5", "20", true, 45, 20},
        {"negative remote first delay, local normal delay", "-5", std::nullopt, true, 45, 60},
        {"unparsable first delay: the local one", "ten", "20", true, 45, 45},
        {"negative normal delay: the local one", std::nullopt, "-3", true, -1, 60},
        {"unparsable normal delay: the local one", std::nullopt, "1e", true, -1, 60},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The fixture is not rebuilt here. A leftover inter_delay of 20 from the fourth row would
        // spoil the fifth, which expects the local 60.
        remote.values.clear();
        if (row.first) remote.values["first_inter_delay"] = *row.first;
        if (row.normal) remote.values["inter_delay"] = *row.normal;
        remote.updated = row.updated;
        IntervalsSettings rule;
        rule.intervals.delayBetweenAds = 60.0f;
        rule.intervals.isRemote = true;
        rule.intervals.delayFirst = row.localFirst;
        rule.intervals.isRemoteFirst = true;
        EXPECT_EQ(rule.DelayCurrent(), row.expected);
    }
}

TEST_F(AdPacingTest, MovingTheDeviceClockChangesNothing) {
    IntervalsSettings rule;
    rule.intervals.delayBetweenAds = 60.0f;
    AdsIntervals::CheckInit();
    StepFor(30.0f);
    // Five hours would more than cover the 60 s delay if the wait were read from the device clock.
    engine::DeviceClock::Advance(engine::TimeSpan::FromHours(5));
    EXPECT_FALSE(rule.isAdsAllowed());
    StepFor(30.0f);
    rule.SetAdsShowed();
    AdsIntervals::OnAdsWatch();
    // Going back 48 hours would make the time since the close negative on the device clock and
    // block the ad for two days.
    engine::DeviceClock::Advance(engine::TimeSpan::FromHours(-48));
    StepFor(60.0f);
    EXPECT_TRUE(rule.isAdsAllowed());
    // The shift belongs to the process, not to this test, so it is undone for the tests that
    // follow. The checks above use EXPECT, which lets the body go on to this line.
    engine::DeviceClock::Reset();
}

TEST_F(AdPacingTest, ManagerAppliesPacingAndNeverCallsAForbiddenCloseCallback) {
    auto* m = CreateReady();
    auto* unit = m->interstitial();
    unit->intervals.intervals.delayFirst = 20.0f;
    unit->intervals.intervals.isInited = false;
    net.InterstitialLoaded("inter-1");
    int closed = 0;
    // This refused request must drop its callback for good: the final count of 1 would be 2 if it
    // were called later.
    m->ShowInterstitial([&] { ++closed; });
    EXPECT_EQ(net.Count("ShowInterstitial"), 0);
    EXPECT_TRUE(log.contains("Showing NOT ALLOWED BY INTERVALS"));
    StepFor(20.0f);
    m->ShowInterstitial([&] { ++closed; });
    ASSERT_EQ(net.Count("ShowInterstitial inter-1 max_placement_invalid"), 1);
    // Checked before the close: the first-delay phase ends with the show itself.
    EXPECT_TRUE(IntervalsSettings::isShowedOnce());
    net.InterstitialHidden("inter-1");
    StepFor(kFrame);
    EXPECT_EQ(closed, 1);
    // With the next ad loaded, only pacing can hold back the show below.
    net.InterstitialLoaded("inter-1");
    m->ShowInterstitial();
    EXPECT_EQ(net.Count("ShowInterstitial"), 1) << "the normal 60 s apply after a close";
}

TEST_F(AdPacingTest, PlacementText) {
    using AdNetworks::Placements;
    EXPECT_EQ(Placements::Get(), "max_placement_invalid");
    Placements::RetrievePlacements();
    remote.values["max_placement"] = "p";
    remote.updated = true;
    // RetrievePlacements ran before the values were there, so the placement has to be picked up by
    // this callback.
    remote.onUpdated();
    EXPECT_TRUE(log.contains("### [DEBUG]: Retrieved placement: p"));
    EXPECT_EQ(Placements::Get(), "p");
    EXPECT_EQ(log.lines().back(), "### [DEBUG]: Placement custom: ");
    Placements::AddPlacementCustom("a", "");
    Placements::AddPlacementCustom("b", "");
    EXPECT_EQ(Placements::Get(), "p|a b");
    // The key plc_0 names the slot that holds "a", so "c" replaces it in place and "b" stays
    // second.
    Placements::AddPlacementCustom("c", "plc_0");
    EXPECT_EQ(Placements::Get(), "p|c b");
}

// Advertising and the remote configuration read a remote number the same way.
TEST_F(AdPacingTest, RemoteNumbersReadAsTheRemoteConfigurationReadsThem) {
    // A comma works as the decimal point, but only once. Hexadecimal and "inf" are refused,
    // although the C library's strtof would take both.
    const struct {
        const char* text;
        float value;  // -1: not a number, the default is used with a warning
    } cases[] = {
        {"12,5", 12.5f}, {"12.5", 12.5f}, {" 30 ", 30.0f}, {"+2e1", 20.0f}, {"-3", -3.0f},
        {"0x10", -1}, {"inf", -1}, {"abc", -1}, {"12,5,0", -1}, {"", -1},
    };
    for (const auto& c : cases) {
        // A key for each text keeps a default registered for one row out of the next.
        const std::string key = std::string("inter_delay_") + c.text;
        remote.values[key] = c.text;
        FirebaseRemoteConfigController::AddDefault(key, c.text);
        // Emptied so that the warning looked for below can only come from this row's ads read,
        // which runs before the controller's.
        log.take();
        const float ads = AdNetworks::AdsExternal::GetFloat(key, -1.0f);
        EXPECT_EQ(ads, c.value) << c.text;
        EXPECT_EQ(log.contains("is not a number; the default is used"), c.value == -1) << c.text;
        EXPECT_EQ(FirebaseRemoteConfigController::GetValue<float>(key, -1.0f), ads) << c.text;
    }
    EXPECT_EQ(AdNetworks::AdsExternal::GetFloat("absent", 7.0f), 7.0f);
}

}  // namespace
