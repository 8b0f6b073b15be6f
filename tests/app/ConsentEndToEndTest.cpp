// Privacy consent through the automation driver: the first start asks before anything else
// starts, the answers are kept across a restart and can be changed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/app/SlotsProcess.h"

using nlohmann::json;
using slots_test::Driver;
using slots_test::Ok;
using slots_test::State;
using slots_test::commands::Step;

namespace {


}  // namespace

// Three runs share one data folder: the first answers the dialog, the second changes the answers
// on the privacy page, and the third reads back what the second left.
TEST(ConsentEndToEnd, FirstStartAsksThenTheAnswersAreKept) {
    // Declared before the drivers so that the folder outlives each process using it.
    slots_test::TempDir data;
    const std::vector<std::string> args{"--ask-consent", "--data-dir", data.path().string()};
    {
        Driver d(args);
        Step(d, 0.5);
        json s = State(d);
        // Null means not answered yet, which is distinct from a refusal, reported as false.
        EXPECT_EQ(s["services"]["consent"], json({{"dialog", true}, {"analytics", nullptr}, {"ads", nullptr}}));
        EXPECT_EQ(s["ads"]["initialized"], false) << "no ad starts before the answer";
        EXPECT_EQ(slots_test::Find(d, "ConsentDialog/Panel/Title")["text"], "Your privacy");
        // Letting more time pass must not count as an answer.
        Step(d, 5.0);
        EXPECT_EQ(State(d)["ads"]["initialized"], false);

        // The two answers differ, so a mix-up between them would show in the checks below.
        Ok(d, {{"cmd", "consent"}, {"analytics", true}, {"ads", false}});
        Step(d, 0.5);
        s = State(d);
        EXPECT_EQ(s["services"]["consent"], json({{"dialog", false}, {"analytics", true}, {"ads", false}}));
        // Refusing the ads consent does not keep ads from starting; the refusal shows in
        // "personalised", checked in the next run.
        EXPECT_EQ(s["ads"]["initialized"], true);
        EXPECT_EQ(d.Finish(), 0);
    }
    {
        Driver d(args);
        Step(d, 0.5);
        json s = State(d);
        EXPECT_EQ(s["services"]["consent"], json({{"dialog", false}, {"analytics", true}, {"ads", false}}))
            << "a later run answers at once from the kept choices";
        // Changed from the settings' privacy page.
        Ok(d, {{"cmd", "load"}, {"scene", "Zombieland"}});
        Ok(d, {{"cmd", "tap"}, {"path", "Canvas/TopPanel/Settings"}});
        Step(d, 1.0);
        Ok(d, {{"cmd", "tap"}, {"path", "Canvas/SettingsPanel/Board/Content/Privacy"}});
        EXPECT_EQ(slots_test::Find(d, "PrivacyPage/Panel/Analytics")["isOn"], true);
        EXPECT_EQ(slots_test::Find(d, "PrivacyPage/Panel/Ads")["isOn"], false);
        EXPECT_EQ(State(d)["ads"]["personalised"], false);
        // Each tap flips its switch: analytics goes from true to false, ads from false to true.
        Ok(d, {{"cmd", "tap"}, {"path", "PrivacyPage/Panel/Analytics"}});
        Ok(d, {{"cmd", "tap"}, {"path", "PrivacyPage/Panel/Ads"}});
        s = State(d);
        EXPECT_EQ(s["services"]["consent"], json({{"dialog", false}, {"analytics", false}, {"ads", true}}));
        EXPECT_EQ(s["ads"]["personalised"], true) << "the ad manager hears the change at once";
        EXPECT_EQ(s["ads"]["initialized"], true);
        // An answer given elsewhere while the page is open shows on its switches.
        for (const bool on : {true, false}) {
            Ok(d, {{"cmd", "consent"}, {"analytics", on}, {"ads", !on}});
            EXPECT_EQ(slots_test::Find(d, "PrivacyPage/Panel/Analytics")["isOn"], on);
            EXPECT_EQ(slots_test::Find(d, "PrivacyPage/Panel/Ads")["isOn"], !on);
            EXPECT_EQ(State(d)["ads"]["personalised"], !on);
        }
        Ok(d, {{"cmd", "screenshot"}, {"file", (data.path() / "privacy.png").string()}});
        Ok(d, {{"cmd", "tap"}, {"path", "PrivacyPage/Panel/Close"}});
        Step(d, 0.1);
        // The lookup has to fail here, since closing the page removes it from the scene.
        EXPECT_EQ(d.Send({{"cmd", "find"}, {"path", "PrivacyPage"}})["ok"], false);
        EXPECT_EQ(d.Finish(), 0);
    }
    // The answers come from the last pass of the loop above, so this also covers keeping a change
    // made by command.
    Driver d(args);
    Step(d, 0.5);
    EXPECT_EQ(State(d)["services"]["consent"], json({{"dialog", false}, {"analytics", false}, {"ads", true}}));
}

TEST(ConsentEndToEnd, WithoutAskingNothingIsAllowed) {
    // Started without --ask-consent, the app shows no dialog and reports both answers as false,
    // not null.
    Driver d;
    Step(d, 0.5);
    EXPECT_EQ(State(d)["services"]["consent"], json({{"dialog", false}, {"analytics", false}, {"ads", false}}));
    // A string is refused where a boolean is needed, even though the other answer is valid.
    EXPECT_EQ(d.Send({{"cmd", "consent"}, {"analytics", "yes"}, {"ads", true}})["ok"], false);
}
