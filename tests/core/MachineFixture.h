/*
 * Builds a complete slot machine in code, without a scene file, for tests of the spin cycle. SetUp
 * points saved data and sounds at a temporary folder; a test then calls Save to write the starting
 * record, and Build to load the theme's data, create and wire the components and run one frame.
 * Save resets the engine, so it has to come before Build. The resulting Machine is a set of plain
 * pointers into the engine's objects. Sounds and Count read the play log, which is emptied by each
 * reading.
 */
#pragma once
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/CSBottomPanel.h"
#include "core/CSFindMatchManager.h"
#include "core/CSMachineData.h"
#include "core/CSReel.h"
#include "core/CSExpandWild.h"
#include "core/CSFreeGamePanel.h"
#include "core/CSReelAutoSpin.h"
#include "core/CSReels.h"
#include "core/CSReelsAnimation.h"
#include "core/CSThemeReels.h"
#include "core/CSSpinRig.h"
#include "core/CSSymbol.h"
#include "economy/CSBankCoinPanel.h"
#include "economy/CSExperiencePanel.h"
#include "economy/CSGameManager.h"
#include "economy/CSGameSettings.h"
#include "economy/CSSoundManager.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestFiles.h"

namespace machine_test {

using test_support::TempFolder;
using test_support::WriteSilentWav;

// Picks the data that is loaded and the classes of the bet panel, the reel set and the free-game
// panel.
enum class Theme { Zombieland, LuckyFarm, SevenSlots };

// One machine as the spin cycle sees it: saved record, sound list, coin bank, experience bar,
// bet panel with its buttons and the reel set with its templates, laid out as in a scene.
struct Machine {
    // Held by value, while the members below are pointers to components that live on engine
    // objects; this struct neither owns nor deletes them.
    CSMachineData data;
    CSGameSettings* settings = nullptr;
    CSSoundManager* sounds = nullptr;
    CSBankCoinPanel* bank = nullptr;
    CSExperiencePanel* xp = nullptr;
    CSBottomPanel* panel = nullptr;
    CSReels* reels = nullptr;
    engine::Button* spinButton = nullptr;
    engine::Button* betUp = nullptr;
    engine::Button* betDown = nullptr;
    engine::Button* betMax = nullptr;
    // Null for LuckyFarm, whose panel is built without a gamble button; a test using that theme
    // must not touch it.
    engine::Button* gambleButton = nullptr;
    // With the play parts (Build(..., true)):
    CSReelsAnimation* presentation = nullptr;
    // Like the other play parts, null unless Build was called with play set.
    CSExpandWild* expandWild = nullptr;
    CSReelAutoSpin* autoSpin = nullptr;
    // Typed as the Zombieland panel, but it also holds the panel made for the other themes, so
    // members of a more derived class need a cast.
    CSZLFreeGamePanel* freePanel = nullptr;
    engine::Image* line = nullptr;
};

// Makes the reel set component of a machine.
using ReelsFactory = std::function<CSReels*(engine::Object*)>;

class MachineTest : public EngineTest {
protected:
    // The base set-up runs first. The data folder is redirected before a test can save anything,
    // so records written by Save and by the machine stay in the temporary folder.
    void SetUp() override {
        EngineTest::SetUp();
        engine::DataFolder::SetOverride(folder.path() / "data");
        const auto soundDir = folder.path() / "sounds";
        std::filesystem::create_directories(soundDir);
        // Each default sound gets a silent file under its clip name, so clips can be loaded and
        // playing them can be logged without the game's own audio.
        for (const Sound& s : CSSoundManager::DefaultSounds()) WriteSilentWav(soundDir / (s.clip + ".wav"));
        engine::AudioClips::SetFolder(soundDir);
        // Clips cached by an earlier test would come from that test's folder, so the cache is
        // emptied after the switch.
        engine::AudioClips::Clear();
        engine::AudioPlayLog::Clear();
    }
    void TearDown() override {
        // A rig is usually a local of the test body and is already destroyed here, so the
        // installed pointer must be dropped before anything could draw from it.
        CSSpinRig::Install(nullptr);
        // The base tear-down runs while the data folder is still redirected, so anything saved
        // during it lands in the temporary folder as well.
        EngineTest::TearDown();
        engine::AudioClips::Clear();
        engine::DataFolder::SetOverride({});
    }

