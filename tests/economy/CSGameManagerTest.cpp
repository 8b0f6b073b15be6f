/*
 * Checks what the game manager sets up when it is added, which page it asks to open, and that one
 * created by a later scene gives way to the first.
 */
#include "economy/CSGameManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "tests/support/EngineFixture.h"

using CSGameManagerTest = EngineTest;

TEST_F(CSGameManagerTest, FixesTheFrameRateAndOpensTheStorePage) {
    std::vector<std::string> opened;
    // Replaces the real opener, so the address is only recorded. The lambda refers to a local
    // vector, hence the reset at the end of the test.
    engine::Application::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    auto* gm = engine::Object::Create("GameManager")->AddComponent<CSGameManager>();
    EXPECT_EQ(CSGameManager::instance.get(), gm);
    EXPECT_EQ(engine::Engine::targetFrameRate(), 60);
    EXPECT_FALSE(gm->expandWild);
    gm->Rate();
    EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=" + engine::Application::identifier()}));
    engine::Application::SetUrlOpener(nullptr);
}

TEST_F(CSGameManagerTest, ALaterCopyRemovesItselfAndTheSwitchKeepsItsValue) {
    auto* gm = engine::Object::Create("GameManager")->AddComponent<CSGameManager>();
    gm->expandWild = true;
    engine::SceneManager::Register("Next", [] { engine::Object::Create("GameManager")->AddComponent<CSGameManager>(); });
    engine::SceneManager::LoadScene("Next");
    // Gives the newly loaded copy a frame in which to be removed before the count.
    engine::Engine::step(0.1f);
    EXPECT_EQ(CSGameManager::instance.get(), gm);
    EXPECT_EQ(engine::FindObjectsOfType<CSGameManager>(true).size(), 1u);
    EXPECT_TRUE(gm->expandWild);
}
