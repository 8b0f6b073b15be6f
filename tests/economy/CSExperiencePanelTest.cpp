/*
 * Checks the experience panel in a small hand-built scene: a frame with a stretched fill bar, a
 * level label, a percentage label and an alert callback that records levels in a vector. Start
 * values go into the shared settings object before the panel is created, because the panel takes
 * its level and experience from there. Adding experience then has two effects that are tested
 * apart: the saved record changes inside the call, while bar, labels and alerts follow over about
 * one second of engine frames. The tests step those frames by hand, so they can look at the panel
 * before, during and after the replay.
 */
#include "economy/CSExperiencePanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EconomySceneSupport.h"
#include "economy/CSNumberCulture.h"
#include "platform/engine/Engine.h"
#include "platform/ui/ParticleEffect.h"

namespace {

// The fill's right edge sits at p * 400 - 400, so a quarter gives -300 and a full bar gives 0.
constexpr float kBarWidth = 400.0f;

// power 10, increasePercent 0.5: levels 1, 2, 3 need 100, 225 and 400 experience.
class CSExperiencePanelTest : public econ_test::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        // Pins the number format: expected texts such as "26.7%" need a point as decimal
        // separator.
        CSNumberCulture::SetCurrent(CSNumberCulture::EnUS());
    }

    // Settings must hold the wanted start values before this runs. A further call points bar and
    // both labels at the newest panel, but leaves alerts as it is.
    CSExperiencePanel* CreatePanel(float power = 10.0f, float increasePercent = 0.5f) {
        // Lives until the return, so it spans the field assignments made after AddComponent as
        // well.
        engine::BuildScope scope;
        auto* root = engine::CreateUIObject("Experience", nullptr);
        auto* panel = root->AddComponent<CSExperiencePanel>();
        auto* frame = engine::CreateUIObject("Progress", root);
        engine::RectTransform::Of(frame)->set_sizeDelta({kBarWidth, 40.0f});
        auto* fill = engine::CreateUIObject("Bar", frame);
        bar = engine::RectTransform::Of(fill);
        bar->Stretch();
        panel->progress = engine::RectTransform::Of(frame);
        panel->bar = bar;
        levelLabel = engine::CreateUIObject("Level", root)->AddComponent<engine::Text>();
        percentLabel = engine::CreateUIObject("Percent", root)->AddComponent<engine::Text>();
        panel->levelText = levelLabel;
        panel->percentText = percentLabel;
        panel->power = power;
        panel->increasePercent = increasePercent;
        // Captures the fixture, so the callback may run only while the fixture exists.
        panel->alert = [this](std::int32_t level) { alerts.push_back(level); };
        return panel;
    }

    // Steps `frames` frames of 1/60 s, adding every new level the label shows to `shown`.
    void RunCollectingLevels(int frames, std::vector<std::string>& shown) {
        // Seeding only an empty list lets a second call carry on the same sequence without
        // repeating the level already noted.
        if (shown.empty()) shown.push_back(levelLabel->text());
        for (int i = 0; i < frames; ++i) {
            engine::Engine::step(1.0f / 60.0f);
            // Sampled once per frame, so a level shown and replaced within one step would go
            // unnoticed.
            if (levelLabel->text() != shown.back()) shown.push_back(levelLabel->text());
        }
    }

    engine::RectTransform* bar = nullptr;
    engine::Text* levelLabel = nullptr;
    engine::Text* percentLabel = nullptr;
    std::vector<std::int32_t> alerts;
};

}  // namespace

