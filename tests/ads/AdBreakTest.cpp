// The ad-break panel: countdown, load wait, safety hide, clock freeze; and the banner band.
#include <cmath>
#include <vector>

#include "ads/BannerOverlay.h"
#include "ads/LoadingScreenPopup.h"
#include "platform/engine/Application.h"
#include "platform/ui/UI.h"
#include "tests/ads/AdsFixture.h"

namespace {

using namespace ads_test;
using AdNetworks::LoadingScreenPopup;
using AdNetworks::LoadStatus;

// A unit whose show and fail are only recorded, at their real time.
class RecordingUnit : public AdNetworks::AdUnit {
public:
    // Negative stands for "never shown", the same convention as the rows' shownAt, so the two can
    // be compared by sign.
    float shownAt = -1.0f;
    int fails = 0;
    void _ShowAds() override { shownAt = engine::Time::realtimeSinceStartup(); }
    void _AdsNotShowedHandler() override { ++fails; }
};

class AdBreakTest : public AdsTest {};

// Times are seconds of real time after Show; loadAt 0 means that the unit is loaded before Show is
// called.
struct BreakCase {
    const char* name;
    bool adBreak;
    float loadAt;   // < 0: never
    float shownAt;  // < 0: never shown
    int fails;
    // Checked as an upper limit only: the panel may go down earlier, but must not still be up two
    // frames after this time.
    float hiddenAt;  // the safety hide
};

// Each row flips the unit's load status at a chosen moment and watches for five seconds when, and
// whether, the popup shows the ad or answers with a fail.
TEST_F(AdBreakTest, CountdownWithTheAdLoadedEarlyLateOrNever) {
    const std::vector<BreakCase> rows = {
        {"ad break, loaded before: shown when the countdown ends", true, 0.0f, 2.5f, 0, 4.2f},
        {"ad break, loaded during the countdown", true, 1.0f, 2.5f, 0, 4.2f},
        {"ad break, loaded late in the wait", true, 3.5f, 3.5f, 0, 4.2f},
        {"ad break, never loaded: the safety hide answers the fail", true, -1.0f, -1.0f, 1, 4.2f},
        {"spinner, loaded 1.5 s later", false, 1.5f, 1.5f, 0, 4.2f},
        {"spinner, never loaded: fail after 4 s", false, -1.0f, -1.0f, 1, 4.2f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The framework has already run SetUp for the first row and runs TearDown after the last,
        // so this order keeps the calls paired and gives each row a fresh world.
        TearDown();
        SetUp();
        LoadingScreenPopup* popup = LoadingScreenPopup::Create();
        RecordingUnit unit;
        unit._loadStatus = row.loadAt == 0.0f ? LoadStatus::loaded : LoadStatus::loading;
        popup->set_isAdsBreak(row.adBreak);
        // The clock does not start at zero for a row, so later times are compared as differences
        // from this one.
        const float start = engine::Time::realtimeSinceStartup();
        popup->Show(&unit, [&] { unit._ShowAds(); }, [&] { unit._AdsNotShowedHandler(); });
        EXPECT_TRUE(popup->State());
        std::vector<std::string> labels;
        // Five seconds run past the 4.2 s hide, so a late show or a second fail would still be
        // recorded.
        while (engine::Time::realtimeSinceStartup() - start < 5.0f) {
            // Rows with loadAt 0 or below never enter here: the first is loaded already and the
            // others stay loading. With loadAt 3.5 the status flips on the first pass at or after
            // 3.5 s, before the popup gets its next frame.
            if (row.loadAt > 0.0f && unit._loadStatus != LoadStatus::loaded &&
                engine::Time::realtimeSinceStartup() - start >= row.loadAt)
                unit._loadStatus = LoadStatus::loaded;
            StepFor(kFrame);
            const std::string text = popup->countdownText();
            // Only changes of the text are kept, so a number that stays up for many frames counts
            // once. Collection goes on after the hide, so the text must not change to something
            // else then.
            if (row.adBreak && (labels.empty() || labels.back() != text)) labels.push_back(text);
            if (popup->State()) {
                EXPECT_LT(engine::Time::realtimeSinceStartup() - start, row.hiddenAt + 2 * kFrame);
            }
        }
        EXPECT_FALSE(popup->State());
        if (row.shownAt < 0) {
            EXPECT_LT(unit.shownAt, 0.0f);
        } else {
            // Three frames of slack cover the pass that flips the status and the frame in which
            // the popup notices it.
            EXPECT_NEAR(unit.shownAt - start, row.shownAt, 3 * kFrame);
        }
        EXPECT_EQ(unit.fails, row.fails);
        if (row.adBreak) {
            // The labels are not seconds: the count runs from 5 to 0, yet an ad loaded in advance
            // is shown at 2.5 s. The full count is expected in the late and never loaded rows too.
            EXPECT_EQ(labels, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
        }
    }
}

TEST_F(AdBreakTest, ClockFreezesOnceAndResumesAtThePreviousScale) {
    LoadingScreenPopup* popup = LoadingScreenPopup::Create();
    RecordingUnit unit;
    // A scale other than the usual 1 tells a restored value from one merely reset to normal.
    engine::Time::set_timeScale(0.5f);
    popup->Show(&unit, [] {}, [] {});
    StepFor(kFrame);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // Were the scale saved again here, the saved value would be 0 and Hide would leave the game
    // frozen.
    popup->Show(&unit, [] {}, [] {});  // a second show while up saves no frozen scale
    StepFor(kFrame);
    popup->Hide();
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
}

// A popup holds one request at a time, and the one pushed out must still get its fail, or its
// caller would wait forever.
TEST_F(AdBreakTest, ReplacingAPendingRequestOfAnotherUnitAnswersIt) {
    LoadingScreenPopup* popup = LoadingScreenPopup::Create();
    RecordingUnit first, second;
    popup->Show(&first, [] {}, [&] { first._AdsNotShowedHandler(); });
    StepFor(kFrame);
    popup->Show(&second, [] {}, [&] { second._AdsNotShowedHandler(); });
    // No frame is stepped in between, so the first unit's fail has to come from inside the second
    // Show call.
    EXPECT_EQ(first.fails, 1);
    EXPECT_EQ(second.fails, 0);
    popup->Hide();
    // Hiding with a request still pending counts as a fail as well, again without waiting for a
    // frame.
    EXPECT_EQ(second.fails, 1);
}

// `visible` is the expected result; the fields before it are the set-up. `always` keeps the strip
// up without regard to the banner.
struct BandCase {
    const char* name;
    AdNetworks::BannerAdUnit::Position position;
    float dpi;
    bool always;
    bool bannerShown;
    bool visible;
};

TEST_F(AdBreakTest, BannerOverlayBand) {
    using P = AdNetworks::BannerAdUnit::Position;
    const std::vector<BandCase> rows = {
        {"always on, bottom banner, none shown", P::Bottom, 160.0f, true, false, true},
        {"always on, top banner", P::Top, 480.0f, true, false, true},
        {"follows the banner: none shown", P::Bottom, 320.0f, false, false, false},
        {"follows the banner: shown", P::Bottom, 320.0f, false, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        engine::Screen::SetDpi(row.dpi);
        auto* m = Create();
        // The settings are made before the first step, ahead of the SDK's answer and the banner's
        // load.
        m->isShowBannerOverlayAlways = row.always;
        m->settingsDefault->bannerUnits().adUnit()->adPosition = row.position;
        if (!row.always) m->set_showBannerOverlayNow(true);
        StepFor(5 * kFrame);
        net.SdkInitialized();
        StepFor(1.25f);
        // The banner loads in every row, so the third row also proves that a loaded banner which
        // is not shown brings up no strip.
        net.BannerLoaded("banner-1");
        if (row.bannerShown) m->ShowBanner();
        StepFor(0.5f);
        engine::Object* strip = engine::FindObject("AdNetworksManager/[_] BannerOverlay/BannerOverlayCanvas/ImageBannerOverlay");
        if (!row.visible) {
            EXPECT_EQ(strip, nullptr);
            EXPECT_EQ(engine::Screen::reservedBottom() + engine::Screen::reservedTop(), 0.0f) << "no band without a strip";
            continue;
        }
        ASSERT_NE(strip, nullptr);
        const engine::Rect r = engine::ScreenRect(strip);
        // The height follows the dpi alone: 160 gives about 49.96 pixels, 320 about 99.92 and 480
        // about 149.88.
        const float height = row.dpi / 3.2026143f;
        EXPECT_NEAR(r.height, height, 0.01f);
        EXPECT_NEAR(r.width, static_cast<float>(engine::Screen::width()), 0.01f);
        // y grows downwards from the top edge, so a top strip starts at 0 and a bottom one at the
        // screen height less its own.
        EXPECT_NEAR(r.y, row.position == P::Bottom ? engine::Screen::height() - height : 0.0f, 0.01f);
        auto* image = strip->GetComponent<engine::Image>();
        EXPECT_FLOAT_EQ(image->color().a, 0.7f);
        // The strip's band is reserved on its edge, so the scenes lay out beside it.
        EXPECT_NEAR(row.position == P::Bottom ? engine::Screen::reservedBottom() : engine::Screen::reservedTop(), height, 0.01f);
        // The opposite edge must stay free, otherwise the scenes would lose room where no banner
        // is.
        EXPECT_EQ(row.position == P::Bottom ? engine::Screen::reservedTop() : engine::Screen::reservedBottom(), 0.0f);
        if (!row.always) {
            // Only the last row gets here, since the other row that follows the banner left the
            // loop above.
            m->HideBanner();
            m->set_showBannerOverlayNow(true);  // the overlay object stays; its panel follows
            StepFor(0.5f);
            EXPECT_EQ(engine::FindObject("AdNetworksManager/[_] BannerOverlay/BannerOverlayCanvas"), nullptr);
            EXPECT_EQ(engine::Screen::reservedBottom(), 0.0f) << "the band is freed with the strip";
        }
    }
    // The dpi is set through a static call, so the last row's 320 is replaced before other tests
    // run.
    engine::Screen::SetDpi(160.0f);
}

}  // namespace
