/*
 * Checks how a player's consent travels from the asking side to the game. GDPRConsent waits a
 * moment, asks the current plugin with its publisher ID, takes the answers back as text and passes
 * them to subscribers as booleans. Most tests put a scripted plugin in that place, which records
 * the requests, and submit the answers by hand. The last one leaves GDPRConsent out and drives the
 * local dialog through a receiver. The answers are kept in stored settings, so each test relies on
 * the fixture's empty data folder.
 */
#include <gtest/gtest.h>

#include "consent/GDPRConsent.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/net/Http.h"
#include "platform/sdk/consent/ConsentPlugin.h"
#include "platform/sdk/consent/LocalConsentDialog.h"
#include "platform/ui/Selectable.h"
#include "tests/consent/ConsentFixture.h"

using consent_sdk::LocalConsentDialog;
using consent_sdk::ScriptedConsentPlugin;

namespace {

class GDPRConsentTest : public ConsentTestWith<consent_sdk::ConsentPlugin, ScriptedConsentPlugin> {
protected:
    // The ID is assigned after AddComponent, which works because the request goes out only once
    // frames have run. Tests must call Frames before looking at the plugin.
    GDPRConsent* Create(const std::string& publisher = "pub-123") {
        auto* c = engine::Object::Create("GDPRConsent")->AddComponent<GDPRConsent>();
        c->publisherID = publisher;
        return c;
    }
};

}  // namespace

TEST_F(GDPRConsentTest, AsksOnceAfterATenthOfASecondEvenOffline) {
    net::Reachability::SetReachable(false);
    GDPRConsent* c = Create();
    // Three frames of 1/60 s make 0.05 s, short of the tenth; the five below bring it to about
    // 0.13 s.
    Frames(3);
    EXPECT_TRUE(plugin.publisherIds.empty());
    Frames(5);
    ASSERT_EQ(plugin.publisherIds.size(), 1u);
    EXPECT_EQ(plugin.publisherIds[0], "pub-123");
    EXPECT_NE(c->gameObject()->name(), "GDPRConsent");  // made unique for the provider's answers
    // Reachability is shared by the whole process, so it is put back for the tests that follow.
    net::Reachability::SetReachable(true);
}

TEST_F(GDPRConsentTest, AnswerTextsGrantOnlyOnTrueInAnyCase) {
    struct Case {
        const char* text;
        bool grants;
    } cases[] = {{"true", true}, {"TRUE", true}, {"True", true}, {"false", false}, {"yes", false}, {"", false}, {"1", false}};
    GDPRConsent* c = Create();
    // One component takes all the answers, so each row also shows that a new answer replaces the
    // last. Texts such as "yes", "1" or the empty one count as a refusal, not as no answer: the
    // consent is still marked as set.
    for (const auto& k : cases) {
        std::vector<bool> heard;
        c->OnAnalyticsConsent.Subscribe(&heard, [&](bool v) { heard.push_back(v); });
        c->submitUserConsentAnalytics(k.text);
        c->submitUserConsentAds(k.text);
        EXPECT_TRUE(c->isConsentAnalyticsSet());
        EXPECT_EQ(c->isConsentAnalytics(), k.grants) << k.text;
        EXPECT_EQ(c->isConsentAds(), k.grants) << k.text;
        // Exactly one entry: the ads answer submitted alongside must not reach the analytics
        // subscribers.
        EXPECT_EQ(heard, std::vector<bool>{k.grants}) << k.text;
        EXPECT_EQ(GDPRConsent::usageAnalyticsEnabled(), k.grants);
        EXPECT_EQ(GDPRConsent::isAnalyticsEnabledLastTime(), k.grants);
        // `heard` is both the subscription's key and the list its callback writes to, and it ends
        // with this round, so it has to be unsubscribed first.
        c->OnAnalyticsConsent.Unsubscribe(&heard);
    }
}

