// The big-win celebration through the automation driver, headless: the first tap or Space
// skips the count to the full amount, the next closes it; auto-spin waits behind it and goes
// on once it has gone; the win is held and banked as without it.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/SlotsProcess.h"

using nlohmann::json;
using slots_test::Driver;
using slots_test::Find;
using slots_test::kNoWin;
using slots_test::Ok;
using slots_test::Row;
using slots_test::State;

namespace {

constexpr const char* kSpin = "Canvas/BottomPanel/Spin";
constexpr const char* kAmount = "Canvas/BigWin/Content/Plate/Amount";

// Every line pays its top prize: far beyond fifty bets on every machine.
const json kHuge = json::array({
    Row({"Symbol_11", "Symbol_11", "Symbol_11", "Symbol_11", "Symbol_11"}),
    Row({"Symbol_11", "Symbol_11", "Symbol_11", "Symbol_11", "Symbol_11"}),
    Row({"Symbol_11", "Symbol_11", "Symbol_11", "Symbol_11", "Symbol_11"}),
});

json Step(Driver& d, double seconds) {
    Ok(d, {{"cmd", "step"}, {"seconds", seconds}});
    return State(d);
}

}  // namespace

TEST(BigWinEndToEnd, FirstTapSkipsToTheFullAmountAndTheSecondCloses) {
    for (const char* skip : {"space", "tap"}) {
        SCOPED_TRACE(skip);
        Driver d;
        Ok(d, {{"cmd", "load"}, {"scene", "SevenSlots"}});
        Ok(d, {{"cmd", "set"}, {"coins", 10000}, {"step", 1}});
        Ok(d, {{"cmd", "rig"}, {"window", kHuge}});
        Ok(d, {{"cmd", "tap"}, {"path", kSpin}});
        json s = Step(d, 3.5);
        ASSERT_EQ(s["spinning"], false);
        const double win = s["win"];
        const double coins = s["coins"];
        ASSERT_GE(win, 50.0 * s["totalBet"].get<double>());
        EXPECT_EQ(s["celebration"], json({{"tier", "EPIC"}, {"amount", win}}));
        // One second into a six-second count the label is far from the full amount.
        s = Step(d, 1.0);
        const std::string counting = Find(d, kAmount)["text"];

        const auto skipOnce = [&] {
            if (std::string(skip) == "space")
                EXPECT_EQ(Ok(d, {{"cmd", "key"}, {"key", "space"}})["handled"], true);
            else
                Ok(d, {{"cmd", "tap"}, {"path", "Canvas/BigWin/Content"}});
        };
        skipOnce();
        s = Step(d, 1.0 / 60.0);
        const std::string full = Find(d, kAmount)["text"];
        EXPECT_NE(full, counting);
        EXPECT_EQ(s["celebration"], json({{"tier", "EPIC"}, {"amount", win}})) << "the first skip only ends the count";
        s = Step(d, 1.0);
        EXPECT_EQ(Find(d, kAmount)["text"], full) << "the count has ended";
        EXPECT_EQ(s["celebration"]["tier"], "EPIC");

        skipOnce();
        s = Step(d, 0.5);
        EXPECT_EQ(s["celebration"], nullptr);
        EXPECT_EQ(Find(d, "Canvas/BigWin/Content")["active"], false);
        // Presentation only: the win is still held, and Space spins the machine again.
        EXPECT_EQ(s["win"], win);
        EXPECT_EQ(s["coins"], coins);
        EXPECT_EQ(Ok(d, {{"cmd", "key"}, {"key", "space"}})["handled"], true);
        s = Step(d, 0.1);
        EXPECT_EQ(s["spinning"], true);
        EXPECT_EQ(s["coins"], coins + win - s["totalBet"].get<double>()) << "the held win is banked by the next spin";
        Ok(d, {{"cmd", "quit"}});
        EXPECT_EQ(d.Finish(), 0);
    }
}

// Auto-spin lands a huge win: the next spin waits while the celebration counts and lingers,
// and starts by itself once it has closed.
TEST(BigWinEndToEnd, AutoSpinWaitsForTheCelebrationAndGoesOn) {
    Driver d;
    Ok(d, {{"cmd", "load"}, {"scene", "Zombieland"}});
    Ok(d, {{"cmd", "set"}, {"coins", 10000}, {"step", 1}});
    Ok(d, {{"cmd", "rig"}, {"windows", json::array({kHuge, kNoWin, kNoWin, kNoWin})}});
    // Holding SPIN starts auto-spin (its first spin at 1.1 s).
    Ok(d, {{"cmd", "press"}, {"path", kSpin}});
    Step(d, 1.2);
    Ok(d, {{"cmd", "release"}, {"path", kSpin}});
    json s = Step(d, 3.5);
    ASSERT_EQ(s["autoSpin"], true);
    ASSERT_EQ(s["celebration"]["tier"], "EPIC");
    const double win = s["win"];
    const double coins = s["coins"];
    const double bet = s["totalBet"];

    // The count runs 6 s: the reels stay still under it, auto-spin waiting, not stopped.
    s = Step(d, 5.0);
    EXPECT_EQ(s["celebration"]["tier"], "EPIC");
    EXPECT_EQ(s["spinning"], false);
    EXPECT_EQ(s["autoSpin"], true);
    EXPECT_EQ(s["coins"], coins);

    // It closes by itself a little after the count; auto-spin goes on once the winning lines
    // (still taking their turns under it) have been shown.
    s = slots_test::StepUntilField(d, "/celebration", nullptr, {1.0 / 60.0, 30.0});
    EXPECT_EQ(s["autoSpin"], true);
    EXPECT_EQ(s["coins"], coins);
    s = slots_test::StepUntilField(d, "/spinning", true, {1.0 / 60.0, 30.0});
    EXPECT_EQ(s["autoSpin"], true);
    EXPECT_EQ(s["coins"], coins + win - bet) << "the held win is banked by the next spin";
    Ok(d, {{"cmd", "quit"}});
    EXPECT_EQ(d.Finish(), 0);
}
