/*
 * Checks how the coin panel keeps the bank, the saved record and the label in step. A credit
 * reaches the bank and the record at once, while the label either follows immediately or counts up
 * over time. Tests create a panel with a counting subscriber, change the balance, then step the
 * engine by chosen times and compare the label's text at points along the count. The starting
 * balance is 2500 throughout, and animated counts are linear, so the expected texts can be worked
 * out by hand.
 */
#include "economy/CSBankCoinPanel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "EconomySceneSupport.h"
#include "economy/CSNumberCulture.h"
#include "platform/engine/Engine.h"
#include "platform/ui/ParticleEffect.h"

namespace {

// Adds a panel, its label and a notification counter to the economy fixture, which supplies the
// settings, the saved record and the names of sounds played.
class CSBankCoinPanelTest : public econ_test::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        // Fixes the number format before a panel is made; the expected texts, such as 2500.00,
        // depend on the decimal point.
        CSNumberCulture::SetCurrent(CSNumberCulture::EnUS());
        CreateSoundManager();
    }

    // The scope lasts until the return, so the label, the format and the subscription are in place
    // before the panel starts. Starting does not notify, so the counter is still 0 for a first
    // panel.
    CSBankCoinPanel* CreatePanel(bool formatText = false) {
        engine::BuildScope scope;
        auto* root = engine::CreateUIObject("CoinPanel", nullptr);
        auto* panel = root->AddComponent<CSBankCoinPanel>();
        label = engine::CreateUIObject("Label", root)->AddComponent<engine::Text>();
        panel->text = label;
        panel->formatText = formatText;
        panel->bankValueChanged.Subscribe(this, [this](CSBankCoinPanel*) { ++notifications; });
        return panel;
    }

    // Reads the label of the panel created last; an earlier panel's label is no longer reachable
    // through here.
    std::string Shown() const { return label->text(); }

    engine::Text* label = nullptr;
    int notifications = 0;
};

}  // namespace

