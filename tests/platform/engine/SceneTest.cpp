#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Looks up its sibling in Awake: works only if the whole scene exists by then.
struct FindsPanel : Component {
    bool found = false;
    void Awake() override { found = FindObject("Panel") != nullptr; }
};

class SceneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneManager::Register("Lobby", [] {
            Object::Create("Finder")->AddComponent<FindsPanel>();
            Object::Create("Panel");
        });
        SceneManager::Register("Machine", [] { Object::Create("Reels"); });
    }
};

}  // namespace

TEST_F(SceneTest, LoadReplacesSceneObjectsAndKeepsSurvivors) {
    SceneManager::LoadScene("Lobby");
    Engine::step(0.1f);
    ASSERT_EQ(SceneManager::activeSceneName(), "Lobby");
    Object* manager = Object::Create("Manager");
    DontDestroyOnLoad(manager);
    Ref<Object> panel = FindObject("Panel");
    ASSERT_TRUE(panel);

    SceneManager::LoadScene("Machine");
    EXPECT_TRUE(panel) << "the switch happens at the end of the frame";
    Engine::step(0.1f);
    EXPECT_FALSE(panel);
    EXPECT_NE(FindObject("Manager"), nullptr);
    EXPECT_NE(FindObject("Reels"), nullptr);
    EXPECT_EQ(SceneManager::activeSceneName(), "Machine");
}

TEST_F(SceneTest, SceneObjectsWakeAfterTheWholeSceneIsBuilt) {
    std::string loaded;
    SceneManager::sceneLoaded().Subscribe([&](const std::string& n) { loaded = n; });
    SceneManager::LoadScene("Lobby");
    Engine::step(0.1f);
    EXPECT_TRUE(FindObjectOfType<FindsPanel>()->found);
    EXPECT_EQ(loaded, "Lobby");
}

TEST_F(SceneTest, BackgroundLoadReportsProgressAndHoldsActivation) {
    SceneManager::SetBackgroundLoadSeconds(0.5f);
    auto op = SceneManager::LoadSceneAsync("Machine");
    ASSERT_TRUE(op);
    op->allowSceneActivation = false;
    Engine::step(0.25f);
    EXPECT_NEAR(op->progress, 0.45f, 1e-5);
    Engine::run_for(2.0f);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(FindObject("Reels"), nullptr);

    op->allowSceneActivation = true;
    Engine::step(0.1f);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_NE(FindObject("Reels"), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsReportedAndIgnored) {
    LogCapture log;
    SceneManager::LoadScene("Nowhere");
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    Engine::step(0.1f);
    EXPECT_TRUE(log.contains("Scene 'Nowhere' couldn't be loaded"));
    EXPECT_EQ(SceneManager::activeSceneName(), "");
}
