#pragma once
// A manager over the scripted network, stepped frame by frame at exact binary frame times.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ads/AdNetworksManager.h"
#include "ads/AdsExternal.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/sdk/ads/ScriptedAdNetwork.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Prefs.h"
#include "tests/support/TestFiles.h"

namespace ads_test {

// 1/64 s frames: every frame time is exact in binary, so "exactly D seconds" is reachable.
inline constexpr float kFrame = 1.0f / 64.0f;

inline void StepFor(float seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) engine::Engine::step(kFrame);
}

// Remote values the test sets; applied (IsUpdated) once `updated` is set.
class TestRemote final : public AdNetworks::IAdsRemoteValues {
public:
    bool updated = false;
    std::map<std::string, std::string> values;
    bool IsUpdated() const override { return updated; }
    std::optional<std::string> GetString(const std::string& key) const override {
        auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
};

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::DataFolder::SetOverride(folder.path());
        engine::Prefs::ReloadForTesting();
        net.ClearCalls();
        remote = {};
        ads::AdNetwork::SetCurrent(&net);
        AdNetworks::AdsExternal::SetRemote(&remote);
        AdNetworks::AdNetworksHelper::SetReachability([this] { return online; });
    }
    void TearDown() override {
        engine::Engine::Reset();
        ads::AdNetwork::SetCurrent(nullptr);
        AdNetworks::AdsExternal::SetRemote(nullptr);
        AdNetworks::AdsExternal::SetConsent(nullptr);
        AdNetworks::AdNetworksHelper::SetReachability(nullptr);
        engine::DataFolder::SetOverride({});
        engine::Prefs::ReloadForTesting();
    }

    // The manager with one unit of each kind ("banner-1", "inter-1", "rew-1"); the first
    // interstitial is allowed at once, later ones 60 s after a close.
    AdNetworks::AdNetworksManager* Create() {
        auto* m = engine::Object::Create("AdNetworksManager")->AddComponent<AdNetworks::AdNetworksManager>();
        auto& s = *m->settingsDefault;
        s.bannerUnits().adUnit()->identifier = "banner-1";
        s.interstitialUnits().adUnit()->identifier = "inter-1";
        s.interstitialUnits().adUnit()->intervals.intervals.delayBetweenAds = 60.0f;
        s.interstitialUnits().adUnit()->intervals.intervals.delayFirst = 0.0f;
        s.rewardedVideoUnits().adUnit()->identifier = "rew-1";
        return m;
    }

    // Created, answered, SDK ready, units initialised and their first requests sent (1 s).
    AdNetworks::AdNetworksManager* CreateReady() {
        auto* m = Create();
        StepFor(5 * kFrame);
        EXPECT_EQ(net.Count("InitializeSdk"), 1);
        net.SdkInitialized();
        StepFor(1.25f);
        EXPECT_TRUE(m->IsInitialized());
        return m;
    }

    // Every unit has an ad ready.
    void LoadAll() {
        net.BannerLoaded("banner-1");
        net.InterstitialLoaded("inter-1");
        net.RewardedLoaded("rew-1");
    }

    test_support::TempFolder folder;
    ads::ScriptedAdNetwork net;
    TestRemote remote;
    bool online = true;
    engine::LogCapture log;
};

}  // namespace ads_test
