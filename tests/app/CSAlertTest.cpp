// Reward alerts stepped frame by frame: the showing, Collect, Double and the level-up alert.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "economy/CSBankCoinPanel.h"
#include "economy/CSGameSettings.h"
#include "minigames/CSAlert.h"
#include "ads/AdNetworksManager.h"
#include "minigames/CSAlertServices.h"
#include "platform/sdk/ads/ScriptedAdNetwork.h"
#include "minigames/CSLevelUpAlert.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/UI.h"

namespace {

using namespace engine;

// An ad network whose ads are always there and whose videos play out at once, watched to
// the end or closed early.
class InstantAds : public ads::ScriptedAdNetwork {
public:
    bool watch = true;
    void LoadInterstitial(const std::string& id) override {
        ScriptedAdNetwork::LoadInterstitial(id);
        InterstitialLoaded(id);
    }
    void LoadRewardedAd(const std::string& id) override {
        ScriptedAdNetwork::LoadRewardedAd(id);
        RewardedLoaded(id);
    }
    void ShowRewardedAd(const std::string& id, const std::string& placement) override {
        ScriptedAdNetwork::ShowRewardedAd(id, placement);
        RewardedDisplayed(id);
        if (watch) RewardedReceivedReward(id);
        RewardedHidden(id);
    }
};

class ScriptedStats : public ICSAlertStats {
public:
    std::vector<std::pair<int, bool>> scores;
    void SubmitScore(std::int32_t score, bool record) override { scores.emplace_back(score, record); }
};

void StepFor(float seconds) {
    const float end = Time::time() + seconds;
    while (Time::time() < end - 1e-4f) Engine::step(1.0f / 60.0f);
}

Object* Box(const char* name, Object* parent, Vec2 size, Vec2 at = {}) {
    Object* o = CreateUIObject(name, parent);
    RectTransform::Of(o)->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, at, size);
    return o;
}

class AlertTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        folder_ = std::filesystem::temp_directory_path() / ("slots-alert-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        DataFolder::SetOverride(folder_);
        ads::AdNetwork::SetCurrent(&ads);
        CSAlertServices::SetStats(&stats);
    }
    void TearDown() override {
        ads::AdNetwork::SetCurrent(nullptr);
        CSAlertServices::SetStats(nullptr);
        Engine::Reset();
        DataFolder::SetOverride({});
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    // An alert laid out as the machine scenes author it, hidden, with a coin bank of `coins`.
    template <typename T>
    T* Build(float coins, int stars = 0) {
        T* alert = nullptr;
        {
            BuildScope scope;
            Object::Create("Settings")->AddComponent<CSGameSettings>();
            Object* canvasObject = Box("Canvas", nullptr, {1080.0f, 1920.0f});
            canvasObject->AddComponent<Canvas>();
            Object* coinObject = Box("Coins", canvasObject, {300.0f, 80.0f});
            bank = coinObject->AddComponent<CSBankCoinPanel>();
            bank->text = Box("Label", coinObject, {300.0f, 80.0f})->AddComponent<Text>();

            Object* o = Box("Alert", canvasObject, {1080.0f, 1920.0f});
            o->AddComponent<Image>()->set_color(Color::black().WithAlpha(0.0f));
            auto* group = o->AddComponent<CanvasGroup>();
            group->set_alpha(0.0f);
            group->blocksRaycasts = false;
            group->interactable = false;
            Object* content = Box("Content", o, {1080.0f, 1920.0f});
            auto* inner = content->AddComponent<CanvasGroup>();
            Object* ribbon = Box("Ribbon", content, {1000.0f, 180.0f}, {0.0f, 330.0f});
            ribbon->AddComponent<Image>();
            Object* titleArea = Box("TitleArea", content, {800.0f, 200.0f}, {0.0f, 345.0f});
            Box("Title", titleArea, {800.0f, 180.0f})->AddComponent<Image>();
            Object* starsObject = Box("Stars", titleArea, {800.0f, 200.0f});
            for (int i = 0; i < stars; ++i) {
                Object* star = Box("Star", starsObject, {50.0f, 50.0f}, {-200.0f + 100.0f * static_cast<float>(i), 30.0f});
                star->AddComponent<Image>()->set_color({1.0f, 0.9f, 0.2f, 1.0f});
                RectTransform::Of(star)->set_localEulerZ(10.0f * static_cast<float>(i));
            }
            Object* boardArea = Box("Board", content, {860.0f, 800.0f}, {0.0f, -120.0f});
            Object* panel = Box("Panel", boardArea, {860.0f, 800.0f});
            Object* layout = Box("Layout", panel, {800.0f, 140.0f});
            Box("Double", layout, {300.0f, 120.0f});
            Box("Share", layout, {300.0f, 120.0f});
            alert = o->AddComponent<T>();
            alert->ribbon = RectTransform::Of(ribbon);
            alert->title = RectTransform::Of(titleArea);
            alert->board = RectTransform::Of(boardArea);
            alert->canvas = group;
            alert->innerCanvas = inner;
            alert->coinPanel = bank;
            alert->rewardLabel = Box("Reward", panel, {700.0f, 150.0f})->AddComponent<RichText>();
        }
        Engine::step(1.0f / 60.0f);
        ReadyAds();
        bank->set_bank(coins);
        return alert;
    }

    // The ad manager with one interstitial (first one at once) and one rewarded unit, loaded.
    void ReadyAds() {
        auto* m = AdNetworks::AdNetworksManager::instance();
        m->settingsDefault->interstitialUnits().adUnit()->identifier = "inter";
        m->settingsDefault->interstitialUnits().adUnit()->intervals.intervals.delayFirst = 0.0f;
        m->settingsDefault->rewardedVideoUnits().adUnit()->identifier = "video";
        StepFor(0.1f);
        ads.SdkInitialized();
        StepFor(1.2f);
        ASSERT_TRUE(m->IsInterstitialLoaded());
        ASSERT_TRUE(m->IsRewardedVideoReady());
    }

    Object* Find(CSAlert* alert, const char* path) { return alert->boardObject()->Find(path); }

    InstantAds ads;
    ScriptedStats stats;
    CSBankCoinPanel* bank = nullptr;
    std::filesystem::path folder_;
};

}  // namespace

