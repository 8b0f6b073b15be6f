/*
 * Runs the scene loader, its progress bar and the loading screens against scenes that do nothing
 * but create one object. A screen picks its target from a static state and hands it to the loader
 * after a second. The loader then releases assets, loads in the background, activates the scene
 * and stays busy until its minimum time is over. It takes one request at a time, so tests that
 * load twice must let it go idle or end the load first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "economy/CSLoading.h"
#include "economy/CSSceneManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/ui/UI.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Engine;
using engine::SceneManager;

constexpr float kFrame = 1.0f / 60.0f;

// Sets up four named scenes and one loader. The loading state is static and shared by the screens,
// so it is put back to In both before and after each test.
class SceneLoadingTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The lambda keeps only the pointer, which is fine because the names are string literals
        // and outlive the loop.
        for (const char* name : {"GameLobby", "Zombieland", "LuckyFarm", "SevenSlots"})
            SceneManager::Register(name, [name] { engine::Object::Create(std::string(name) + "Root"); });
        // Spreads a load over about thirty frames, so there are steps of progress to observe.
        SceneManager::SetBackgroundLoadSeconds(0.5f);
        loader = engine::Object::Create("Loader")->AddComponent<CSSceneManager>();
        CSLFLoading::state = CSLoadingState::In;
    }
    void TearDown() override {
        CSLFLoading::state = CSLoadingState::In;
        EngineTest::TearDown();
    }

    CSSceneManager* loader = nullptr;
};

TEST_F(SceneLoadingTest, ProgressBarClampsAndSlidesInByItsOwnWidth) {
    engine::Object* canvas = engine::CreateUIObject("Canvas", nullptr);
    canvas->AddComponent<engine::Canvas>();
    engine::Object* barObject = engine::CreateUIObject("Bar", canvas);
    engine::RectTransform::Of(barObject)->set_sizeDelta({500.0f, 40.0f});
    auto* label = engine::CreateUIObject("Text", canvas)->AddComponent<engine::Text>();
    auto* bar = canvas->AddComponent<CSLFProgressBar>();
    bar->bar = engine::RectTransform::Of(barObject);
    bar->text = label;

    struct Case {
        float in, value, x;
        const char* text;
    };
    // The bar is 500 wide and sits at (value - 1) * 500: 0.456 gives -272, 0 hides it a full width
    // to the left and 1 puts it at 0. Input is clamped first, so -0.3 and 1.7 end at those two
    // limits, in the label as well.
    for (const Case& c : {Case{0.456f, 0.456f, -272.0f, "45.6%"}, Case{-0.3f, 0.0f, -500.0f, "0.0%"},
                          Case{1.7f, 1.0f, 0.0f, "100.0%"}, Case{0.5f, 0.5f, -250.0f, "50.0%"}}) {
        bar->set_value(c.in);
        EXPECT_FLOAT_EQ(bar->value(), c.value) << c.in;
        EXPECT_NEAR(barObject->localPosition().x, c.x, 0.01f) << c.in;
        EXPECT_FLOAT_EQ(barObject->localPosition().y, 0.0f);
        EXPECT_EQ(label->text(), c.text) << c.in;
    }
}

TEST_F(SceneLoadingTest, ReleasesAssetsThenLoadsWithActivationHeldUntilReady) {
    engine::LogCapture log;
    std::vector<std::pair<float, bool>> reports;
    // Longer than the half second of background loading, so the scene is active well before the
    // load may end.
    loader->_minsec = 1.0f;
    loader->LoadScene("Zombieland", [&](float p, bool done) { reports.emplace_back(p, done); });
    EXPECT_TRUE(loader->enable());
    // A second request while one runs is ignored.
    loader->LoadScene("SevenSlots", nullptr);
    EXPECT_EQ(loader->sceneName(), "Zombieland");

    // Goes frame by frame to stop right at the activation. The limit on reports ends a load that
    // keeps reporting without activating, and the ASSERT then fails.
    while (SceneManager::activeSceneName() != "Zombieland" && Engine::run_for(kFrame) && reports.size() < 200) {}
    ASSERT_EQ(SceneManager::activeSceneName(), "Zombieland");
    // The loader has to outlive the change of scene, since it still has the minimum time to wait
    // for.
    EXPECT_TRUE(loader->gameObject()->persistent());
    // The release fills the first half, the scene the second; never backwards, never "done".
    ASSERT_GE(reports.size(), 3u);
    EXPECT_LE(reports.front().first, 0.5f);
    for (std::size_t i = 1; i < reports.size(); ++i) {
        EXPECT_GE(reports[i].first, reports[i - 1].first);
        EXPECT_FALSE(reports[i].second);
    }
    EXPECT_FLOAT_EQ(reports.back().first, 1.0f);
    // Until the minimum time has passed the load still runs, then it goes idle.
    EXPECT_TRUE(loader->enable());
    EXPECT_FALSE(log.contains("completed"));
    // Activation came after at least 0.5 s of loading, so 0.6 s more is sure to pass the 1 s
    // minimum.
    Engine::run_for(0.6f);
    EXPECT_FALSE(loader->enable());
    EXPECT_TRUE(log.contains("completed"));
    EXPECT_TRUE(log.contains("_assetAsync "));
    EXPECT_EQ(reports.back().first, 1.0f);
}

// A name no scene has, or an index past either end of the scenes, loads nothing, says so for an
// index, and leaves the loader idle: the next good request, by name or by index, loads.
TEST_F(SceneLoadingTest, UnknownTargetLoadsNothingAndTheLoaderStaysUsable) {
    // One more than the last valid index, so it tests the upper bound exactly.
    const int count = static_cast<int>(SceneManager::RegisteredScenes().size());
    struct Case {
        const char* what;
        std::function<void(CSSceneManager::Callback)> request;
        std::string line;  // the log line that refuses it; empty: none
    };
    const Case cases[] = {
        {"name", [&](auto cb) { loader->LoadScene("Casino", std::move(cb)); }, ""},
        {"index past the end", [&](auto cb) { loader->LoadScene(count, std::move(cb)); }, "LoadScene: no scene has the index " + std::to_string(count)},
        {"negative index", [&](auto cb) { loader->LoadScene(-1, std::move(cb)); }, "LoadScene: no scene has the index -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture log;
        // Refused requests must never report, not even progress of 0, so any call is a failure.
        c.request([](float, bool) { ADD_FAILURE() << "called"; });
        // Checked before any frame runs: the refusal is immediate, and the loader does not become
        // busy for a moment.
        EXPECT_FALSE(loader->enable());
        if (!c.line.empty()) {
            EXPECT_TRUE(log.contains(c.line));
        }
        Engine::run_for(1.0f);
        EXPECT_EQ(SceneManager::activeSceneName(), "");
    }
    const auto names = SceneManager::RegisteredScenes();
    // Looked up in the list, so the test does not depend on the order of registration.
    const int seven = static_cast<int>(std::find(names.begin(), names.end(), "SevenSlots") - names.begin());
    loader->LoadScene(seven, nullptr);
    EXPECT_TRUE(loader->enable());
    for (int i = 0; i < 300 && SceneManager::activeSceneName() != "SevenSlots"; ++i) Engine::run_for(kFrame);
    EXPECT_EQ(SceneManager::activeSceneName(), "SevenSlots");
    // The scene is active before the loader is idle, and a request made in between would be
    // ignored. 300 frames, about 5 s, is the limit.
    for (int i = 0; i < 300 && loader->enable(); ++i) Engine::run_for(kFrame);
    loader->LoadScene("LuckyFarm", nullptr);
    for (int i = 0; i < 300 && SceneManager::activeSceneName() != "LuckyFarm"; ++i) Engine::run_for(kFrame);
    EXPECT_EQ(SceneManager::activeSceneName(), "LuckyFarm");
}

TEST_F(SceneLoadingTest, ScreensAskForTheirTargetOneSecondAfterStart) {
    struct Case {
        int screen;  // 0 LuckyFarm, 1 Zombieland, 2 SevenSlots
        CSLoadingState state;
        const char* target;
    };
    for (const Case& c : {Case{0, CSLoadingState::In, "LuckyFarm"}, Case{1, CSLoadingState::In, "Zombieland"},
                          Case{2, CSLoadingState::In, "SevenSlots"}, Case{1, CSLoadingState::Out, "GameLobby"},
                          Case{2, CSLoadingState::Out, "GameLobby"}}) {
        // Ends the load the previous round started, which would otherwise still be running and
        // fail the check at 0.98 s.
        loader->EndLoad();
        // Set before the screen is created, because the target is read from it right after.
        CSLFLoading::state = c.state;
        engine::Object* o = engine::Object::Create("Loading");
        CSLFLoading* screen = nullptr;
        if (c.screen == 0) screen = o->AddComponent<CSLFLoading>();
        else if (c.screen == 1) screen = o->AddComponent<CSZLLoading>();
        else screen = o->AddComponent<CSCSLoading>();
        EXPECT_EQ(screen->target(), c.target);
        // 0.98 s and then 0.05 s more bracket the delay: nothing before one second, a request by
        // 1.03 s.
        Engine::run_for(0.98f);
        EXPECT_FALSE(loader->enable()) << c.target;
        Engine::run_for(0.05f);
        EXPECT_TRUE(loader->enable()) << c.target;
        EXPECT_EQ(loader->sceneName(), c.target);
        // The old screen must be gone before the next round, so that only the new one can ask for
        // a scene.
        engine::Destroy(o);
        Engine::step(kFrame);
    }
}

}  // namespace