// The expected thresholds are (power * (1 + increasePercent * (level - 1))) squared: power 3 with
// 0.25 gives 3, 3.75 and 4.5, squared 9, 14.0625 and 20.25. These have exact float forms, which is
// why EXPECT_EQ works here.
TEST_F(CSExperiencePanelTest, ThresholdGrowsWithTheLevel) {
    const struct {
        float power, increasePercent;
        float level1, level2, level3;
    } cases[] = {
        {10.0f, 0.5f, 100.0f, 225.0f, 400.0f},
        {3.0f, 0.25f, 9.0f, 14.0625f, 20.25f},
        {20.0f, 0.0f, 400.0f, 400.0f, 400.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.power);
        CSExperiencePanel* panel = CreatePanel(c.power, c.increasePercent);
        EXPECT_EQ(panel->MaxForLevel(1), c.level1);
        EXPECT_EQ(panel->MaxForLevel(2), c.level2);
        EXPECT_EQ(panel->MaxForLevel(3), c.level3);
    }
}

TEST_F(CSExperiencePanelTest, StartsFromTheSavedLevelAndExperience) {
    settings->set_level(2);
    settings->set_xp(45.0f);
    CSExperiencePanel* panel = CreatePanel();
    EXPECT_EQ(panel->level(), 2);
    EXPECT_EQ(panel->_max, 225.0f);
    EXPECT_EQ(levelLabel->text(), "2");
    EXPECT_EQ(percentLabel->text(), "20.0%");
    // 45 of the 225 needed at level 2 is 20%, so the edge lies at 80 - 400 = -320.
    EXPECT_FLOAT_EQ(bar->offsetMax().x, kBarWidth * 0.2f - kBarWidth);
}

