// The coin store and the purchase manager against the scripted purchase service: what a
// purchase credits, what it never credits, and how the journal settles interrupted ones.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "EconomySceneSupport.h"
#include "economy/CSBankCoinPanel.h"
#include "economy/CSGameStore.h"
#include "economy/CSIAPManager.h"
#include "economy/CSNumberCulture.h"
#include "economy/CSStoreCoinPack.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/sdk/purchases/ScriptedPurchaseService.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"

namespace {

using purchases::PurchaseFailureReason;
using purchases::PurchaseProcessingResult;

// The order counts: CreateStore makes one tile per entry, so packs[0] sells coins_10k and packs[1]
// coins_50k, and tests pick tiles by those indexes. The ids must also match the catalogue filled
// in SetUp.
const std::vector<CSIAPProduct> kProducts{{"coins_10k", purchases::ProductType::Consumable, 10000.0f},
                                          {"coins_50k", purchases::ProductType::Consumable, 50000.0f}};

// Each test plays the store's side by hand: it answers the initialisation, delivers or fails a
// purchase through `service`, then compares the saved balance, the panels and the journal on disk.
// Tests that simulate a new process call Engine::Reset, then create new settings and a new manager
// over the files left behind.
class CSStoreTest : public econ_test::EconomyTest {
protected:
    // The base SetUp runs first because `settings` is used below. The culture is fixed before any
    // label is formatted, since tests compare formatted text literally, such as "$52.50K".
    void SetUp() override {
        EconomyTest::SetUp();
        CSNumberCulture::SetCurrent(CSNumberCulture::EnUS());
        service = std::make_shared<purchases::ScriptedPurchaseService>();
        service->catalogue = {{"coins_10k", {"$0.99", "Handful", "10 000 coins"}},
                              {"coins_50k", {"$3.99", "Pouch", "50 000 coins"}}};
        // Most expected balances count from this 5000: one coins_10k makes 15000, one coins_50k
        // makes 55000.
        settings->set_coins(5000.0f);
    }

    // The manager as a scene places it, with the scripted service; `ready` answers its
    // initialisation at once.
    CSIAPManager* CreateManager(bool ready = true) {
        {
            // The scope spans the component's creation and the two assignments, and closes before
            // the service is answered, so the manager has its products and service by then.
            engine::BuildScope scope;
            manager = engine::Object::Create("IAP")->AddComponent<CSIAPManager>();
            manager->products = kProducts;
            manager->service = service;
        }
        // Interrupted purchases are settled by the time this returns: the journal tests check the
        // saved balance straight after CreateManager. A test passing false must answer the
        // initialisation itself.
        if (ready) service->SucceedInitialization();
        return manager;
    }

    // No balance is passed in: the panel is expected to start from the one in the settings, so a
    // test wanting another figure calls set_coins before this.
    CSBankCoinPanel* CreatePanel() {
        engine::BuildScope scope;
        auto* root = engine::CreateUIObject("CoinPanel", nullptr);
        auto* panel = root->AddComponent<CSBankCoinPanel>();
        panel->text = engine::CreateUIObject("Label", root)->AddComponent<engine::Text>();
        return panel;
    }

    // A store window with one tile per product and the free pack last.
    CSGameStore* CreateStore(CSBankCoinPanel* coins) {
        // One scope covers the whole window, so the tiles, labels and coin panel are all linked
        // before it closes and before a test calls Appear.
        engine::BuildScope scope;
        auto* root = engine::CreateUIObject("Store", nullptr);
        root->AddComponent<engine::Image>();
        root->AddComponent<engine::CanvasGroup>();
        auto* store = root->AddComponent<CSGameStore>();
        store->coinPanel = coins;
        store->coinsLabel = engine::CreateUIObject("Coins", root)->AddComponent<engine::RichText>();
        store->message = engine::CreateUIObject("Message", root)->AddComponent<engine::Text>();
        auto addPack = [&](CSIAPProduct product, bool rewarded) {
            auto* tile = engine::CreateUIObject("Pack_" + product.productId, root);
            auto* pack = tile->AddComponent<CSStoreCoinPack>();
            pack->product = product;
            pack->isRewarded = rewarded;
            pack->toggle = tile->AddComponent<engine::Toggle>();
            pack->price = engine::CreateUIObject("Price", tile)->AddComponent<engine::Text>();
            pack->total = engine::CreateUIObject("Total", tile)->AddComponent<engine::Text>();
            // Only the total is filled in here. The price stays unset, so the "$3.99" or "FREE" a
            // test later reads must have been written by the store or its pack.
            pack->total->set_text(CSStoreCoinPack::TotalText(product.coins));
            store->packs.push_back(pack);
        };
        for (const CSIAPProduct& p : kProducts) addPack(p, false);
        // This id is in neither kProducts nor the service's catalogue, so the tile cannot be sold.
        // Being last, it is reached as packs.back().
        addPack({"coins_free", purchases::ProductType::Consumable, 1000.0f}, true);
        return store;
    }

