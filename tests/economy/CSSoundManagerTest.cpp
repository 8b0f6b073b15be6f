#include "economy/CSSoundManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EconomySceneSupport.h"
#include "economy/CSButtonTap.h"
#include "economy/CSToggleTap.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace {

using Names = std::vector<std::string>;

class CSSoundManagerTest : public econ_test::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        manager = CreateSoundManager();
    }
    Sound& Entry(const std::string& name) {
        for (Sound& s : manager->sounds)
            if (s.name() == name) return s;
        ADD_FAILURE() << "no entry " << name;
        return manager->sounds.front();
    }

    CSSoundManager* manager = nullptr;
};

}  // namespace

TEST_F(CSSoundManagerTest, OneSilentPlayerPerEntryOnTheSurvivingManager) {
    ASSERT_EQ(CSSoundManager::instance.get(), manager);
    EXPECT_TRUE(manager->gameObject()->persistent());
    const auto players = manager->gameObject()->GetComponents<engine::AudioSource>();
    ASSERT_EQ(players.size(), manager->sounds.size());
    ASSERT_EQ(players.size(), 14u);
    for (std::size_t i = 0; i < players.size(); ++i) {
        const Sound& s = manager->sounds[i];
        SCOPED_TRACE(s.name());
        EXPECT_EQ(s.source.get(), players[i]);
        EXPECT_EQ(players[i]->clip(), s.name());
        EXPECT_EQ(players[i]->loop(), s.name() == "reel_spin" || s.name() == "bicycle_wheel");
        EXPECT_FALSE(s.isPlaying()) << "players do not start by themselves";
    }
    engine::Engine::step(0.1f);
    EXPECT_TRUE(PlayedNames().empty());
}

TEST_F(CSSoundManagerTest, ALaterManagerDestroysItsOwnObject) {
    CSSoundManager* duplicate = CreateSoundManager("OtherSceneSounds");
    engine::Ref<engine::Object> duplicateObject(duplicate->gameObject());
    engine::Engine::step(0.0f);
    EXPECT_FALSE(duplicateObject);
    EXPECT_EQ(CSSoundManager::instance.get(), manager);
    EXPECT_EQ(manager->gameObject()->GetComponents<engine::AudioSource>().size(), 14u);
}

TEST_F(CSSoundManagerTest, SoundSwitchSilencesPlayButNotStopOrPause) {
    manager->Play("reel_spin");
    manager->Play("bicycle_wheel");
    ASSERT_TRUE(Entry("reel_spin").isPlaying());
    EXPECT_EQ(PlayedNames(), (Names{"reel_spin", "bicycle_wheel"}));

    manager->set_sound(false);
    EXPECT_FALSE(Saved().sound);
    manager->Play("slot_coins");
    manager->Tap();
    EXPECT_EQ(PlayedNames(), (Names{"reel_spin", "bicycle_wheel"}));

    manager->Stop("reel_spin");
    manager->Pause("bicycle_wheel");
    EXPECT_FALSE(Entry("reel_spin").isPlaying());
    EXPECT_FALSE(Entry("bicycle_wheel").isPlaying());
}

TEST_F(CSSoundManagerTest, UnknownNamesDoNothingAndSayNothing) {
    engine::LogCapture log;
    bool called = false;
    manager->ClipForName("reel_spinn", [&called](Sound&) { called = true; });
    manager->Play("reel_spinn");
    manager->Stop("Move");
    manager->Pause("");
    EXPECT_FALSE(called);
    EXPECT_TRUE(PlayedNames().empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(CSSoundManagerTest, PauseAllHoldsOnlyTheReelSound) {
    manager->Play("reel_spin");
    manager->Play("bicycle_wheel");
    manager->PauseAll(true);
    EXPECT_FALSE(Entry("reel_spin").isPlaying());
    EXPECT_TRUE(Entry("bicycle_wheel").isPlaying());
    engine::Engine::step(0.5f);
    manager->PauseAll(false);
    EXPECT_TRUE(Entry("reel_spin").isPlaying());
    EXPECT_EQ(PlayedNames(), (Names{"reel_spin", "bicycle_wheel"})) << "resumed, not restarted";
}

TEST_F(CSSoundManagerTest, MusicStartsOnceAndNeedsBothSwitches) {
    manager->PlayMusic("bicycle_wheel");
    manager->PlayMusic("bicycle_wheel");
    EXPECT_EQ(PlayedNames(), Names{"bicycle_wheel"});
    EXPECT_EQ(manager->_playingMusic, "bicycle_wheel");
    manager->StopMusic();
    EXPECT_FALSE(Entry("bicycle_wheel").isPlaying());
    EXPECT_EQ(manager->_playingMusic, "");

    manager->set_music(false);
    manager->PlayMusic("reel_spin");
    EXPECT_EQ(manager->_playingMusic, "");
    EXPECT_FALSE(Entry("reel_spin").isPlaying());
}

TEST_F(CSSoundManagerTest, VolumeIsSavedWithoutTouchingTheListener) {
    engine::AudioListener::set_volume(0.8f);
    manager->set_volume(0.3f);
    EXPECT_FLOAT_EQ(manager->volume(), 0.3f);
    EXPECT_FLOAT_EQ(Saved().volume, 0.3f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.8f);
}

TEST_F(CSSoundManagerTest, TapComponentsPlayTheTapSound) {
    auto* buttonObject = engine::CreateUIObject("Button", nullptr);
    auto* button = buttonObject->AddComponent<engine::Button>();
    buttonObject->AddComponent<CSButtonTap>();
    auto* toggleObject = engine::CreateUIObject("Toggle", nullptr);
    auto* toggle = toggleObject->AddComponent<engine::Toggle>();
    toggleObject->AddComponent<CSToggleTap>();
    engine::Engine::step(0.0f);  // their first frame hooks the sound up

    ASSERT_TRUE(button->Press());
    EXPECT_EQ(PlayedNames(), Names{"move"});
    toggle->set_isOn(true);
    toggle->set_isOn(false);
    EXPECT_EQ(PlayedNames(), (Names{"move", "move", "move"}));
}
