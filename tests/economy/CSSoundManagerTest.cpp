/*
 * Plays effects and music through the one surviving sound manager and checks which players run,
 * what was started and what is saved. Effects obey the sound switch when they start; music loops
 * have a switch of their own and fade in real time. The manager owns one player for each entry,
 * and an entry points to its player. PlayedNames is a history of starts, so a resumed sound adds
 * nothing to it, and tests combine it with isPlaying to tell resuming from restarting.
 */
#include "economy/CSSoundManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EconomySceneSupport.h"
#include "economy/CSButtonTap.h"
#include "economy/CSToggleTap.h"
#include "platform/engine/Engine.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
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
    // Finds an entry by its name. ADD_FAILURE does not leave the function, so the first entry is
    // returned to satisfy the reference, and the test goes on but is marked failed.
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
    // A fixed count, to be changed along with the list of sounds. The comparison above would also
    // hold if both lists had lost an entry.
    ASSERT_EQ(players.size(), 21u);
    for (std::size_t i = 0; i < players.size(); ++i) {
        const Sound& s = manager->sounds[i];
        SCOPED_TRACE(s.name());
        // Players stand in the same order as the entries, which lets the loop compare them by
        // index.
        EXPECT_EQ(s.source.get(), players[i]);
        EXPECT_EQ(players[i]->clip(), s.name());
        EXPECT_EQ(players[i]->loop(), s.name() == "reel_spin" || s.name() == "bicycle_wheel" || s.music);
        // Finding the prefix at position 0 means the name starts with it, so the flag and the
        // naming must agree in both directions.
        EXPECT_EQ(s.music, s.name().rfind("music_", 0) == 0);
        EXPECT_FALSE(s.isPlaying()) << "players do not start by themselves";
    }
    engine::Engine::step(0.1f);
    EXPECT_TRUE(PlayedNames().empty());
}

TEST_F(CSSoundManagerTest, ALaterManagerDestroysItsOwnObject) {
    CSSoundManager* duplicate = CreateSoundManager("OtherSceneSounds");
    // Taken while the object still exists. The raw pointer must not be used after the step, but
    // the Ref then tells that the object is gone.
    engine::Ref<engine::Object> duplicateObject(duplicate->gameObject());
    engine::Engine::step(0.0f);
    EXPECT_FALSE(duplicateObject);
    EXPECT_EQ(CSSoundManager::instance.get(), manager);
    // The first manager keeps its 21 players, with none added by the second.
    EXPECT_EQ(manager->gameObject()->GetComponents<engine::AudioSource>().size(), 21u);
}

TEST_F(CSSoundManagerTest, SoundSwitchSilencesPlayButNotStopOrPause) {
    manager->Play("reel_spin");
    manager->Play("bicycle_wheel");
    ASSERT_TRUE(Entry("reel_spin").isPlaying());
    EXPECT_EQ(PlayedNames(), (Names{"reel_spin", "bicycle_wheel"}));

    manager->set_sound(false);
    EXPECT_FALSE(Saved().sound);
    manager->Play("slot_coins");
    // Tap goes through the same switch as Play, so it must leave no trace in the history either.
    manager->Tap();
    EXPECT_EQ(PlayedNames(), (Names{"reel_spin", "bicycle_wheel"}));

    // These must work with the switch off, or a loop started earlier could not be silenced any
    // more.
    manager->Stop("reel_spin");
    manager->Pause("bicycle_wheel");
    EXPECT_FALSE(Entry("reel_spin").isPlaying());
    EXPECT_FALSE(Entry("bicycle_wheel").isPlaying());
}

// A name without an entry is skipped silently by every call that takes one, so callers need not
// check first.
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
    // Only the reel sound is held, so the wheel runs on.
    EXPECT_TRUE(Entry("bicycle_wheel").isPlaying());
    engine::Engine::step(0.5f);
    manager->PauseAll(false);
    EXPECT_TRUE(Entry("reel_spin").isPlaying());
    // A restart would have added a second reel_spin to the history.
    EXPECT_EQ(PlayedNames(), (Names{"reel_spin", "bicycle_wheel"})) << "resumed, not restarted";
}

// Steps real time in frames of 0.1 s.
void StepFor(float seconds) {
    // Runs whole frames, so 0.25 s takes three of them. The small margin keeps a sum of tenths
    // that falls just short of the target from adding one more frame.
    for (float t = 0.0f; t < seconds - 1e-4f; t += 0.1f) engine::Engine::step(0.1f);
}

