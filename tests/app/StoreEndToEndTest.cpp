// The coin store played through the driver: open it in a machine, buy through the local
// store's payment sheet, and a purchase interrupted by a kill at every step between the
// payment's approval and the credit.
#include <signal.h>
#include <sys/wait.h>

#include <string>

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "SlotsProcess.h"

namespace {

using nlohmann::json;
using slots_test::Driver;
using slots_test::Find;
using slots_test::Ok;
using slots_test::State;

const std::string kPack50k = "Canvas/Store/Board/Packs/Content/Page0/Pack_coins_50k";

// A scene with its store open, once the local store has finished starting.
void OpenStore(Driver& d, const std::string& scene, const std::string& button = "Canvas/TopPanel/Coins/Store") {
    Ok(d, {{"cmd", "load"}, {"scene", scene}});
    Ok(d, {{"cmd", "step"}, {"seconds", 1.0}});
    Ok(d, {{"cmd", "tap"}, {"path", button}});
    Ok(d, {{"cmd", "step"}, {"seconds", 0.5}});
}

TEST(StoreEndToEnd, BuyingAPackInAMachineRaisesTheBalanceAndTheLabelFollows) {
    Driver d;
    OpenStore(d, "SevenSlots");
    json store = State(d)["store"];
    ASSERT_TRUE(store["initialized"]);
    EXPECT_TRUE(store["open"]);
    EXPECT_EQ(store["coinsLabel"], "You already have <sprite=0> $2.50K coins");
    ASSERT_EQ(store["packs"].size(), 7u);
    EXPECT_EQ(store["packs"][0], (json{{"productId", "coins_free"}, {"price", "FREE"}, {"coins", 1000}, {"isRewarded", true}}));
    EXPECT_EQ(store["packs"][2], (json{{"productId", "coins_50k"}, {"price", "$3.99"}, {"coins", 50000}, {"isRewarded", false}}));

    // The free pack opens no payment sheet: it asks for a video (none fills here, and the
    // ad-break panel says so until it goes).
    Ok(d, {{"cmd", "tap"}, {"path", "Canvas/Store/Board/Packs/Content/Page0/Pack_coins_free"}});
    EXPECT_FALSE(State(d)["store"]["sheet"]);
    Ok(d, {{"cmd", "step"}, {"seconds", 6.0}});
    EXPECT_EQ(State(d)["coins"], 2500.0) << "no video, no coins";

    // The sheet says what it is; Buy pays the pack.
    Ok(d, {{"cmd", "tap"}, {"path", kPack50k}});
    EXPECT_TRUE(State(d)["store"]["sheet"]);
    EXPECT_EQ(State(d)["store"]["purchasing"], "coins_50k");
    EXPECT_EQ(Find(d, "PaymentSheet/Panel/Banner/Text")["text"], "LOCAL TEST STORE");
    EXPECT_EQ(Find(d, "PaymentSheet/Panel/Notice")["text"], "No money is charged.");
    Ok(d, {{"cmd", "tap"}, {"path", "PaymentSheet/Panel/Buy"}});
    Ok(d, {{"cmd", "step"}, {"seconds", 0.1}});
    json state = State(d);
    EXPECT_EQ(state["coins"], 52500.0);
    EXPECT_EQ(state["store"]["coinsLabel"], "You already have <sprite=0> $52.50K coins");
    EXPECT_EQ(Find(d, "Canvas/TopPanel/Coins/Label")["text"], "$52.50K");
    EXPECT_TRUE(state["store"]["pending"].empty());

    // Cancelled and declined sheets credit nothing and say so.
    const struct {
        const char* result;
        const char* message;
    } failures[] = {{"cancelled", "Purchase cancelled."}, {"declined", "The payment was declined. Nothing was charged."}};
    for (const auto& f : failures) {
        SCOPED_TRACE(f.result);
        Ok(d, {{"cmd", "purchase_outcome"}, {"result", f.result}});
        Ok(d, {{"cmd", "tap"}, {"path", kPack50k}});
        Ok(d, {{"cmd", "step"}, {"seconds", 0.5}});
        state = State(d);
        EXPECT_EQ(state["coins"], 52500.0);
        EXPECT_EQ(state["store"]["message"], f.message);
        EXPECT_FALSE(state["store"]["sheet"]);
    }

    // Closed, the store takes no taps.
    Ok(d, {{"cmd", "tap"}, {"path", "Canvas/Store/Board/Close"}});
    Ok(d, {{"cmd", "step"}, {"seconds", 0.6}});
    EXPECT_FALSE(State(d)["store"]["open"]);
    EXPECT_NE(Ok(d, {{"cmd", "tap"}, {"path", kPack50k}})["target"], kPack50k);
    EXPECT_EQ(d.Send({{"cmd", "purchase_outcome"}, {"result", "maybe"}})["ok"], false);
}

TEST(StoreEndToEnd, TheLobbyStoreButtonOpensTheStoreAndAPurchaseShowsInTheLobby) {
    Driver d;
    OpenStore(d, "GameLobby", "Canvas/TopPanel/Store");
    EXPECT_TRUE(State(d)["store"]["open"]);
    Ok(d, {{"cmd", "purchase_outcome"}, {"result", "success"}});
    Ok(d, {{"cmd", "tap"}, {"path", kPack50k}});
    Ok(d, {{"cmd", "step"}, {"seconds", 0.5}});
    const json state = State(d);
    EXPECT_EQ(state["coins"], 52500.0);
    EXPECT_EQ(state["store"]["coinsLabel"], "You already have <sprite=0> $52.50K coins");
    EXPECT_EQ(Find(d, "Canvas/TopPanel/Coins/Label")["text"], "$52.50K");
}

// The payment sheet belongs to the system: it stays through a scene switch, and its answer
// is credited and shown by the scene that is there when it comes.
TEST(StoreEndToEnd, APaymentAnsweredAfterASceneSwitchIsCreditedAndShown) {
    Driver d;
    OpenStore(d, "Zombieland");
    Ok(d, {{"cmd", "tap"}, {"path", kPack50k}});
    Ok(d, {{"cmd", "load"}, {"scene", "LuckyFarm"}});
    Ok(d, {{"cmd", "tap"}, {"path", "PaymentSheet/Panel/Buy"}});
    Ok(d, {{"cmd", "step"}, {"seconds", 0.1}});
    EXPECT_EQ(State(d)["coins"], 52500.0);
    EXPECT_EQ(Find(d, "Canvas/TopPanel/Coins/Label")["text"], "$52.50K");
}

// The process is killed (SIGKILL) at each step between the payment's approval and the done
// mark, and the journal then damaged (one copy, or both); the next start credits the pack
// exactly once and leaves nothing pending.
TEST(StoreEndToEnd, APurchaseKilledAtAnyStepIsCreditedExactlyOnceAfterTheNextStart) {
    enum Damage { kNone, kMistype, kBoth };
    const char* const damageNames[] = {"", ", journal mistyped", ", journal and backup both damaged"};
    const struct {
        const char* step;
        Damage damage;  // done to the journal after the kill
    } kills[] = {{"store-approved", kNone},    {"journal-pending", kNone},   {"journal-crediting", kNone},
                 {"credit-noted", kNone},      {"coins-saved", kNone},       {"journal-done", kNone},
                 {"journal-done", kMistype},   {"journal-crediting", kBoth}, {"credit-noted", kBoth},
                 {"coins-saved", kBoth},       {"journal-done", kBoth}};
    for (const auto& [step, damage] : kills) {
        SCOPED_TRACE(std::string(step) + damageNames[damage]);
        const bool mistype = damage == kMistype;
        slots_test::TempDir data;
        const std::vector<std::string> args{"--data-dir", data.path().string()};
        {
            Driver first(args);
            OpenStore(first, "Zombieland");
            Ok(first, {{"cmd", "purchase_outcome"}, {"result", "success"}});
            Ok(first, {{"cmd", "purchase_halt_at"}, {"step", step}});
            Ok(first, {{"cmd", "tap"}, {"path", kPack50k}});
            // The sheet answers during this step; the game stops itself at the step.
            ASSERT_TRUE(first.Post({{"cmd", "step"}, {"seconds", 1.0}}));
            int status = 0;
            ASSERT_EQ(waitpid(first.pid(), &status, WUNTRACED), first.pid());
            ASSERT_TRUE(WIFSTOPPED(status)) << "the game never reached " << step << "\n" << first.stderrText();
            ASSERT_EQ(kill(first.pid(), SIGKILL), 0);
            ASSERT_EQ(waitpid(first.pid(), &status, 0), first.pid());
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
            first.MarkExited();
        }
        if (mistype) {
            std::string text = slots_test::ReadFile(data.path() / "purchases.json");
            const auto at = text.find("\"done\"");
            ASSERT_NE(at, std::string::npos) << text;
            text.replace(at, 6, "\"dnoe\"");
            std::ofstream(data.path() / "purchases.json") << text;
        }
        if (damage == kBoth)
            for (const char* name : {"purchases.json", "purchases.json.backup"})
                std::ofstream(data.path() / name) << "{\"purchases\": [{\"transactionId\": ";
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE("start " + std::to_string(start + 2));
            Driver next(args);
            Ok(next, {{"cmd", "load"}, {"scene", "Zombieland"}});
            Ok(next, {{"cmd", "step"}, {"seconds", 1.0}});
            const json state = State(next);
            EXPECT_EQ(state["coins"], 52500.0) << next.stderrText();
            EXPECT_TRUE(state["store"]["pending"].empty());
            const json ledger = json::parse(slots_test::ReadFile(data.path() / "local_store.json"));
            EXPECT_TRUE(ledger["transactions"].empty()) << "the store still holds the payment";
            Ok(next, {{"cmd", "quit"}});
        }
    }
}

}  // namespace
