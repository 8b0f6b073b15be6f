// The windows that hold the game still: one shared freeze, keys, and the settings they save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EconomySceneSupport.h"
#include "economy/CSGameFreeze.h"
#include "economy/CSSettingsPanel.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/ui/UI.h"

namespace {

using engine::Engine;
using engine::Time;

constexpr float kFrame = 1.0f / 60.0f;

// Gives each test a sound manager and an empty canvas to build windows on. Windows are made by the
// tests themselves, so a test decides how many can hold the freeze.
class PanelWindowTest : public econ_test::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        sounds = CreateSoundManager();
        canvas = engine::CreateUIObject("Canvas", nullptr);
        canvas->AddComponent<engine::Canvas>();
        // Gives the manager and the canvas a first frame before a test adds windows.
        Engine::step(kFrame);
    }

    // A settings window as the scenes lay it out: backdrop and group on the window, a board
    // with the two switches and the volume slider.
    CSSettingsPanel* Window(const char* name) {
        engine::BuildScope scope;
        engine::Object* o = engine::CreateUIObject(name, canvas);
        o->AddComponent<engine::Image>()->set_color(engine::Color::black().WithAlpha(0.0f));
        o->AddComponent<engine::CanvasGroup>();
        engine::Object* board = engine::CreateUIObject("Board", o);
        board->AddComponent<engine::CanvasGroup>();
        for (const char* path : {"Content/Effects/Sound/Toggle", "Content/Effects/Music/Toggle"}) {
            engine::Object* at = board;
            std::string rest = path;
            // Walks the path one part at a time and creates only what is not there yet. The second
            // path therefore finds Content and Effects from the first and adds just Music and its
            // Toggle.
            while (!rest.empty()) {
                const auto cut = rest.find('/');
                const std::string part = rest.substr(0, cut);
                engine::Object* next = at->Find(part);
                at = next ? next : engine::CreateUIObject(part, at);
                // With no slash left, part was the whole rest, and clearing it ends the loop.
                rest = cut == std::string::npos ? "" : rest.substr(cut + 1);
            }
            at->AddComponent<engine::Toggle>();
        }
        // Content exists only because the loop above made it, so the slider has to come after the
        // switches.
        engine::Object* volume = engine::CreateUIObject("Volume", board->Find("Content"));
        engine::CreateUIObject("Slider", volume)->AddComponent<engine::Slider>();
        auto* w = o->AddComponent<CSSettingsPanel>();
        // Has to be set before Appear, since the panel finds its switches and slider under the
        // board.
        w->board = board;
        return w;
    }

    bool ReelSoundPlaying() {
        // The callback runs only for a known sound, so an unknown name would read as not playing.
        bool playing = false;
        sounds->ClipForName("reel_spin", [&](Sound& s) { playing = s.isPlaying(); });
        return playing;
    }

    // Real seconds, whatever the time scale.
    static void Run(float seconds) { Engine::run_for(seconds); }

    CSSoundManager* sounds = nullptr;
    engine::Object* canvas = nullptr;
};

TEST_F(PanelWindowTest, OneFreezeHeldWhileAnyWindowIsOpen) {
    CSSettingsPanel* first = Window("First");
    CSSettingsPanel* second = Window("Second");
    // The reel sound serves as a witness: it must fall silent with the freeze and come back when
    // the last share is gone.
    sounds->Play("reel_spin");

    first->Appear();
    second->Appear();
    first->Appear();  // again: still one share
    EXPECT_EQ(CSGameFreeze::count(), 2u);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FALSE(ReelSoundPlaying());
    // The windows move on real time while the game stands still.
    const float gameTime = Time::time();
    // Half a real second is enough for the opening to finish, although game time does not move at
    // all.
    Run(0.5f);
    EXPECT_EQ(Time::time(), gameTime);
    EXPECT_FLOAT_EQ(first->board->localScale().x, 1.0f);

    // Closing one leaves the game frozen under the other.
    first->OnClose();
    // The fade takes more than 0.3 s and at most 0.5 s. The window stays active until it ends,
    // which is why the check is made on both sides.
    Run(0.3f);
    EXPECT_TRUE(first->active()) << "frozen until the backdrop has faded";
    Run(0.2f);
    EXPECT_FALSE(first->active());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FALSE(ReelSoundPlaying());

    // The other is destroyed while open: its share goes with it.
    engine::Destroy(second->gameObject());
    Engine::step(kFrame);
    EXPECT_EQ(CSGameFreeze::count(), 0u);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(ReelSoundPlaying());
}