    // Writes the saved record a machine starts from.
    void Save(float coins, std::int32_t savedStep = 1) {
        // Goes through a real settings component, so the record is written in the form the machine
        // later reads. The component is temporary: Build creates its own.
        engine::Object* o = engine::Object::Create("Settings");
        auto* s = o->AddComponent<CSGameSettings>();
        s->set_coins(coins);
        // The same step goes to all three themes, so a test need not say here which machine it
        // will build.
        s->set_zombielandBetStep(savedStep);
        s->set_luckyFarmBetStep(savedStep);
        s->set_classicSevenBetStep(savedStep);
        // Clears the engine so that the machine starts from the written record alone. Pointers
        // from a machine built earlier must not be used after this.
        engine::Engine::Reset();
    }

    static engine::Object* UI(const char* name, engine::Object* parent, engine::Vec2 size) {
        engine::Object* o = engine::CreateUIObject(name, parent);
        engine::RectTransform::Of(o)->set_sizeDelta(size);
        return o;
    }
    static engine::Button* AddButton(const char* name, engine::Object* parent) {
        engine::Object* o = UI(name, parent, {100.0f, 100.0f});
        o->AddComponent<engine::Image>();
        return o->AddComponent<engine::Button>();
    }

    // Builds the machine and runs its first frame. `minBet`/`maxStep` override the machine's
    // authored bet limits when given.
    // With `play` the reel set is the theme's and carries the win presentation, the expanding-wild
    // step, the auto-spin control, the "Line" overlay and a free-game panel; `factory` replaces
    // the reel set component.
    Machine Build(Theme theme = Theme::Zombieland, std::int32_t minBet = 0, std::int32_t maxStep = 0, bool play = false,
                  ReelsFactory factory = nullptr) {
        Machine m;
        // These names select the data under the assets folder, so they have to match the names
        // used there.
        const char* name = theme == Theme::Zombieland ? "Zombieland" : theme == Theme::LuckyFarm ? "LuckyFarm" : "SevenSlots";
        m.data = CSMachineData::Load(CSMachineData::PathFor(std::filesystem::path(SLOTS_SOURCE_DIR) / "assets", name));
        {
            // Components are added first and their fields filled in afterwards, so all the wiring
            // stays inside this scope. It closes before the first frame, when the machine has to
            // be complete.
            engine::BuildScope scope;
            engine::Object* managers = engine::Object::Create("Managers");
            m.settings = managers->AddComponent<CSGameSettings>();
            managers->AddComponent<CSFindMatchManager>();
            managers->AddComponent<CSGameManager>();
            engine::Object* soundObject = engine::Object::Create("Sounds");
            m.sounds = soundObject->AddComponent<CSSoundManager>();
            m.sounds->sounds = CSSoundManager::DefaultSounds();

            engine::Object* root = UI("Machine", nullptr, {1080.0f, 1920.0f});

            engine::Object* coinObject = UI("Coins", root, {400.0f, 80.0f});
            m.bank = coinObject->AddComponent<CSBankCoinPanel>();
            m.bank->text = coinObject->AddComponent<engine::Text>();

            engine::Object* xpObject = UI("XP", root, {400.0f, 40.0f});
            m.xp = xpObject->AddComponent<CSExperiencePanel>();
            engine::Object* bar = UI("Bar", xpObject, {400.0f, 40.0f});
            // The outer object serves as the progress area and its child as the bar; both start at
            // the same 400 x 40 size.
            m.xp->progress = engine::RectTransform::Of(xpObject);
            m.xp->bar = engine::RectTransform::Of(bar);
            m.xp->power = 100.0f;
            m.xp->increasePercent = 0.1f;

            engine::Object* panelObject = UI("BottomPanel", root, {1080.0f, 300.0f});
            // The panel is kept through its base class. Fields that belong to one theme are set
            // further down, by casts that succeed just for that theme.
            switch (theme) {
            case Theme::Zombieland: m.panel = panelObject->AddComponent<CSZLBottomPanel>(); break;
            case Theme::LuckyFarm: m.panel = panelObject->AddComponent<CSLFBottomPanel>(); break;
            case Theme::SevenSlots: m.panel = panelObject->AddComponent<CSCSBottomPanel>(); break;
            }
            m.spinButton = AddButton("Spin", panelObject);
            m.betDown = AddButton("BetDown", panelObject);
            m.betUp = AddButton("BetUp", panelObject);
            m.betMax = AddButton("MaxBet", panelObject);
            if (theme != Theme::LuckyFarm) {
                // Authored unusable: it comes to life with a held win.
                m.gambleButton = AddButton(CSBottomPanel::kGambleButtonTag, panelObject);
                m.gambleButton->set_interactable(false);
            }
            m.panel->coins = m.bank;
            m.panel->xp = m.xp;
            m.panel->spinButton = m.spinButton;
            m.panel->betDownButton = m.betDown;
            m.panel->betUpButton = m.betUp;
            m.panel->betMaxButton = m.betMax;
            m.panel->betLabel = UI("Bet", panelObject, {200.0f, 80.0f})->AddComponent<engine::Text>();
            m.panel->winLabel = UI("Win", panelObject, {200.0f, 80.0f})->AddComponent<engine::Text>();
            // Zero or less means not given, so the theme's own limit applies. Build(theme, 100, 5)
            // gives a minimum bet of 100, and with the saved step of 1 the total bet is 100 as
            // well.
            m.panel->minBet = minBet > 0 ? minBet : m.data.minBet;
            m.panel->maxStep = maxStep > 0 ? maxStep : m.data.maxStep;
            // The two classes name their gamble field differently, hence two casts. For LuckyFarm
            // both fail and nothing is assigned.
            if (auto* zl = dynamic_cast<CSZLBottomPanel*>(m.panel)) zl->gambleButton = m.gambleButton;
            if (auto* cs = dynamic_cast<CSCSBottomPanel*>(m.panel)) cs->gamble = m.gambleButton;

            engine::Object* reelsObject = UI("Reels", root, {1000.0f, 600.0f});
            // A factory takes precedence over the theme's class. It replaces just this component:
            // with play set, the parts below are still added to the same object.
            if (factory) {
                m.reels = factory(reelsObject);
            } else if (!play) {
                m.reels = reelsObject->AddComponent<CSReels>();
            } else {
                switch (theme) {
                case Theme::Zombieland: m.reels = reelsObject->AddComponent<CSZLReel>(); break;
                case Theme::LuckyFarm: m.reels = reelsObject->AddComponent<CSLFReels>(); break;
                case Theme::SevenSlots: m.reels = reelsObject->AddComponent<CSCSReels>(); break;
                }
            }
            if (play) {
                engine::Object* lineObject = UI("Line", reelsObject, {1000.0f, 600.0f});
                m.line = lineObject->AddComponent<engine::Image>();
                // Fully transparent from the start, so the overlay covers nothing until something
                // raises its alpha.
                m.line->set_color(engine::Color::white().WithAlpha(0.0f));
                m.presentation = reelsObject->AddComponent<CSReelsAnimation>();
                m.expandWild = reelsObject->AddComponent<CSExpandWild>();
                m.autoSpin = reelsObject->AddComponent<CSReelAutoSpin>();
                m.autoSpin->normalSprite = "stop.svg";
                engine::Object* freeObject = UI("FreeGame", root, {600.0f, 200.0f});
                // Zombieland has its own panel; LuckyFarm and SevenSlots share the other class
                // here.
                m.freePanel = theme == Theme::Zombieland ? freeObject->AddComponent<CSZLFreeGamePanel>()
                                                         : freeObject->AddComponent<CSCSFreeGamePanel>();
                m.freePanel->winLabel = UI("Win", freeObject, {200.0f, 80.0f})->AddComponent<engine::Text>();
                // The bet label is created just for a panel that has a place for it, and stays
                // absent otherwise.
                if (auto* lf = dynamic_cast<CSLFFreeGamePanel*>(m.freePanel))
                    lf->totalBetLabel = UI("Bet", freeObject, {200.0f, 80.0f})->AddComponent<engine::Text>();
                m.reels->freeGamePanel = m.freePanel;
            }
            m.reels->lines = m.data.lines;
            m.reels->basePanel = m.panel;
            // The panel was made before the reel set existed, so its link back to the reels can be
            // filled in no earlier than here.
            if (auto* zl = dynamic_cast<CSZLBottomPanel*>(m.panel)) zl->reels = m.reels;
            if (auto* cs = dynamic_cast<CSCSBottomPanel*>(m.panel)) cs->reels = m.reels;

            // Templates wait under an inactive object; copies made from them come to life.
            engine::Object* templates = engine::Object::Create("Templates", reelsObject);
            // Switched off before the templates are added, so that the templates themselves do not
            // start running as tiles and reels.
            templates->SetActive(false);
            // The template's 256 x 256 is not the size on screen: the set's 1000 x 600 divided by
            // five columns and three rows gives tiles of 200 x 200.
            engine::Object* tile = UI("Symbol", templates, {256.0f, 256.0f});
            tile->AddComponent<engine::Image>();
            auto* symbol = tile->AddComponent<CSSymbol>();
            symbol->data = m.data.data;
            symbol->wildExpand = m.data.wildExpand;
            symbol->wildExpandStay = m.data.wildExpandStay;
            if (play) {
                // A one-burst effect for the names the symbol data gives.
                const engine::Prefab effect([](engine::Object* parent) {
                    engine::Object* o = engine::Object::Create("Effect", parent);
                    auto* fx = o->AddComponent<engine::ParticleEffect>();
                    fx->bursts = {{0.0f, 3}};
                    // With no steady emission the effect consists of the three particles released
                    // at time 0, and it removes itself once it has stopped.
                    fx->emissionRate = 0.0f;
                    fx->stopAction = engine::ParticleEffect::StopAction::Destroy;
                    return o;
                });
                symbol->particleTemplates = {{"win_sparkle", effect}, {"win_frame", effect}};
            }
            symbol->percents = m.data.percents;
            // Tall enough for four tiles of 200: the three visible rows and one more above them.
            engine::Object* reelObject = UI("Reel", templates, {200.0f, 800.0f});
            auto* reel = reelObject->AddComponent<CSReel>();
            // The templates form a chain: the reel set copies the reel, and the reel refers to the
            // tile, so both links are needed before the first frame.
            reel->symbol = symbol;
            reel->symbolEnabled = m.data.symbolEnabled;
            m.reels->reel = reel;
        }
        // Run after the scope has closed, because the reels and their tiles come into being on
        // this frame. It also leaves the clock one frame on, which tests that compare times must
        // allow for.
        engine::Engine::step(1.0f / 60.0f);
        return m;
    }

    // Names of the sounds played since the last call.
    static std::vector<engine::PlayedSound> Sounds() { return engine::AudioPlayLog::Take(); }
    // Counts exact name matches in a list already taken. Since taking the log empties it, a test
    // that counts two names has to keep the list and pass it twice.
    static int Count(const std::vector<engine::PlayedSound>& played, const std::string& name) {
        return static_cast<int>(std::count_if(played.begin(), played.end(),
                                              [&](const engine::PlayedSound& s) { return s.name == name; }));
    }

    // A member of the fixture, so it outlives TearDown and its paths remain valid there.
    TempFolder folder;
};

}  // namespace machine_test
