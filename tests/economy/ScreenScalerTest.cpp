#include "economy/ScreenScaler.h"

#include <gtest/gtest.h>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/ui/UI.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Engine;

class ScreenScalerTest : public EngineTest {
protected:
    void TearDown() override {
        engine::Screen::SetSize(1080, 1920);
        EngineTest::TearDown();
    }
    // A scene as the game authors them: an orthographic camera of size 5 and a canvas whose
    // scaler matches the height; optionally a second canvas that must keep its setting.
    static void Scene(bool withIgnored) {
        engine::Object::Create("Main Camera")->AddComponent<engine::Camera>()->orthographicSize = 5.0f;
        engine::Object* canvas = engine::CreateUIObject("Canvas", nullptr);
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasScaler>()->set_matchWidthOrHeight(1.0f);
        if (!withIgnored) return;
        engine::Object* kept = engine::CreateUIObject("Kept", nullptr);
        kept->AddComponent<engine::Canvas>();
        kept->AddComponent<engine::CanvasScaler>()->set_matchWidthOrHeight(1.0f);
        kept->AddComponent<ScreenScalerIgnore>();
    }
    static float CameraSize() { return engine::FindObjectOfType<engine::Camera>()->orthographicSize; }
    static float Match(const char* name) {
        for (auto* s : engine::FindObjectsOfType<engine::CanvasScaler>(true))
            if (s->gameObject()->name() == name) return s->matchWidthOrHeight();
        return -1.0f;
    }
};

TEST_F(ScreenScalerTest, NarrowScreensWidenTheViewOnceEachOthersStayAsDesigned) {
    struct Case {
        int width, height;
        float size, match;
    };
    for (const Case& c : {Case{1080, 2340, 6.094f, 0.0f}, Case{720, 1600, 6.25f, 0.0f}, Case{1200, 1600, 5.0f, 1.0f}, Case{1080, 1920, 5.0f, 1.0f}}) {
        Engine::Reset();
        engine::Screen::SetSize(c.width, c.height);
        engine::SceneManager::Register("Machine", [] { Scene(true); });
        engine::SceneManager::LoadScene("Machine");
        Engine::step(0.0f);
        engine::Object::Create("Scaler")->AddComponent<ScreenScaler>();
        Engine::run_for(2.5f);  // the runs at start, after 0.1 s and after 2 s
        EXPECT_NEAR(CameraSize(), c.size, 0.001f) << c.width << "x" << c.height;
        EXPECT_NEAR(Match("Canvas"), c.match, 0.001f) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(Match("Kept"), 1.0f);
        // The design width (1080) stays whole on screen.
        engine::CanvasScaler fitted;
        fitted.set_matchWidthOrHeight(Match("Canvas"));
        const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
        EXPECT_LE(1080.0f * fitted.ComputeScaleFactor(w, h), w + 0.5f) << c.width << "x" << c.height;

        // A scene loaded later is fitted when it arrives, and only once.
        engine::SceneManager::LoadScene("Machine");
        Engine::run_for(0.5f);
        ScreenScaler::instance()->OnClickScale();
        EXPECT_NEAR(CameraSize(), c.size, 0.001f);
        EXPECT_NEAR(Match("Canvas"), c.match, 0.001f);
    }
}

TEST_F(ScreenScalerTest, ALaterCopyRemovesItself) {
    auto* first = engine::Object::Create("Scaler")->AddComponent<ScreenScaler>();
    engine::Object::Create("Copy")->AddComponent<ScreenScaler>();
    Engine::step(0.1f);
    EXPECT_EQ(ScreenScaler::instance(), first);
    EXPECT_EQ(engine::FindObjectsOfType<ScreenScaler>(true).size(), 1u);
}

TEST_F(ScreenScalerTest, DeviceModelChoosesTheMatch) {
    struct Case {
        const char* model;
        float match;
    };
    for (const Case& c : {Case{"iPad13,4", 0.0f}, Case{"iPhone14,2", 1.0f}, Case{"Pixel 7", 0.5f}}) {
        engine::Application::SetDeviceModel(c.model);
        engine::Object* o = nullptr;
        {
            engine::BuildScope scope;  // the scaler is set up before the chooser wakes
            o = engine::CreateUIObject("Canvas", nullptr);
            o->AddComponent<engine::CanvasScaler>()->set_matchWidthOrHeight(0.5f);
            o->AddComponent<CSGameScaler>();
        }
        EXPECT_FLOAT_EQ(o->GetComponent<engine::CanvasScaler>()->matchWidthOrHeight(), c.match) << c.model;
    }
    engine::Application::SetDeviceModel("Desktop");
}

// The frame-time overlay smooths the real frame time and draws one immediate-mode label across
// the full width at the top-left, 2 % of the screen height high (whole pixels), that size too.
TEST_F(ScreenScalerTest, TheFrameTimeOverlayIsOneLabelAcrossTheTop) {
    struct Case {
        int width, height;
        float band;
    };
    for (const Case& c : {Case{1080, 1920, 38.0f}, Case{720, 1280, 26.0f}, Case{1080, 2340, 47.0f}}) {
        Engine::Reset();
        engine::Screen::SetSize(c.width, c.height);
        auto* fps = engine::Object::Create("FPS")->AddComponent<CSFPSDisplay>();
        engine::Time::set_timeScale(0.0f);  // real time, not game time
        for (int i = 0; i < 300; ++i) Engine::step(1.0f / 50.0f);
        engine::Time::set_timeScale(1.0f);
        EXPECT_NEAR(fps->deltaTime, 0.02f, 1e-5f);
        const auto labels = engine::GUI::Frame();
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0].text, "20.0 ms (50 fps)");
        EXPECT_EQ(labels[0].position.x, 0.0f);
        EXPECT_EQ(labels[0].position.y, 0.0f);
        EXPECT_EQ(labels[0].position.width, static_cast<float>(c.width));
        EXPECT_EQ(labels[0].position.height, c.band) << c.height;
        EXPECT_EQ(labels[0].style.fontSize, static_cast<int>(c.band));
    }
}

}  // namespace