TEST_F(PanelWindowTest, OpenWindowTakesEveryKeyAndEscapeClosesIt) {
    CSSettingsPanel* w = Window("Settings");
    // Key returns whether something took the key, so false means that the game is free to use it.
    EXPECT_FALSE(engine::UIInput::Key("space")) << "a closed window lets keys through";
    w->Appear();
    Run(0.5f);
    EXPECT_TRUE(engine::UIInput::Key("space"));
    EXPECT_TRUE(w->active());
    // Escape counts as taken as well, so the key that closes the window does not also reach the
    // game.
    EXPECT_TRUE(engine::UIInput::Key("escape"));
    Run(0.5f);
    EXPECT_FALSE(w->active());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(engine::UIInput::Key("space"));
}

TEST_F(PanelWindowTest, ControlsShowAndSaveTheSwitchesAndTheVolume) {
    // Stored before the window appears, because that is when the controls take their values. One
    // switch is on and the other off, so mixing them up would show.
    settings->set_sound(true);
    settings->set_music(false);
    settings->set_volume(0.8f);
    CSSettingsPanel* w = Window("Settings");
    w->Appear();
    auto* board = w->board.get();
    auto* sound = board->Find("Content/Effects/Sound/Toggle")->GetComponent<engine::Toggle>();
    auto* music = board->Find("Content/Effects/Music/Toggle")->GetComponent<engine::Toggle>();
    auto* slider = board->Find("Content/Volume/Slider")->GetComponent<engine::Slider>();
    EXPECT_TRUE(sound->isOn());
    EXPECT_FALSE(music->isOn());
    EXPECT_FLOAT_EQ(slider->value(), 0.8f);

    // The panel must do both: change the listener at once and save the value. The sound manager's
    // own set_volume only saves.
    w->OnVolume(0.3f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.3f);
    EXPECT_FLOAT_EQ(Saved().volume, 0.3f);
    // Both switches are turned to the opposite of what was stored, so the old record cannot
    // satisfy the checks.
    w->OnSound(false);
    w->OnMusic(true);
    EXPECT_FALSE(Saved().sound);
    EXPECT_TRUE(Saved().music);
}

TEST_F(PanelWindowTest, SmallPanelOpensToInputOnlyWhileShownAndOpensTheFullOne) {
    CSSettingsPanel* full = Window("Settings");
    engine::Object* o = engine::CreateUIObject("Small", canvas);
    auto* group = o->AddComponent<engine::CanvasGroup>();
    auto* small = o->AddComponent<CSSettingsPanelSmall>();
    small->settings = full;
    // Starts scaled to nothing, as a hidden panel does. The next frame must then find its group
    // closed to input.
    o->set_localScale(engine::Vec2::zero());
    Engine::step(kFrame);
    EXPECT_FALSE(group->interactable);

    small->set_show(true);
    // Input opens as soon as the panel is shown, without waiting for the scaling.
    EXPECT_TRUE(group->interactable && group->blocksRaycasts);
    small->OnSettings();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Run(0.3f);  // scales in on real time though the game is frozen
    EXPECT_FLOAT_EQ(o->localScale().x, 1.0f);
    small->set_show(false);
    // Input closes at once too, while the panel is still at full size, so a panel on its way out
    // takes no clicks.
    EXPECT_FALSE(group->interactable || group->blocksRaycasts);
    Run(0.3f);
    EXPECT_FLOAT_EQ(o->localScale().x, 0.0f);
}

TEST_F(PanelWindowTest, MailLinkEncodesSpacesAsPercentTwenty) {
    std::vector<std::string> opened;
    // Records the address instead of starting a mail program. The lambda refers to the local
    // vector, so the opener must be removed before the test ends.
    engine::Application::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    CSSettingsPanelSmall::SendEmail("help@example.com", "Hello there", "a+b c&d");
    engine::Application::SetUrlOpener(nullptr);
    // A raw & in the body would start a new field and a raw + may be read as a space, so they
    // become %26 and %2B.
    EXPECT_EQ(opened, std::vector<std::string>{"mailto:help@example.com?subject=Hello%20there&body=a%2Bb%20c%26d"});
}

}  // namespace