    // Taps a tile the way the pointer does: the toggle flips and tells the store.
    static void Tap(CSGameStore& store, CSStoreCoinPack& pack) {
        // The flip must come before OnPack, so the store sees the toggle's new state: a tap that
        // turns the tile off is not a purchase.
        pack.toggle->set_isOn(!pack.toggle->isOn());
        store.OnPack(&pack);
    }

    // A missing file gives a null value. Indexing that with ["purchases"][0]["state"] yields null
    // again, so a comparison with "done" fails as an ordinary expectation instead of throwing.
    // Text that is not JSON does throw.
    nlohmann::json JournalOnDisk() const {
        const auto text = engine::AtomicFile::Read(engine::DataFolder::File(CSPurchaseJournal::FileName));
        return text ? nlohmann::json::parse(*text) : nlohmann::json();
    }

    // The same service outlives Engine::Reset and is handed to every manager a test creates, so it
    // stands for a store that remembers while the game restarts. Its lists, such as `initiated`
    // and `pending`, are not cleared between rounds.
    std::shared_ptr<purchases::ScriptedPurchaseService> service;
    // Replaced by each CreateManager call; after Engine::Reset the tests create a new manager
    // before using it again.
    CSIAPManager* manager = nullptr;
};

TEST_F(CSStoreTest, A50000PackRaisesTheSavedBalanceByExactly50000WithTwoPanelsOrNone) {
    for (const int panels : {2, 0}) {
        SCOPED_TRACE(std::to_string(panels) + " coin panels enabled");
        // Both rounds deliver t-1, so the engine and the files are cleared first. A journal still
        // holding t-1 as done would make the second round credit nothing.
        engine::Engine::Reset();
        // A fresh purchase record (the same transaction id is delivered in each round).
        std::filesystem::remove(engine::DataFolder::File(CSGameSettings::CoinsFileName));
        settings = engine::Object::Create("Settings")->AddComponent<CSGameSettings>();
        std::filesystem::remove(engine::DataFolder::File(CSPurchaseJournal::FileName));
        // The backup has to go as well, because a journal can be recovered from either copy.
        std::filesystem::remove(std::filesystem::path(engine::DataFolder::File(CSPurchaseJournal::FileName)) +=
                                CSPurchaseJournal::BackupSuffix);
        settings->set_coins(5000.0f);
        CreateManager();
        std::vector<CSBankCoinPanel*> shown;
        for (int i = 0; i < panels; ++i) shown.push_back(CreatePanel());
        if (panels == 2) {
            // The second panel lags: the balance changed elsewhere after it read it.
            settings->set_coins(6000.0f);
            // Only the first panel learns of the 6000; the second still holds 5000.
            shown[0]->set_bank(6000.0f);
        }
        // Read after the change above, so this is 6000 with two panels and 5000 with none.
        const float before = settings->coins();

        EXPECT_EQ(service->Deliver("coins_50k", "t-1"), PurchaseProcessingResult::Complete);

        EXPECT_EQ(Saved().coins, before + 50000.0f);
        // Both panels must show 56000. A panel that added 50000 to its own stale 5000 would show
        // 55000, and a credit made once per panel would save 106000.
        for (CSBankCoinPanel* p : shown) EXPECT_EQ(p->bank(), before + 50000.0f);
        EXPECT_EQ(JournalOnDisk()["purchases"][0]["state"], "done");
    }
}

TEST_F(CSStoreTest, FailedCancelledOrUnknownPurchasesCreditNothingAndTellThePlayer) {
    engine::LogCapture log;
    CreateManager();
    CSBankCoinPanel* panel = CreatePanel();
    CSGameStore* store = CreateStore(panel);
    store->Appear();
    const struct {
        const char* what;
        std::function<void()> answer;
        const char* logLine;
    } cases[] = {
        {"cancelled", [&] { service->Fail("coins_50k", PurchaseFailureReason::UserCancelled); },
         "FAILED. Product: 'coins_50k', PurchaseFailureReason: UserCancelled"},
        {"declined", [&] { service->Fail("coins_50k", PurchaseFailureReason::PaymentDeclined); },
         "FAILED. Product: 'coins_50k', PurchaseFailureReason: PaymentDeclined"},
        {"unavailable", [&] { service->Fail("coins_50k", PurchaseFailureReason::ProductUnavailable); },
         "FAILED. Product: 'coins_50k', PurchaseFailureReason: ProductUnavailable"},
        {"unknown product", [&] { EXPECT_EQ(service->Deliver("coins_gone", "t-9"), PurchaseProcessingResult::Pending); },
         "Purchase t-9 of 'coins_gone' matches no product record: nothing credited, kept pending"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before each answer, so the text found below comes from this case and not from
        // the one before.
        store->message->set_text("");
        c.answer();
        // The cases share one manager and one balance, so a credit made by any of them would also
        // show in those that follow.
        EXPECT_EQ(Saved().coins, 5000.0f);
        EXPECT_EQ(panel->bank(), 5000.0f);
        EXPECT_TRUE(log.contains(c.logLine));
        EXPECT_FALSE(store->message->text().empty()) << "the player is told";
    }
    // The unknown purchase stays pending, in the store and in the journal.
    EXPECT_EQ(service->pending, std::vector<std::string>{"t-9"});
    // The unknown purchase is at index 0 because the three failures before it left no journal
    // entry.
    EXPECT_EQ(JournalOnDisk()["purchases"][0]["state"], "pending");
}

// The message line shows the last outcome only: a success clears a failure's message at once,
// and a second failure replaces the first with its own text and its own 3 s.
TEST_F(CSStoreTest, ANewPurchaseOutcomeReplacesTheMessageOnScreen) {
    CreateManager();
    CSGameStore* store = CreateStore(CreatePanel());
    store->Appear();
    service->Fail("coins_50k", PurchaseFailureReason::PaymentDeclined);
    ASSERT_FALSE(store->message->text().empty());
    // One second is within the message's 3 s, so only the success below can have emptied the line.
    engine::Engine::run_for(1.0f);
    EXPECT_EQ(service->Deliver("coins_10k", "t-1"), PurchaseProcessingResult::Complete);
    EXPECT_EQ(store->message->text(), "") << "the success replaces the failure";

    service->Fail("coins_50k", PurchaseFailureReason::PaymentDeclined);
    const std::string declined = store->message->text();
    engine::Engine::run_for(2.0f);
    service->Fail("coins_50k", PurchaseFailureReason::UserCancelled);
    const std::string cancelled = store->message->text();
    EXPECT_NE(cancelled, declined);
    // Four seconds after the declined message and two after the cancelled one: a timer left over
    // from the first would have fired at three and emptied the line.
    engine::Engine::run_for(2.0f);
    EXPECT_EQ(store->message->text(), cancelled) << "the first message's 3 s do not cut the second short";
    // Now 3.1 s after the cancelled message, so its own time has run out.
    engine::Engine::run_for(1.1f);
    EXPECT_EQ(store->message->text(), "");
}

TEST_F(CSStoreTest, ADoubleTapBuysOnceAndTheNextTapAfterTheAnswerBuysAgain) {
    CreateManager();
    CSGameStore* store = CreateStore(CreatePanel());
    store->Appear();
    CSStoreCoinPack& pack = *store->packs[1];

    Tap(*store, pack);  // on: buys
    Tap(*store, pack);  // off: nothing
    Tap(*store, pack);  // on again while the first is unanswered: ignored
    // Tells the store again without flipping the toggle, as if one tap were reported twice; still
    // only one purchase may have started.
    store->OnPack(&pack);
    EXPECT_EQ(service->initiated, std::vector<std::string>{"coins_50k"});

    service->Deliver("coins_50k", "t-1");
    EXPECT_FALSE(pack.toggle->isOn()) << "the tile is released by the answer";
    Tap(*store, pack);
    EXPECT_EQ(service->initiated.size(), 2u);
    // The second purchase has been started but not answered, so the balance holds only the first:
    // 5000 + 50000.
    EXPECT_EQ(Saved().coins, 55000.0f);
}

TEST_F(CSStoreTest, TheFreePackStartsNoPurchaseAndShowsFree) {
    CreateManager();
    CSGameStore* store = CreateStore(CreatePanel());
    store->Appear();
    CSStoreCoinPack& free = *store->packs.back();
    Tap(*store, free);
    EXPECT_TRUE(service->initiated.empty());
    EXPECT_EQ(free.price->text(), "FREE");
    EXPECT_EQ(free.Total(), 1000);
    // The sold packs show the service's localized price.
    EXPECT_EQ(store->packs[1]->price->text(), "$3.99");
    EXPECT_EQ(store->packs[1]->Total(), 50000);
}

TEST_F(CSStoreTest, ATransactionDeliveredTwiceIsCreditedOnce) {
    CreateManager();
    EXPECT_EQ(service->Deliver("coins_10k", "t-1"), PurchaseProcessingResult::Complete);
    // The repeat is answered Complete although it credits nothing, which lets the store drop it;
    // Pending would keep it coming back. A second credit would give 25000.
    EXPECT_EQ(service->Deliver("coins_10k", "t-1"), PurchaseProcessingResult::Complete);
    EXPECT_EQ(Saved().coins, 15000.0f);
}

TEST_F(CSStoreTest, AtStartTheJournalSettlesEveryInterruptedPurchaseExactlyOnce) {
    // The journal as a crash at each step leaves it, with the balance saved at that moment.
    const struct {
        const char* what;
        const char* state;
        float saved;
        // A "crediting" entry alone does not say whether the coins were saved; the balance does. A
        // saved 5000 equals balanceBefore, so the 10000 is still due, while 15000 equals
        // balanceAfter and only the entry's state needs finishing.
        float expected;
    } cases[] = {
        {"died after the pending entry", "pending", 5000.0f, 15000.0f},
        {"died before the coins were saved", "crediting", 5000.0f, 15000.0f},
        {"died after the coins were saved", "crediting", 15000.0f, 15000.0f},
        {"died after the entry was done", "done", 15000.0f, 15000.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Engine::Reset();
        nlohmann::json entry = {{"transactionId", "t-1"}, {"productId", "coins_10k"}, {"state", c.state}};
        // A pending entry has no balances, because they belong to the later step that begins
        // crediting.
        if (std::string(c.state) != "pending") entry.update({{"balanceBefore", 5000.0f}, {"balanceAfter", 15000.0f}});
        ASSERT_TRUE(engine::AtomicFile::Write(engine::DataFolder::File(CSPurchaseJournal::FileName),
                                              nlohmann::json{{"purchases", nlohmann::json::array({entry})}}.dump()));
        settings = engine::Object::Create("Settings")->AddComponent<CSGameSettings>();
        // The balance must be in place before the manager starts, since settling the journal
        // depends on it.
        settings->set_coins(c.saved);

        CreateManager();
        // Checked before any delivery, so a credit seen here can only come from the journal.
        EXPECT_EQ(Saved().coins, c.expected);
        // The store delivers the unfinished payment again: nothing more is credited.
        EXPECT_EQ(service->Deliver("coins_10k", "t-1"), PurchaseProcessingResult::Complete);
        EXPECT_EQ(Saved().coins, c.expected);
        EXPECT_EQ(JournalOnDisk()["purchases"][0]["state"], "done");
    }
}

// One damaged copy of the journal, or both, never credits a purchase twice nor loses one: the
// pack is bought and journalled done, the store still holds it (the process died before the
// store was told), a copy or both are damaged, and the next start gets the purchase delivered
// again.
TEST_F(CSStoreTest, ADamagedJournalCopyNeitherCreditsTwiceNorLosesAPurchase) {
    namespace fs = std::filesystem;
    const fs::path journal = engine::DataFolder::File(CSPurchaseJournal::FileName);
    const fs::path backup = fs::path(journal) += CSPurchaseJournal::BackupSuffix;
    // Swaps two letters and keeps the length, so the file is still valid JSON and only the state
    // is unknown. The file must exist and contain "done"; otherwise the dereference or the replace
    // fails.
    const auto mistype = [](const fs::path& f) {
        std::string text = *engine::AtomicFile::Read(f);
        text.replace(text.find("\"done\""), 6, "\"dnoe\"");
        ASSERT_TRUE(engine::AtomicFile::Write(f, text));
    };
    const struct {
        const char* what;
        // Runs after the purchase is journalled as done and before the restart, so it acts on
        // files the manager itself wrote.
        std::function<void()> damage;
    } cases[] = {
        {"a mistyped state in the file", [&] { mistype(journal); }},
        {"the file cut short", [&] { ASSERT_TRUE(engine::AtomicFile::Write(journal, "{\"purchases\": [{\"transac")); }},
        {"a FIFO in the file's place", [&] { fs::remove(journal); ASSERT_EQ(::mkfifo(journal.c_str(), 0644), 0); }},
        {"the file removed", [&] { fs::remove(journal); }},
        {"a mistyped state in the backup", [&] { mistype(backup); }},
        // Both copies lost: the credit kept beside the balance decides.
        {"both copies mistyped", [&] { mistype(journal); mistype(backup); }},
        {"both copies removed", [&] { fs::remove(journal); fs::remove(backup); }},
        {"the file cut short and a FIFO for the backup", [&] {
             ASSERT_TRUE(engine::AtomicFile::Write(journal, "{\"purchases\": [{\"transac"));
             fs::remove(backup);
             // mkfifo fails if the path exists, hence the removal first. Opening a FIFO for
             // reading normally blocks until a writer appears, so a plain open at the next start
             // would hang the test.
             ASSERT_EQ(::mkfifo(backup.c_str(), 0644), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Engine::Reset();
        // fs::remove accepts a missing file and also deletes a FIFO, so one loop clears whatever
        // the previous round's damage left.
        for (const fs::path& f : {journal, backup, fs::path(CSSaveFile(folder.path()).path())}) fs::remove(f);
        settings = engine::Object::Create("Settings")->AddComponent<CSGameSettings>();
        settings->set_coins(5000.0f);
        CreateManager();
        // Asserted rather than expected: the damage below is meaningless unless the purchase was
        // completed and credited.
        ASSERT_EQ(service->Deliver("coins_10k", "t-1"), PurchaseProcessingResult::Complete);
        ASSERT_EQ(Saved().coins, 15000.0f);

        c.damage();
        engine::Engine::Reset();
        engine::LogCapture log;
        // No set_coins this time: the 15000 has to come back from disk, as in a real restart.
        settings = engine::Object::Create("Settings")->AddComponent<CSGameSettings>();
        CreateManager();
        EXPECT_EQ(service->Deliver("coins_10k", "t-1"), PurchaseProcessingResult::Complete);
        EXPECT_EQ(Saved().coins, 15000.0f) << "credited again";
        // A new purchase still goes through, and both copies hold both again.
        EXPECT_EQ(service->Deliver("coins_10k", "t-2"), PurchaseProcessingResult::Complete);
        // 15000 + 10000: the new id is credited, so the repeat was recognised by its id and not by
        // refusing every purchase after the damage.
        EXPECT_EQ(Saved().coins, 25000.0f);
        for (const fs::path& f : {journal, backup}) {
            const auto text = engine::AtomicFile::Read(f);
            ASSERT_TRUE(text) << f;
            // The two entries are t-1 and t-2, so a damaged, missing or FIFO copy must have been
            // replaced by a full one.
            EXPECT_EQ(nlohmann::json::parse(*text)["purchases"].size(), 2u) << f;
        }
    }
}

// Both copies of the journal lost while a purchase was being credited: the credit noted beside
// the balance ("coins.json") says which side of the coins' save the process died on.
TEST_F(CSStoreTest, WithTheJournalLostTheCreditBesideTheBalanceDecides) {
    const struct {
        const char* what;
        float saved;
        float expected;
    } cases[] = {
        {"died before the coins were saved", 5000.0f, 15000.0f},
        {"died after the coins were saved", 15000.0f, 15000.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Engine::Reset();
        std::filesystem::remove(engine::DataFolder::File(CSPurchaseJournal::FileName));
        // The note names the transaction and the balances around its credit but not the product,
        // and "purchases" is an array with one entry.
        const nlohmann::json note = {
            {"coins", 5000.0},
            {"purchases", {{{"transactionId", "t-1"}, {"balanceBefore", 5000.0}, {"balanceAfter", 15000.0}}}}};
        ASSERT_TRUE(engine::AtomicFile::Write(engine::DataFolder::File(CSGameSettings::CoinsFileName), note.dump()));
        settings = engine::Object::Create("Settings")->AddComponent<CSGameSettings>();
        // Replaces the note's 5000 with the balance of this case; 15000 then matches the entry's
        // balanceAfter.
        settings->set_coins(c.saved);
        CreateManager();
        // The credit is checked only after this delivery, which supplies the product id the note
        // lacks.
        EXPECT_EQ(service->Deliver("coins_10k", "t-1"), PurchaseProcessingResult::Complete);
        EXPECT_EQ(Saved().coins, c.expected);
        EXPECT_EQ(service->Deliver("coins_10k", "t-1"), PurchaseProcessingResult::Complete);
        EXPECT_EQ(Saved().coins, c.expected);
        EXPECT_EQ(JournalOnDisk()["purchases"][0]["state"], "done");
    }
}

TEST_F(CSStoreTest, TheJournalCreditsEachTransactionIdOnceAndNeverAnEmptyOne) {
    const auto pending = [](const char* id) {
        return nlohmann::json{{"transactionId", id}, {"productId", "coins_10k"}, {"state", "pending"}};
    };
    const struct {
        const char* what;
        nlohmann::json entries;
        // The balance once the journal is settled, then after the store delivers t-1. Three
        // pending copies of one id add 10000 once, giving 15000 and not 35000. With a done entry
        // beside a pending one, done wins and the balance stays 5000.
        float atStart, afterRedelivery;
    } cases[] = {
        {"one id listed three times", {pending("t-1"), pending("t-1"), pending("t-1")}, 15000.0f, 15000.0f},
        {"listed as done and again as pending",
         {{{"transactionId", "t-1"}, {"productId", "coins_10k"}, {"state", "done"}, {"balanceBefore", 0}, {"balanceAfter", 10000}},
          pending("t-1")},
         5000.0f, 5000.0f},
        // Nothing to credit at start; the store's own t-1 is then a new purchase.
        {"an empty id", {pending("")}, 5000.0f, 15000.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Engine::Reset();
        // Without this, the previous round's backup could stand in for the journal written below.
        std::filesystem::remove(std::filesystem::path(engine::DataFolder::File(CSPurchaseJournal::FileName)) +=
                                CSPurchaseJournal::BackupSuffix);
        ASSERT_TRUE(engine::AtomicFile::Write(engine::DataFolder::File(CSPurchaseJournal::FileName),
                                              nlohmann::json{{"purchases", c.entries}}.dump()));
        settings = engine::Object::Create("Settings")->AddComponent<CSGameSettings>();
        settings->set_coins(5000.0f);
        CreateManager();
        EXPECT_EQ(Saved().coins, c.atStart);
        EXPECT_EQ(service->Deliver("coins_10k", "t-1"), PurchaseProcessingResult::Complete);
        // In the empty id case the journal credited nothing, so t-1 is new here and takes 5000 to
        // 15000; in the others it is already settled and changes nothing.
        EXPECT_EQ(Saved().coins, c.afterRedelivery);
    }
}

// Every unreadable journal is kept under a name of its own: a second one never replaces the
// first, which may be the only record of a paid purchase.
TEST_F(CSStoreTest, EveryUnreadableJournalIsKeptUnderItsOwnName) {
    namespace fs = std::filesystem;
    const fs::path journal = engine::DataFolder::File(CSPurchaseJournal::FileName);
    const fs::path backup = fs::path(journal) += CSPurchaseJournal::BackupSuffix;
    for (const char* text : {"first damaged", "second damaged"}) {
        ASSERT_TRUE(engine::AtomicFile::Write(journal, text));
        ASSERT_TRUE(engine::AtomicFile::Write(backup, std::string(text) + " backup"));
        // Loading is what moves an unreadable copy aside, so each round must write both files and
        // load before the next overwrites them.
        CSPurchaseJournal(journal).Load();
    }
    // Read gives an empty optional for a missing file, which never equals the text, so these lines
    // check both the name and the content. The journal and its backup are numbered separately.
    EXPECT_EQ(engine::AtomicFile::Read(fs::path(journal) += ".unreadable"), "first damaged");
    EXPECT_EQ(engine::AtomicFile::Read(fs::path(journal) += ".unreadable-2"), "second damaged");
    EXPECT_EQ(engine::AtomicFile::Read(fs::path(backup) += ".unreadable"), "first damaged backup");
    EXPECT_EQ(engine::AtomicFile::Read(fs::path(backup) += ".unreadable-2"), "second damaged backup");
}

TEST_F(CSStoreTest, BeforeOrWithoutInitialisationNothingIsBoughtAndFailuresAreLogged) {
    engine::LogCapture log;
    // The initialisation is left unanswered, so the tap below meets a manager that is not ready
    // yet.
    CreateManager(false);
    CSGameStore* store = CreateStore(CreatePanel());
    store->Appear();
    EXPECT_FALSE(manager->IsInitialized());
    EXPECT_FALSE(manager->PriceForProductId("coins_10k").has_value());
    Tap(*store, *store->packs[0]);
    EXPECT_TRUE(service->initiated.empty());
    EXPECT_EQ(store->message->text(), "The store is not available right now.");

    service->FailInitialization(purchases::InitializationFailureReason::NoProductsAvailable);
    EXPECT_TRUE(log.contains("OnInitializeFailed InitializationFailureReason:NoProductsAvailable"));
    EXPECT_FALSE(manager->IsInitialized());

    // A product the store does not list is not bought.
    service->catalogue.erase("coins_10k");
    // The service answers again after the earlier failure, now without coins_10k, so the manager
    // knows the product from its own list but cannot buy it.
    service->SucceedInitialization();
    manager->Purchase("coins_10k");
    EXPECT_TRUE(service->initiated.empty());
    EXPECT_TRUE(log.contains("FAILED: Not purchasing product, either is not found or is not available for purchase"));
    EXPECT_EQ(manager->TitleForProductId("coins_50k"), "Pouch");
    EXPECT_EQ(manager->DescriptionForProductId("nothing"), "");
    // Empties the capture, so the check below sees only what RestorePurchases logs.
    log.take();
    std::vector<std::string> told;
    CSIAPManager::tellPlayer = [&told](const std::string& text) { told.push_back(text); };
    manager->RestorePurchases();
    // tellPlayer is static and the callback holds a reference to the local `told`, so it must be
    // cleared before the test ends.
    CSIAPManager::tellPlayer = nullptr;
    EXPECT_TRUE(log.take().empty()) << "restoring is for Apple's store only";
    EXPECT_EQ(told, std::vector<std::string>{"Nothing to restore: every purchase has been delivered."})
        << "the player is told what restoring did";
}

TEST_F(CSStoreTest, TheCoinsLabelFollowsTheBalanceWhileTheStoreIsOpen) {
    CreateManager();
    // Set before the panel and the store exist, so the label's first text already shows 2500 as
    // "$2.50K".
    settings->set_coins(2500.0f);
    CSBankCoinPanel* panel = CreatePanel();
    CSGameStore* store = CreateStore(panel);
    store->Appear();
    EXPECT_EQ(store->coinsLabel->text(), "You already have <sprite=0> $2.50K coins");
    EXPECT_TRUE(store->_canvas->blocksRaycasts);

    service->Deliver("coins_50k", "t-1");
    EXPECT_EQ(store->coinsLabel->text(), "You already have <sprite=0> $52.50K coins");

    store->OnClose();
    // Gives the closing time to finish; the window is checked as inactive only after it.
    engine::Engine::run_for(0.5f);
    EXPECT_FALSE(store->active());
    EXPECT_FALSE(store->_canvas->blocksRaycasts);
    // Moves the panel to 53500, so a label still following it would read "$53.50K".
    panel->Add(1000.0f, false);
    EXPECT_EQ(store->coinsLabel->text(), "You already have <sprite=0> $52.50K coins") << "closed: no longer follows";
}

}  // namespace
