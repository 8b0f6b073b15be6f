/*
 * Builds a small gamble scene in code and gives tests the steps to play it. A test calls Build
 * first, queues known deals with RigDeal, opens the window with OpenWith and then picks cards with
 * Tap or PickAndSettle. The held win goes from the bet panel through its gamble button to the
 * gamble window, which makes each deal from a template; the payout alert is wired to the same coin
 * bank and bet panel. Deals are forced through a rig that is installed for the length of the test,
 * and sounds and saved data live in a temporary folder of the test's own.
 */
#pragma once
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/CSBottomPanel.h"
#include "economy/CSBankCoinPanel.h"
#include "economy/CSGameSettings.h"
#include "economy/CSSoundManager.h"
#include "minigames/CSCard.h"
#include "minigames/CSCardData.h"
#include "minigames/CSGamble.h"
#include "minigames/CSGambleAlert.h"
#include "minigames/CSGambleContent.h"
#include "minigames/CSGambleRig.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/UI.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestFiles.h"

namespace gamble_test {

constexpr float kFrame = 1.0f / 60.0f;
constexpr engine::Vec2 kCardSize{170.0f, 238.0f};
constexpr float kSpace = 16.0f;

inline CSCardValue Card(CSSuit suit, CSRank rank) { return {suit, rank}; }

// The gamble window over a Zombieland bet panel, laid out as in the machine scene but with only
// the parts the gamble touches: saved record, sounds, coin bank, bet panel with its gamble
// button, the window with its deal and card templates, and the payout alert.
class GambleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Parameterised tests have slashes in their names, which would otherwise turn into nested
        // folders. The process id in the path keeps test processes running side by side apart.
        std::replace(name.begin(), name.end(), '/', '_');
        folder_ = std::filesystem::temp_directory_path() / ("slots-gamble-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "sounds");
        engine::DataFolder::SetOverride(folder_ / "data");
        // Every default sound gets a silent file, so each clip can be found by its name.
        for (const Sound& s : CSSoundManager::DefaultSounds()) test_support::WriteSilentWav(folder_ / "sounds" / (s.clip + ".wav"));
        engine::AudioClips::SetFolder(folder_ / "sounds");
        // Clips and play log are shared between tests, so both are emptied; Played then counts
        // only what this test has played.
        engine::AudioClips::Clear();
        engine::AudioPlayLog::Clear();
        CSGambleRig::Install(&rig);
    }
    void TearDown() override {
        CSGambleRig::Install(nullptr);
        EngineTest::TearDown();
        engine::AudioClips::Clear();
        engine::AudioClips::SetFolder({});
        engine::DataFolder::SetOverride({});
        // The folder goes last, after the engine and the clips have let go of it. With an error
        // code, a failed removal does not throw out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    static engine::Object* UI(const char* name, engine::Object* parent, engine::Vec2 size, engine::Vec2 at = {}) {
        engine::Object* o = engine::CreateUIObject(name, parent);
        engine::RectTransform::Of(o)->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, at, size);
        return o;
    }
    static engine::Button* AddButton(const char* name, engine::Object* parent, engine::Vec2 at = {}) {
        engine::Object* o = UI(name, parent, {200.0f, 100.0f}, at);
        o->AddComponent<engine::Image>();
        return o->AddComponent<engine::Button>();
    }

    // Builds everything with `coins` in the bank and runs the first frame.
    void Build(float coins = 1000.0f) {
        {
            // Components and the references between them are set up inside this scope, and the
            // first frame runs after it.
            engine::BuildScope scope;
            engine::Object* managers = engine::Object::Create("Managers");
            settings = managers->AddComponent<CSGameSettings>();
            sounds = engine::Object::Create("Sounds")->AddComponent<CSSoundManager>();
            sounds->sounds = CSSoundManager::DefaultSounds();

            engine::Object* canvas = engine::CreateUIObject("Canvas", nullptr);
            canvas->AddComponent<engine::Canvas>();
            engine::Object* coinObject = UI("Coins", canvas, {400.0f, 80.0f}, {0.0f, 900.0f});
            bank = coinObject->AddComponent<CSBankCoinPanel>();
            bank->text = coinObject->AddComponent<engine::Text>();

            engine::Object* panelObject = UI("BottomPanel", canvas, {1080.0f, 300.0f}, {0.0f, -800.0f});
            panel = panelObject->AddComponent<CSZLBottomPanel>();
            panel->coins = bank;
            panel->spinButton = AddButton("Spin", panelObject, {300.0f, 0.0f});
            panel->winLabel = UI("Win", panelObject, {200.0f, 80.0f})->AddComponent<engine::Text>();
            panel->minBet = 20;
            panel->maxStep = 5;
            gambleButton = AddButton(CSBottomPanel::kGambleButtonTag, panelObject, {-300.0f, 0.0f});
            // Starts disabled, so the press in OpenWith can succeed only if holding a win has
            // enabled the button.
            gambleButton->set_interactable(false);
            panel->gambleButton = gambleButton;
            // The handler holds a Ref and tests it, so a press after the panel is gone does
            // nothing instead of using a dead pointer.
            const engine::Ref<CSZLBottomPanel> p(panel);
            gambleButton->onClick.Subscribe([p] {
                if (p) p->OnGameble();
            });

            engine::Object* root = UI("Gamble", canvas, {1080.0f, 1920.0f});
            background = UI("Background", root, {1080.0f, 1920.0f})->AddComponent<engine::Image>();
            background->set_color(engine::Color::black().WithAlpha(0.0f));
            background->raycastTarget = false;
            engine::Object* window = UI("Window", root, {1040.0f, 900.0f});
            // The window starts closed: scaled to nothing, its group taking no input, and the
            // background transparent. Opening has to undo all of this.
            window->set_localScale(engine::Vec2::zero());
            auto* group = window->AddComponent<engine::CanvasGroup>();
            group->interactable = false;
            group->blocksRaycasts = false;
            UI("Panel", window, {1040.0f, 900.0f})->AddComponent<engine::Image>();
            engine::Object* cards = UI("Cards", window, {1000.0f, 300.0f}, {0.0f, -60.0f});
            engine::Button* collect = AddButton("Collect", window, {0.0f, -330.0f});
            collect->set_interactable(false);

            gamble = window->AddComponent<CSZLGamble>();
            gamble->cardParent = cards;
            // Runs again for each deal, so every deal starts with new cards and locked input.
            // Neither this lambda nor the one inside it captures anything, so they stay valid
            // after Build returns.
            gamble->contentPrefab = engine::Prefab([](engine::Object* parent) {
                engine::Object* o = engine::CreateUIObject("Content", parent);
                engine::RectTransform::Of(o)->Stretch();
                auto* g = o->AddComponent<engine::CanvasGroup>();
                g->interactable = false;
                g->blocksRaycasts = false;
                auto* deal = o->AddComponent<CSZLGambleContent>();
                deal->space = kSpace;
                deal->cardPrefab = engine::Prefab([](engine::Object* dealObject) {
                    engine::Object* card = UI("Card", dealObject, kCardSize);
                    card->AddComponent<engine::Image>()->set_sprite(CSCardList2D::Back());
                    card->AddComponent<engine::Button>()->transition = engine::Selectable::Transition::None;
                    // Each card carries the whole deck and shows the back, so any of the four can
                    // be dealt any value.
                    card->AddComponent<CSCard>()->cardDatas = CSCardList2D::Deck();
                    return card;
                });
                return o;
            });
            gamble->background = background;
            gamble->canvas = group;
            gamble->betText = UI("Bet", window, {300.0f, 80.0f})->AddComponent<engine::Text>();
            gamble->collectButton = collect;
            gamble->bottomPanel = panel;
            root->AddComponent<CSGambleBackdrop>()->gamble = gamble;

            engine::Object* alertObject = UI("GambleAlert", canvas, {1080.0f, 1920.0f});
            auto* alertGroup = alertObject->AddComponent<engine::CanvasGroup>();
            alertGroup->set_alpha(0.0f);
            alertGroup->interactable = false;
            alertGroup->blocksRaycasts = false;
            alert = alertObject->AddComponent<CSZLGambleAlert>();
            alert->canvas = alertGroup;
            alert->rewardLabel = UI("Reward", alertObject, {600.0f, 100.0f})->AddComponent<engine::RichText>();
            alertCollect = AddButton("Collect", alertObject);
            const engine::Ref<CSZLGambleAlert> a(alert);
            alertCollect->onClick.Subscribe([a] {
                if (a) a->OnCollect();
            });
            alert->coinPanel = bank;
            alert->hudPanel = panel;
            gamble->alert = alert;
            // Gamble, alert and panel refer to one another, so the last links are made once all
            // three exist.
            panel->gamble = gamble;
        }
        engine::Engine::step(kFrame);
        // Set after the first frame, when the components have started, so the test's amount is the
        // one that stays.
        bank->set_bank(coins);
    }

    static void Run(float seconds) { engine::Engine::run_for(seconds); }

    // Holds a win on the panel and opens the gamble through the panel's gamble button; returns
    // once the window is up and the first deal's cards have landed.
    void OpenWith(float win) {
        panel->set_win(win);
        // A failed press leaves only this helper; the calling test runs on unless it checks for a
        // fatal failure.
        ASSERT_TRUE(gambleButton->Press());
        // 0.6 s for the window, 1.56 s for the cards to land and 0.05 s of slack, 2.21 s in all.
        Run(0.6f + 1.56f + 0.05f);
    }

    CSZLGambleContent* Deal() const { return gamble->content(); }
    // Gives null while there is no deal, so it may be called before the window is open.
    CSCard* CardOf(int idx) const { return Deal() ? Deal()->CardAt(idx) : nullptr; }

    // Queues the next deal: the dealer card and the four face-down cards.
    void RigDeal(CSCardValue dealer, std::array<CSCardValue, 4> cards) { rig.Push({dealer, cards}); }
    // A deal whose card 1 beats a Seven and whose card 2 does not.
    void RigSevenDeal() {
        // The first of the four is card 1, the Eight, which wins. Card 2 is a Seven like the
        // dealer's, so the losing case here is a tie and not a lower card.
        RigDeal(Card(CSSuit::Club, CSRank::Seven), {Card(CSSuit::Heart, CSRank::Eight), Card(CSSuit::Spade, CSRank::Seven),
                                                    Card(CSSuit::Diamond, CSRank::Two), Card(CSSuit::Club, CSRank::Ace)});
    }

    // Taps card idx of the current deal: its button fires when it is usable (its own state and
    // the deal's and the window's canvas groups). Returns whether it fired.
    bool Tap(int idx) {
        CSCard* card = CardOf(idx);
        EXPECT_NE(card, nullptr) << "no card " << idx;
        // The check above reports a missing card but does not stop, so the pointers are tested
        // again before the press.
        return card && card->_botton && card->_botton->Press();
    }

    // Picks card idx and waits for the deal's result (2.2 s) and, after a win, the next deal.
    void PickAndSettle(int idx) {
        EXPECT_TRUE(Tap(idx));
        // 3.96 s in all. After a loss there is no next deal, and the longer wait simply passes.
        Run(2.2f + 1.56f + 0.2f);
    }

    int Played(const std::string& name) const {
        int n = 0;
        // Peek leaves the log as it is, so counts can be taken repeatedly during a test.
        for (const auto& s : engine::AudioPlayLog::Peek())
            if (s.name == name) ++n;
        return n;
    }

    CSGambleRig rig;
    // These pointers do not own their objects and are null until Build fills them in.
    CSGameSettings* settings = nullptr;
    CSSoundManager* sounds = nullptr;
    CSBankCoinPanel* bank = nullptr;
    CSZLBottomPanel* panel = nullptr;
    engine::Button* gambleButton = nullptr;
    engine::Image* background = nullptr;
    CSZLGamble* gamble = nullptr;
    CSZLGambleAlert* alert = nullptr;
    engine::Button* alertCollect = nullptr;

private:
    std::filesystem::path folder_;
};

}  // namespace gamble_test
