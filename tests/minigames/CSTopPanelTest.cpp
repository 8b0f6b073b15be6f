// The top panel's free coins: a watched rewarded video pays the amount with the count-up.
#include "minigames/CSTopPanel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "economy/CSBankCoinPanel.h"
#include "economy/CSGameSettings.h"
#include "minigames/CSAlertServices.h"
#include "platform/engine/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/UI.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestFiles.h"

namespace {

using engine::Engine;

// Answers each video when the test says so.
class HeldAds : public ICSAlertAds {
public:
    std::function<void(bool)> pending;
    void ShowInterstitial() override {}
    void ShowRewardedVideo(const std::string&, std::function<void(bool)> done) override { pending = std::move(done); }
    void Answer(bool watched) {
        auto done = std::move(pending);
        pending = nullptr;
        if (done) done(watched);
    }
};

class TopPanelTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::DataFolder::SetOverride(folder.path());
        CSAlertServices::SetAds(&ads);
        engine::Object::Create("Settings")->AddComponent<CSGameSettings>()->set_coins(1000.0f);
        engine::Object* canvas = engine::CreateUIObject("Canvas", nullptr);
        canvas->AddComponent<engine::Canvas>();
        coins = canvas->AddComponent<CSBankCoinPanel>();
        coins->text = engine::CreateUIObject("Coins", canvas)->AddComponent<engine::Text>();
        label = engine::CreateUIObject("FreeCoins", canvas)->AddComponent<engine::Text>();
        panel = canvas->AddComponent<CSCSTopPanel>();
        panel->coinPanel = coins;
        panel->_getCoinText = label;
        Engine::step(1.0f / 60.0f);
    }
    void TearDown() override {
        CSAlertServices::SetAds(nullptr);
        EngineTest::TearDown();
        engine::DataFolder::SetOverride({});
    }

    test_support::TempFolder folder;
    HeldAds ads;
    CSBankCoinPanel* coins = nullptr;
    engine::Text* label = nullptr;
    CSTopPanel* panel = nullptr;
};

TEST_F(TopPanelTest, WatchedVideoPaysTheAmountOthersPayNothing) {
    EXPECT_EQ(label->text(), "Get +500 coins");
    panel->OnBuyCoins();
    ads.Answer(false);
    EXPECT_FLOAT_EQ(coins->bank(), 1000.0f);

    panel->OnBuyCoins();
    ads.Answer(true);
    EXPECT_FLOAT_EQ(coins->bank(), 1500.0f);
    EXPECT_FLOAT_EQ(CSGameSettings::instance->coins(), 1500.0f);
    Engine::run_for(0.5f);
    EXPECT_NE(coins->text->text(), "1500.00") << "the label counts up";
    Engine::run_for(0.6f);
    EXPECT_EQ(coins->text->text(), "1500.00");

    // The amount is read when the video ends.
    panel->OnBuyCoins();
    panel->defaultRewardedCoinsAmount = 750;
    ads.Answer(true);
    EXPECT_FLOAT_EQ(coins->bank(), 2250.0f);
}

TEST_F(TopPanelTest, VideoEndingAfterThePanelIsGonePaysNothing) {
    panel->OnBuyCoins();
    engine::Destroy(panel->gameObject());
    Engine::step(1.0f / 60.0f);
    ads.Answer(true);
    EXPECT_FLOAT_EQ(CSGameSettings::instance->coins(), 1000.0f);
}

}  // namespace