TEST_F(CSSoundManagerTest, EachScreenHasItsLoopAndLoadingScreensKeepThePlayingOne) {
    const struct {
        const char* scene;
        const char* music;
    } table[] = {{"GameLobby", "music_lobby"},   {"Zombieland", "music_zombieland"}, {"LuckyFarm", "music_luckyfarm"},
                 {"SevenSlots", "music_sevenslots"}, {"ZombielandLoading", ""},       {"Demo", ""}};
    for (const auto& row : table) EXPECT_EQ(CSSoundManager::MusicForScene(row.scene), row.music) << row.scene;
    // Checks the music entries themselves, so a loop added without its clip is noticed here and
    // not as silence in the game.
    for (const Sound& s : manager->sounds) {
        if (!s.music) continue;
        EXPECT_NE(engine::AudioClips::Find(s.name()), nullptr) << s.name() << " has a file";
    }
}

TEST_F(CSSoundManagerTest, MusicCrossFadesOnAChangeAndFollowsTheMusicSwitchAlone) {
    manager->PlayMusic("music_lobby");
    StepFor(CSSoundManager::kMusicFade);
    EXPECT_TRUE(Entry("music_lobby").isPlaying());
    EXPECT_FLOAT_EQ(manager->musicLevel("music_lobby"), 1.0f);
    // The level is a factor on the entry's own volume, so at level 1 the player is exactly as loud
    // as the entry says.
    EXPECT_FLOAT_EQ(Entry("music_lobby").source->volume(), Entry("music_lobby").volume);

    // Halfway through a change both play, one rising as the other falls; then the old one stops.
    manager->PlayMusic("music_luckyfarm");
    StepFor(CSSoundManager::kMusicFade / 2);
    EXPECT_TRUE(Entry("music_lobby").isPlaying());
    EXPECT_TRUE(Entry("music_luckyfarm").isPlaying());
    EXPECT_NEAR(manager->musicLevel("music_lobby"), 0.5f, 0.05f);
    EXPECT_NEAR(manager->musicLevel("music_luckyfarm"), 0.5f, 0.05f);
    // One frame more than the rest of the fade, so the old loop has surely reached zero and been
    // stopped.
    StepFor(CSSoundManager::kMusicFade / 2 + 0.1f);
    EXPECT_FALSE(Entry("music_lobby").isPlaying());
    EXPECT_FLOAT_EQ(manager->musicLevel("music_luckyfarm"), 1.0f);

    // The sound switch leaves the music alone; the music switch fades it out and back in.
    manager->set_sound(false);
    StepFor(0.5f);
    EXPECT_TRUE(Entry("music_luckyfarm").isPlaying());
    manager->set_music(false);
    StepFor(CSSoundManager::kMusicFade + 0.1f);
    EXPECT_FALSE(Entry("music_luckyfarm").isPlaying());
    EXPECT_FALSE(Saved().music);
    // A change of screen while it is off starts nothing, and the new screen's loop comes with the switch.
    manager->PlayMusic("music_zombieland");
    StepFor(0.5f);
    EXPECT_FALSE(Entry("music_zombieland").isPlaying());
    manager->set_music(true);
    StepFor(0.1f);
    // One frame is enough to start the loop, at a low level, and it is the one asked for last, not
    // the one that was fading when the music went off.
    EXPECT_TRUE(Entry("music_zombieland").isPlaying());
    EXPECT_FALSE(Entry("music_luckyfarm").isPlaying());

    // A frozen game (time scale 0, the settings open) keeps its music fading.
    manager->StopMusic();
    // At scale 0 game time does not advance, so a fade that counted it would never end and the
    // loop would still be playing.
    engine::Time::set_timeScale(0.0f);
    StepFor(CSSoundManager::kMusicFade + 0.1f);
    engine::Time::set_timeScale(1.0f);
    EXPECT_FALSE(Entry("music_zombieland").isPlaying());
}

TEST_F(CSSoundManagerTest, VolumeIsSavedWithoutTouchingTheListener) {
    // Unlike the value set next, so a manager that also changed the listener would be caught.
    // Applying the volume is left to the settings panel.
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
    // One move from the button and one for each change of the toggle, off as well as on.
    EXPECT_EQ(PlayedNames(), (Names{"move", "move", "move"}));
}