// Showing: the ribbon opens in 0.5 s, then the title and the board move in over 1 s while the
// reward counts up; every showing logs, reports the level and sounds "Win_0".
TEST_F(AlertTest, AppearOpensTheRibbonThenBringsTitleAndBoardIn) {
    auto* alert = Build<CSAlertRewardAnim>(1000.0f);
    const Vec2 titleShown{0.0f, 0.0f};  // as authored
    EXPECT_FLOAT_EQ(alert->titleObject()->localPosition().y, -200.0f) << "hidden from the start";
    LogCapture log;
    alert->AppearWithReward(500.0f, nullptr);
    EXPECT_TRUE(log.contains("### WIN GAME"));
    ASSERT_EQ(stats.scores.size(), 1u);
    EXPECT_EQ(stats.scores[0], std::make_pair(CSGameSettings::instance->level(), true));
    EXPECT_TRUE(alert->active());
    EXPECT_EQ(alert->canvas->alpha(), 1.0f);
    EXPECT_TRUE(alert->canvas->blocksRaycasts);
    EXPECT_FLOAT_EQ(alert->titleObject()->localPosition().y, titleShown.y - 200.0f) << "below its place";
    StepFor(0.25f);
    EXPECT_NEAR(alert->ribbon->sizeDelta().x, 500.0f, 20.0f);
    EXPECT_EQ(alert->rewardLabel->text(), "");
    StepFor(0.3f);
    EXPECT_FLOAT_EQ(alert->ribbon->sizeDelta().x, 1000.0f);
    StepFor(1.05f);
    EXPECT_FLOAT_EQ(alert->titleObject()->localPosition().y, titleShown.y);
    EXPECT_EQ(alert->rewardLabel->text(), "<sprite=0> $500");
}

// Collect pays the reward into the bank (counted over 1 s), requests an interstitial and fades
// out in 0.4 s; a second tap during the fade pays nothing. A reward of 0 leaves the bank alone.
TEST_F(AlertTest, CollectPaysOnceAndRequestsAnInterstitial) {
    for (const float reward : {500.0f, 0.0f}) {
        SCOPED_TRACE(reward);
        auto* alert = Build<CSAlertRewardAnim>(1000.0f);
        ads.ClearCalls();
        alert->AppearWithReward(reward, nullptr);
        StepFor(1.6f);
        alert->OnCollect();
        EXPECT_EQ(ads.Count("ShowInterstitial"), 1);
        EXPECT_EQ(bank->bank(), 1000.0f + reward);
        alert->OnCollect();
        alert->OnDouble();
        EXPECT_EQ(bank->bank(), 1000.0f + reward);
        EXPECT_EQ(ads.Count("ShowInterstitial"), 1);
        StepFor(0.45f);
        EXPECT_FALSE(alert->active());
        StepFor(0.6f);
        EXPECT_EQ(alert->canvas->alpha(), 0.0f);
        EXPECT_FALSE(alert->canvas->blocksRaycasts);
        EXPECT_EQ(bank->text->text(), bank->Format(1000.0f + reward)) << "the count-up has ended";
        Engine::Reset();
    }
}