TEST_F(CSBankCoinPanelTest, StartsFromTheSavedCoinsInEitherFormat) {
    const struct {
        bool formatText;
        const char* shown;
    } cases[] = {{false, "2500.00"}, {true, "$2.50K"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        CSBankCoinPanel* panel = CreatePanel(c.formatText);
        EXPECT_EQ(panel->bank(), 2500.0f);
        EXPECT_EQ(Shown(), c.shown);
    }
}

TEST_F(CSBankCoinPanelTest, ImmediateCreditsShowAtOnceSaveAndNotifyOnceSilently) {
    // Three ways to go from 2500 to 3000 without a count-up; they must agree in label, record,
    // notification and silence.
    const struct {
        const char* what;
        std::function<void(CSBankCoinPanel&)> credit;
    } cases[] = {
        {"Add without animation", [](CSBankCoinPanel& p) { p.Add(500.0f, false); }},
        {"bank property", [](CSBankCoinPanel& p) { p.set_bank(3000.0f); }},
        // The purchase manager has credited the record already; the panel follows it.
        {"completed purchase",
         [this](CSBankCoinPanel& p) {
             // Writes the field and saves directly, so the panel learns of the new balance from
             // the purchase call alone.
             settings->data.coins = 3000.0f;
             settings->Save();
             p.HandleSuccessPurchase(nullptr, nullptr);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before left 3000 in the record, so the start is restored before the new panel
        // reads it.
        settings->set_coins(2500.0f);
        CSBankCoinPanel* panel = CreatePanel();
        notifications = 0;
        engine::AudioPlayLog::Clear();

        c.credit(*panel);

        EXPECT_EQ(panel->bank(), 3000.0f);
        EXPECT_EQ(Shown(), "3000.00");
        EXPECT_EQ(Saved().coins, 3000.0f);
        EXPECT_EQ(notifications, 1);
        EXPECT_TRUE(PlayedNames().empty());
        engine::Destroy(panel->gameObject());
        // A step of no length lets the destruction take effect without moving the clock, so the
        // old panel is gone before the next case.
        engine::Engine::step(0.0f);
    }
}

TEST_F(CSBankCoinPanelTest, AnimatedAddCreditsAtOnceAndCountsTheLabelUpOverOneSecond) {
    CSBankCoinPanel* panel = CreatePanel();
    // Animation is the default when the second argument is left out.
    panel->Add(500.0f);

    EXPECT_EQ(PlayedNames(), std::vector<std::string>{"slot_coins"});
    EXPECT_EQ(panel->bank(), 3000.0f);
    EXPECT_EQ(Saved().coins, 3000.0f);
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(Shown(), "2500.00") << "the label lags behind";

    const struct {
        float step;
        const char* shown;
    } frames[] = {{0.25f, "2625.00"}, {0.25f, "2750.00"}, {0.25f, "2875.00"}, {0.25f, "3000.00"}, {0.5f, "3000.00"}};
    // 500 coins over one second is 125 per quarter. The last step goes half a second past the end
    // and must leave the label at 3000.
    for (const auto& f : frames) {
        engine::Engine::step(f.step);
        EXPECT_EQ(Shown(), f.shown);
    }
    // The credit notifies once; the frames of the count-up change just the label.
    EXPECT_EQ(notifications, 1);
}

TEST_F(CSBankCoinPanelTest, SilentWhenTheSoundSwitchIsOff) {
    settings->set_sound(false);
    CSBankCoinPanel* panel = CreatePanel();
    panel->Add(500.0f);
    EXPECT_TRUE(PlayedNames().empty());
    // The switch silences the sound and nothing else: the coins are still credited and saved.
    EXPECT_EQ(Saved().coins, 3000.0f);
}

TEST_F(CSBankCoinPanelTest, CoinEffectFliesToTheIconAndSetsTheCountUpLength) {
    CSBankCoinPanel* panel = CreatePanel();
    int spawned = 0;
    panel->particle = engine::Prefab([&spawned](engine::Object* parent) {
        ++spawned;
        auto* effect = engine::Object::Create("CoinBurst", parent);
        // This length replaces the usual one-second count-up, as the label checks below show.
        effect->AddComponent<engine::ParticleEffect>()->duration = 2.0f;
        return effect;
    });
    auto* icon = engine::CreateUIObject("CoinIcon", panel->gameObject());
    icon->set_position({0.0f, 500.0f});
    panel->coinIcon = engine::RectTransform::Of(icon);
    auto* from = engine::CreateUIObject("BetLabel", nullptr);
    from->set_position({100.0f, 0.0f});

    // Flight and count-up run on different clocks: the effect takes 1.8 s from (100, 0) to (0,
    // 500), the label 2 s from 2500 to 2600. The record has the full amount at once.
    panel->Add(100.0f, engine::RectTransform::Of(from));
    ASSERT_EQ(spawned, 1);
    engine::Object* effect = engine::FindObject("CoinBurst");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(Saved().coins, 2600.0f);

    engine::Engine::step(0.9f);
    EXPECT_NEAR(effect->position().x, 50.0f, 0.01f) << "halfway after 0.9 of 1.8 s";
    EXPECT_NEAR(effect->position().y, 250.0f, 0.01f);
    // Now 1.0 s in, which is half of the count but already past the middle of the flight.
    engine::Engine::step(0.1f);
    EXPECT_EQ(Shown(), "2550.00") << "the count-up lasts the effect's 2 s";
    // At 1.8 s the effect has arrived while the label still has 0.2 s to go.
    engine::Engine::step(0.8f);
    EXPECT_NEAR(effect->position().x, 0.0f, 0.01f);
    EXPECT_NEAR(effect->position().y, 500.0f, 0.01f);
    engine::Engine::step(0.2f);
    EXPECT_EQ(Shown(), "2600.00");
}

TEST_F(CSBankCoinPanelTest, DestroyingThePanelStopsItsCountUp) {
    CSBankCoinPanel* panel = CreatePanel();
    panel->Add(500.0f);
    engine::Engine::step(0.5f);
    ASSERT_EQ(Shown(), "2750.00");
    // Destroys just the component. The label is on its own object and survives, so its text can
    // still be read afterwards.
    engine::Destroy(panel);
    engine::Engine::step(0.0f);
    // Would have completed the count to 3000 had it still been running.
    engine::Engine::step(0.5f);
    EXPECT_EQ(Shown(), "2750.00");
}

// A change of the balance while a count-up runs: the label never ends on the older balance.
TEST_F(CSBankCoinPanelTest, AChangeDuringACountUpRetargetsItAndTheLabelRestsOnTheBank) {
    const struct {
        const char* what;
        std::function<void(CSBankCoinPanel&)> change;
        const char* rest;
        // Shown 0.25 s after the change (the count-up goes on towards the new balance).
        const char* after;
    } cases[] = {
        // 2750 shown at the change; 0.5 s of the count left to reach 2990.
        {"a bet charged", [](CSBankCoinPanel& p) { p.Add(-10.0f, false); }, "2990.00", "2870.00"},
        {"the bank set", [](CSBankCoinPanel& p) { p.set_bank(1000.0f); }, "1000.00", "1875.00"},
        // A second count-up starts from what the label shows, over its own second.
        {"a second count-up", [](CSBankCoinPanel& p) { p.Add(250.0f); }, "3250.00", "2875.00"},
        {"a purchase", [this](CSBankCoinPanel& p) {
             settings->data.coins = 9000.0f;
             settings->Save();
             p.HandleSuccessPurchase(nullptr, nullptr);
         }, "9000.00", "9000.00"},
    };
    // Each case changes the balance halfway through a count from 2500 to 3000. A bet of 10
    // retargets it to 2990 with 0.5 s left, so after 0.25 s the label is midway between 2750 and
    // 2990, at 2870. A new animated credit has a full second instead: a quarter of the way from
    // 2750 to 3250 is 2875. A purchase jumps straight to its balance.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        settings->set_coins(2500.0f);
        CSBankCoinPanel* panel = CreatePanel();
        panel->Add(500.0f);
        engine::Engine::step(0.5f);
        ASSERT_EQ(Shown(), "2750.00");

        c.change(*panel);
        engine::Engine::step(0.25f);
        EXPECT_EQ(Shown(), c.after);
        // Longer than any count still running, so the label has come to rest.
        engine::Engine::step(2.0f);
        EXPECT_EQ(Shown(), c.rest);
        // Label, bank and record must agree in the end, whichever way the balance was changed.
        EXPECT_EQ(Shown(), panel->Format(panel->bank()));
        EXPECT_EQ(Saved().coins, panel->bank());
        engine::Destroy(panel->gameObject());
        engine::Engine::step(0.0f);
    }
}
