// The top panel's free coins: a watched rewarded video pays the amount with the count-up.
#include "minigames/CSTopPanel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "economy/CSBankCoinPanel.h"
#include "economy/CSGameSettings.h"
#include "ads/AdNetworksManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/sdk/ads/ScriptedAdNetwork.h"
#include "platform/sdk/remoteconfig/RemoteConfigSource.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/UI.h"
#include "services/FirebaseRemoteConfigController.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestFiles.h"

namespace {

using engine::Engine;

// The services' start-up check, passed at once.
class ReadyStartup : public remote_sdk::ServiceStartup {
public:
    // Answers inside the call itself, so whoever asked has its result before this returns and no
    // frame has to pass.
    void CheckAndFixDependenciesAsync(std::function<void(int)> done) override { done(0); }
};

// SetUp builds the scene with 1000 coins and one loaded rewarded video but leaves the remote
// values unanswered, so a test starts with the scene's label text. A test then presses OnBuyCoins
// and calls Answer to play the network's side of that request.
class TopPanelTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::DataFolder::SetOverride(folder.path());
        ads::AdNetwork::SetCurrent(&net);
        remote_sdk::ServiceStartup::SetCurrent(&startup);
        remote_sdk::RemoteConfigSource::SetCurrent(&remote);
        engine::Object::Create("Settings")->AddComponent<CSGameSettings>()->set_coins(1000.0f);
        engine::Object* canvas = engine::CreateUIObject("Canvas", nullptr);
        canvas->AddComponent<engine::Canvas>();
        coins = canvas->AddComponent<CSBankCoinPanel>();
        coins->text = engine::CreateUIObject("Coins", canvas)->AddComponent<engine::Text>();
        label = engine::CreateUIObject("FreeCoins", canvas)->AddComponent<engine::Text>();
        label->set_text(kSceneText);
        panel = canvas->AddComponent<CSCSTopPanel>();
        panel->coinPanel = coins;
        panel->_getCoinText = label;
        Engine::step(1.0f / 60.0f);
        // The ad manager with one rewarded unit, started and loaded.
        auto* m = AdNetworks::AdNetworksManager::instance();
        // Every scripted network call in this fixture names the unit "video", so the identifier
        // has to be set before SdkInitialized and must match that name.
        m->settingsDefault->rewardedVideoUnits().adUnit()->identifier = "video";
        Engine::run_for(0.1f);
        net.SdkInitialized();
        Engine::run_for(1.2f);
        net.RewardedLoaded("video");
    }

    // The network plays the requested video to its end or closes it early; the next one loads.
    void Answer(bool watched) {
        // The pre-increment makes each call expect exactly one more show than the last: 1, then 2,
        // then 3. A request that never reached the network, or reached it twice, stops Answer
        // here.
        ASSERT_EQ(net.Count("ShowRewardedAd video"), ++shown);
        net.RewardedDisplayed("video");
        // The reward report comes between display and hiding; leaving it out is what makes the
        // video count as closed early.
        if (watched) net.RewardedReceivedReward("video");
        net.RewardedHidden("video");
        Engine::run_for(0.05f);
        net.RewardedLoaded("video");
    }
    void TearDown() override {
        EngineTest::TearDown();
        ads::AdNetwork::SetCurrent(nullptr);
        remote_sdk::RemoteConfigSource::SetCurrent(nullptr);
        remote_sdk::ServiceStartup::SetCurrent(nullptr);
        engine::DataFolder::SetOverride({});
    }

    static constexpr const char* kSceneText = "FREE COINS";
    test_support::TempFolder folder;
    ReadyStartup startup;
    remote_sdk::ScriptedRemoteConfig remote;
    ads::ScriptedAdNetwork net;
    int shown = 0;
    CSBankCoinPanel* coins = nullptr;
    engine::Text* label = nullptr;
    CSTopPanel* panel = nullptr;
};

// Until the remote values are ready the label keeps the scene's text and a refresh only logs
// "FBase not ready..."; once they are, it offers their amount.
TEST_F(TopPanelTest, TheLabelKeepsTheScenesTextUntilTheRemoteValuesAreReady) {
    EXPECT_EQ(label->text(), kSceneText);
    {
        // Captures just this one refresh; comparing the whole list also proves that nothing else
        // was logged.
        engine::LogCapture log;
        panel->UpdateCoinText();
        EXPECT_EQ(log.lines(), std::vector<std::string>{"FBase not ready..."});
    }
    EXPECT_EQ(label->text(), kSceneText);
    // SetUp left exactly one fetch open, and it stays open until Complete is called, which is what
    // holds the panel in its not-ready state above.
    ASSERT_EQ(remote.pending.size(), 1u);
    // 750 differs from the 500 that a video pays when no remote value has arrived, so the label
    // can only match if the fetched amount is used.
    remote.Complete({true, {{CSTopPanel::REWARDED_COINS_AMOUNT_KEY, "750"}}, ""});
    Engine::step(1.0f / 60.0f);
    EXPECT_EQ(label->text(), "Get +$750 coins");
}

// Three videos run in one scene, and the bank goes 1000, 1000 (closed early), 1500 (+500), 2250
// (+750).
TEST_F(TopPanelTest, WatchedVideoPaysTheAmountOthersPayNothing) {
    panel->OnBuyCoins();
    Answer(false);
    EXPECT_FLOAT_EQ(coins->bank(), 1000.0f);

    panel->OnBuyCoins();
    Answer(true);
    EXPECT_FLOAT_EQ(coins->bank(), 1500.0f);
    EXPECT_FLOAT_EQ(CSGameSettings::instance->coins(), 1500.0f);
    // The bank and the saved coins already hold 1500 while the text is still counting: unfinished
    // about 0.55 s after the video closed, finished by about 1.15 s.
    Engine::run_for(0.5f);
    EXPECT_NE(coins->text->text(), "1500.00") << "the label counts up";
    Engine::run_for(0.6f);
    EXPECT_EQ(coins->text->text(), "1500.00");

    // The amount is read when the video ends.
    panel->OnBuyCoins();
    // Changed between the request and the answer. An amount fixed at the request would give 1500 +
    // 500 = 2000 instead of 2250.
    panel->defaultRewardedCoinsAmount = 750;
    Answer(true);
    EXPECT_FLOAT_EQ(coins->bank(), 2250.0f);
}

TEST_F(TopPanelTest, VideoEndingAfterThePanelIsGonePaysNothing) {
    panel->OnBuyCoins();
    // The panel shares its object with the coin bank, so both go. The balance is therefore read
    // from CSGameSettings, which lives on an object of its own.
    engine::Destroy(panel->gameObject());
    Engine::step(1.0f / 60.0f);
    Answer(true);
    EXPECT_FLOAT_EQ(CSGameSettings::instance->coins(), 1000.0f);
}

}  // namespace