TEST_F(CSExperiencePanelTest, UpdateBarMovesTheRightEdgeAndWritesThePercentage) {
    CSExperiencePanel* panel = CreatePanel();
    const struct {
        float p;
        float rightEdge;
        const char* percent;
    } cases[] = {{0.0f, -400.0f, "0.0%"}, {0.25f, -300.0f, "25.0%"}, {0.3333f, -266.68f, "33.3%"}, {1.0f, 0.0f, "100.0%"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        panel->UpdateBar(c.p);
        EXPECT_NEAR(bar->offsetMax().x, c.rightEdge, 0.01f);
        EXPECT_EQ(percentLabel->text(), c.percent);
    }
}

// The largest case adds 375: 100 completes level 1, 225 completes level 2, and the remaining 50 of
// 400 show as 12.5%. Both new levels appear on the label, but only the last one reached raises an
// alert.
TEST_F(CSExperiencePanelTest, AdditionsChangeTheSavedRecordAtOnce) {
    const struct {
        const char* what;
        float value;
        std::int32_t level;
        float xp;
        std::vector<std::string> labels;  // what the level label shows during the replay
        std::vector<std::int32_t> alerts;
        const char* percent;
    } cases[] = {
        {"inside the level", 40.0f, 1, 40.0f, {"1"}, {}, "40.0%"},
        {"exactly the threshold", 100.0f, 2, 0.0f, {"1", "2"}, {2}, "0.0%"},
        {"two levels and some", 375.0f, 3, 50.0f, {"1", "2", "3"}, {3}, "12.5%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share settings and fixture, so level, experience and recorded alerts go back
        // to the start, or one case would leak into the next.
        settings->set_level(1);
        settings->set_xp(0.0f);
        alerts.clear();
        CSExperiencePanel* panel = CreatePanel();

        panel->AddValue(c.value);
        // Read before any frame has run, which proves that the record does not wait for the
        // replay.
        const CSGameData saved = Saved();
        EXPECT_EQ(saved.level, c.level);
        EXPECT_EQ(saved.xp, c.xp);
        EXPECT_EQ(panel->level(), c.level);
        EXPECT_EQ(panel->xp(), c.xp);

        std::vector<std::string> shown;
        // 59 frames are about 0.98 s and the 6 further ones reach 1.08 s, so the replay's end at
        // about one second falls between the two calls.
        RunCollectingLevels(59, shown);
        EXPECT_TRUE(alerts.empty()) << "no alert before the replay ends";
        RunCollectingLevels(6, shown);
        EXPECT_EQ(shown, c.labels);
        EXPECT_EQ(alerts, c.alerts);
        EXPECT_EQ(percentLabel->text(), c.percent);

        engine::Destroy(panel->gameObject());
        engine::Engine::step(0.0f);
    }
}

TEST_F(CSExperiencePanelTest, ZeroAndNegativeAmountsAreIgnored) {
    CSExperiencePanel* panel = CreatePanel();
    // Taken after the panel exists, so saves made during set-up do not count.
    const int writes = settings->saveCount();
    panel->AddValue(0.0f);
    panel->AddValue(-30.0f);
    // Runs beyond the length of a replay, so a delayed change would show too.
    engine::Engine::run_for(1.5f);
    EXPECT_EQ(settings->saveCount(), writes);
    EXPECT_EQ(panel->xp(), 0.0f);
    EXPECT_EQ(percentLabel->text(), "0.0%");
}

// The second replay starts from the raised level, yet the level the first one was cut short of
// still gets its alert (its reward was banked with it).
TEST_F(CSExperiencePanelTest, SecondAdditionWithinTheReplayStillShowsTheFirstLevelsAlert) {
    CSExperiencePanel* panel = CreatePanel();
    panel->AddValue(150.0f);  // level 2 with 50 over, replay at 75 after 0.5 s
    engine::Engine::run_for(0.5f);
    ASSERT_EQ(levelLabel->text(), "1");

    panel->AddValue(10.0f);
    engine::Engine::run_for(2.0f);
    // A single entry: the alert for level 2 must neither be lost nor raised again by the second
    // replay.
    EXPECT_EQ(alerts, std::vector<std::int32_t>{2});
    EXPECT_EQ(Saved().level, 2);
    EXPECT_EQ(Saved().xp, 60.0f);
    EXPECT_EQ(levelLabel->text(), "2") << "the second replay shows the level it starts from";
    // 50 left over plus 10 makes 60, and 60 / 225 is 26.7%.
    EXPECT_EQ(percentLabel->text(), "26.7%");
}

TEST_F(CSExperiencePanelTest, WorksWithoutAnAlert) {
    CSExperiencePanel* panel = CreatePanel();
    panel->alert = nullptr;
    // 120 passes the threshold of 100, so the replay does reach the point where an alert is due.
    panel->AddValue(120.0f);
    engine::Engine::run_for(1.5f);
    EXPECT_EQ(levelLabel->text(), "2");
    EXPECT_EQ(Saved().level, 2);
}

TEST_F(CSExperiencePanelTest, EffectFliesOnlyFromAGivenOrigin) {
    CSExperiencePanel* panel = CreatePanel();
    int spawned = 0;
    panel->partilcePrefab = engine::Prefab([&spawned](engine::Object* parent) {
        ++spawned;
        auto* effect = engine::Object::Create("XpBurst", parent);
        effect->AddComponent<engine::ParticleEffect>()->duration = 1.0f;
        return effect;
    });
    auto* icon = engine::CreateUIObject("Icon", nullptr);
    icon->set_position({-200.0f, 300.0f});
    panel->icon = engine::RectTransform::Of(icon);

    // Without an origin the experience is still banked, but nothing is spawned.
    panel->AddValue(10.0f);
    EXPECT_EQ(spawned, 0);
    EXPECT_EQ(panel->AddParticle(nullptr), 0.0f);
    EXPECT_EQ(Saved().xp, 10.0f);

    auto* from = engine::CreateUIObject("BetLabel", nullptr);
    from->set_position({100.0f, -100.0f});
    panel->AddValue(10.0f, engine::RectTransform::Of(from));
    ASSERT_EQ(spawned, 1);
    engine::Object* effect = engine::FindObject("XpBurst");
    ASSERT_NE(effect, nullptr);
    EXPECT_NEAR(effect->position().x, 100.0f, 0.01f);
    // Stays below the effect's duration of 1 s, so the object can still be read once it has
    // reached the icon.
    engine::Engine::step(0.9f);
    EXPECT_NEAR(effect->position().x, -200.0f, 0.01f);
    EXPECT_NEAR(effect->position().y, 300.0f, 0.01f);
}