// Double after a watched video: the label counts 500 -> 1000, Double and Share are hidden and
// Collect pays 1000. An unwatched video changes nothing and Double stays.
TEST_F(AlertTest, DoubleAfterAWatchedVideoPaysTwice) {
    auto* alert = Build<CSAlertRewardAnim>(0.0f);
    alert->AppearWithReward(500.0f, nullptr);
    StepFor(1.6f);
    EXPECT_TRUE(Find(alert, "Layout/Double")->activeSelf());
    EXPECT_FALSE(Find(alert, "Layout/Share")->activeSelf());
    ads.watch = false;
    alert->OnDouble();
    EXPECT_EQ(alert->reward(), 500.0f);
    EXPECT_TRUE(Find(alert, "Layout/Double")->activeSelf());
    StepFor(0.05f);  // the next video loads
    ads.watch = true;
    alert->OnDouble();
    EXPECT_EQ(ads.Count("ShowRewardedAd video"), 2);
    EXPECT_EQ(alert->reward(), 1000.0f);
    EXPECT_FALSE(Find(alert, "Layout/Double")->activeSelf());
    EXPECT_FALSE(Find(alert, "Layout/Share")->activeSelf());
    StepFor(0.5f);
    EXPECT_EQ(alert->rewardLabel->text(), "<sprite=0> $750");
    StepFor(0.55f);
    EXPECT_EQ(alert->rewardLabel->text(), "<sprite=0> $1K");
    alert->OnCollect();
    EXPECT_EQ(bank->bank(), 1000.0f);
    // Shown again, it offers Double again.
    StepFor(0.5f);
    alert->AppearWithReward(100.0f, nullptr);
    EXPECT_TRUE(Find(alert, "Layout/Double")->activeSelf());
}

TEST(CSLevelUpAlert, RewardIsFourHundredFortyTimesTheLevelSquaredInSinglePrecision) {
    const struct {
        int level;
        float reward;
    } cases[] = {{1, 440.0f}, {2, 1760.0f}, {3, 3960.0f}, {10, 44000.0f}};
    for (const auto& c : cases) EXPECT_EQ(CSLevelUpAlert::RewardForLevel(c.level), c.reward) << c.level;
    // Single precision is not exact for every level: 121 x 0.44 is 53.239998 as a float.
    EXPECT_EQ(CSLevelUpAlert::RewardForLevel(11), 53239.99609375f);
}

// The level alert shows the level, pays its reward and fans the stars out from the first
// star's place, invisible at first, to their own places and colours.
TEST_F(AlertTest, LevelUpShowsTheLevelAndFansTheStarsOut) {
    auto* alert = Build<CSLevelUpAlert>(0.0f, 3);
    alert->level = Box("Level", alert->boardObject(), {200.0f, 100.0f})->AddComponent<Text>();
    Engine::step(1.0f / 60.0f);
    Object* stars = alert->stars()->gameObject();
    ASSERT_EQ(stars->childCount(), 3u);
    const Vec2 own = RectTransform::Of(stars->GetChild(2))->anchoredPosition();
    alert->Appear(3, nullptr);
    EXPECT_EQ(alert->level->text(), "3");
    EXPECT_EQ(alert->reward(), 3960.0f);
    auto* third = RectTransform::Of(stars->GetChild(2));
    EXPECT_EQ(third->anchoredPosition(), RectTransform::Of(stars->GetChild(0))->anchoredPosition());
    EXPECT_EQ(stars->GetChild(2)->GetComponent<Image>()->color().a, 0.0f);
    StepFor(0.5f + 1.1f);
    EXPECT_NEAR(third->anchoredPosition().x, own.x, 0.01f);
    EXPECT_NEAR(third->localEulerZ(), 20.0f, 0.01f);
    EXPECT_EQ(stars->GetChild(2)->GetComponent<Image>()->color().a, 1.0f);
    EXPECT_EQ(alert->rewardLabel->text(), "<sprite=0> $3.96K");
    alert->OnCollect();
    EXPECT_EQ(bank->bank(), 3960.0f);
}

// One alert on screen at a time: an alert asked for while another is up (or while it is up
// itself, for a new level) waits and shows, in order, once the one before has faded out; each
// pays its own reward.
TEST_F(AlertTest, AlertsQueueOneOnScreenAtATimeAndEachIsPaid) {
    auto* total = Build<CSAlertRewardAnim>(0.0f);
    auto* levelUp = Build<CSLevelUpAlert>(0.0f);
    total->coinPanel = bank;
    levelUp->Appear(5, nullptr);
    StepFor(0.2f);
    total->AppearWithReward(300.0f, nullptr);
    levelUp->Appear(6, nullptr);
    EXPECT_EQ(CSAlert::upCount(), 1u);
    EXPECT_EQ(CSAlert::waitingCount(), 2u);
    EXPECT_FALSE(total->active());
    EXPECT_EQ(levelUp->shownLevel(), 5);
    EXPECT_EQ(levelUp->reward(), 11000.0f);

    struct Turn {
        CSAlert* up;
        float pays;
    };
    const Turn turns[] = {{levelUp, 11000.0f}, {total, 300.0f}, {levelUp, 15840.0f}};
    float banked = 0.0f;
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.pays);
        StepFor(1.6f);
        ASSERT_TRUE(t.up->active());
        EXPECT_EQ(CSAlert::upCount(), 1u);
        t.up->OnCollect();
        banked += t.pays;
        EXPECT_EQ(bank->bank(), banked);
        StepFor(0.45f);
    }
    EXPECT_EQ(levelUp->shownLevel(), 6);
    EXPECT_EQ(CSAlert::upCount(), 0u);
    EXPECT_EQ(CSAlert::waitingCount(), 0u);
}