TEST_F(GDPRConsentTest, AnswersAreIndependentAndALateSubscriberIsToldAtOnce) {
    GDPRConsent* c = Create();
    c->submitUserConsentAds("true");
    EXPECT_TRUE(c->isConsentAdsSet());
    EXPECT_FALSE(c->isConsentAnalyticsSet());
    std::vector<bool> ads, analytics;
    c->SubscribeAds(&ads, [&](bool v) { ads.push_back(v); });
    // With no analytics answer yet nothing is replayed, but the subscription stays and hears the
    // refusal submitted below.
    c->SubscribeAnalytics(&analytics, [&](bool v) { analytics.push_back(v); });
    EXPECT_EQ(ads, std::vector<bool>{true});
    EXPECT_TRUE(analytics.empty());
    c->submitUserConsentAnalytics("false");
    EXPECT_EQ(analytics, std::vector<bool>{false});
}

TEST_F(GDPRConsentTest, BlankPublisherUsesTheDefaultWithAWarning) {
    engine::LogCapture log;
    Create("   ");
    Frames(8);
    EXPECT_TRUE(log.contains("USE DEFAULT GDPR PULISHER ID"));
    ASSERT_EQ(plugin.publisherIds.size(), 1u);
    EXPECT_EQ(plugin.publisherIds[0], GDPRConsent::defaultPublisherID);
}

TEST_F(GDPRConsentTest, ASecondCopyRemovesItself) {
    GDPRConsent* first = Create();
    Create();
    Frames(8);
    // The copy made first stays the instance, and the second goes before it can send a request of
    // its own.
    EXPECT_EQ(GDPRConsent::instance(), first);
    EXPECT_EQ(engine::FindObjectsOfType<GDPRConsent>().size(), 1u);
    EXPECT_EQ(plugin.publisherIds.size(), 1u);
}

// The local dialog: both switches start off, the choices are kept, later runs answer at once.
TEST_F(ConsentTest, LocalDialogAsksOnceThenAnswersFromTheKeptChoices) {
    struct Case {
        bool analyticsOn, adsOn;  // switches the player turns on before saving
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& k : cases) {
        // Without this the choices kept in the round before would answer at once and no dialog
        // would open.
        engine::Prefs::DeleteAll();
        std::vector<std::string> analytics, ads;
        // Both dialogs below report to this receiver, so the lists grow across the two runs: {a}
        // after Save, {a, a} after the later run.
        consent_sdk::ConsentReceiver receiver{[&](const std::string& v) { analytics.push_back(v); },
                                              [&](const std::string& v) { ads.push_back(v); }};
        {
            LocalConsentDialog dialog;
            dialog.GetUserConsent("pub", receiver);
            ASSERT_TRUE(dialog.dialog());
            EXPECT_TRUE(analytics.empty());
            auto toggle = [&](const char* name) {
                return dialog.dialog()->Find("Panel/" + std::string(name))->GetComponent<engine::Toggle>();
            };
            EXPECT_FALSE(toggle("Analytics")->isOn());
            EXPECT_FALSE(toggle("Ads")->isOn());
            toggle("Analytics")->set_isOn(k.analyticsOn);
            toggle("Ads")->set_isOn(k.adsOn);
            dialog.dialog()->Find("Panel/Save")->GetComponent<engine::Button>()->Press();
            // Save closes the dialog within the press; no frame has to run.
            EXPECT_FALSE(dialog.dialog());
        }
        const std::string a = k.analyticsOn ? "true" : "false", d = k.adsOn ? "true" : "false";
        EXPECT_EQ(analytics, std::vector<std::string>{a});
        EXPECT_EQ(ads, std::vector<std::string>{d});

        // With the settings read anew and a new dialog object, the answers can come only from what
        // was kept.
        engine::Prefs::ReloadForTesting();  // a later run
        LocalConsentDialog again;
        again.GetUserConsent("pub", receiver);
        EXPECT_FALSE(again.dialog());
        EXPECT_EQ(analytics, (std::vector<std::string>{a, a}));
        EXPECT_EQ(ads, (std::vector<std::string>{d, d}));

        // Flips analytics alone: with {true, false} kept, it passes {false, false}, so the last
        // report is "false" and the stored choice turns to false.
        again.Change({!k.analyticsOn, k.adsOn});
        EXPECT_EQ(analytics.back(), k.analyticsOn ? "false" : "true");
        ASSERT_TRUE(LocalConsentDialog::Stored());
        EXPECT_EQ(LocalConsentDialog::Stored()->analytics, !k.analyticsOn);
    }
}
