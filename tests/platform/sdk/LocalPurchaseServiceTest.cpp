// The local test store on a stepped engine: its asynchronous start, its payment sheet and
// its ledger of approved payments.
#include "platform/sdk/purchases/LocalPurchaseService.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/storage/AtomicFile.h"
#include "platform/ui/UI.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestFiles.h"

namespace {

using namespace purchases;

// Records what the store tells the game and answers deliveries as told.
struct RecordingListener : IStoreListener {
    bool initialized = false;
    std::vector<InitializationFailureReason> initFailures;
    std::vector<std::string> delivered;  // transaction ids
    std::vector<PurchaseFailureReason> failures;
    // Read at the moment of each delivery, so a test must set it before the purchase is approved.
    // Left at Complete, a delivered payment leaves the ledger without a separate confirmation.
    PurchaseProcessingResult answer = PurchaseProcessingResult::Complete;

    void OnInitialized(IStoreController&, IExtensionProvider&) override { initialized = true; }
    void OnInitializeFailed(InitializationFailureReason r) override { initFailures.push_back(r); }
    PurchaseProcessingResult ProcessPurchase(const PurchaseEventArgs& e) override {
        delivered.push_back(e.purchasedProduct.transactionID);
        return answer;
    }
    void OnPurchaseFailed(const Product&, PurchaseFailureReason r) override { failures.push_back(r); }
};

class LocalPurchaseServiceTest : public EngineTest {
protected:
    // Only begins initialization: the listener hears nothing until the caller runs the engine past
    // the start delay. Every call in one test uses the same ledger file, so a second Start acts as
    // a restart that finds what the first one left.
    std::shared_ptr<LocalPurchaseService> Start(LocalPurchaseService::Options options = {}) {
        // An empty catalogue is replaced by one listing coins_50k alone. A case that needs other
        // listings must therefore pass at least one entry.
        if (options.catalogue.empty()) options.catalogue = {{"coins_50k", {"$3.99", "Pouch", "50 000 coins"}}};
        options.ledgerFile = folder.path() / LocalPurchaseService::LedgerFileName;
        auto service = std::make_shared<LocalPurchaseService>(options);
        ConfigurationBuilder builder;
        // coins_gone is registered but absent from the default catalogue, which gives the tests a
        // product that is known yet cannot be bought.
        builder.AddProduct("coins_50k", ProductType::Consumable).AddProduct("coins_gone", ProductType::Consumable);
        // The service gets whichever listener the fixture holds now, so a test that wants a clean
        // record replaces it before calling Start.
        service->Initialize(listener, builder);
        return service;
    }
    // Reads the file itself rather than asking the service, so it shows what would survive a
    // restart. A missing file and an empty transaction list both give an empty result; malformed
    // JSON throws.
    std::vector<std::string> Ledger() const {
        std::vector<std::string> ids;
        const auto text = engine::AtomicFile::Read(folder.path() / LocalPurchaseService::LedgerFileName);
        if (!text) return ids;
        const nlohmann::json j = nlohmann::json::parse(*text);
        for (const auto& t : j["transactions"]) ids.push_back(t["transactionId"]);
        return ids;
    }

    test_support::TempFolder folder;
    std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();
};

TEST_F(LocalPurchaseServiceTest, StartsAfterItsDelayOrFailsWithAReason) {
    auto service = Start();
    // Two runs bracket the default delay: nothing at 0.4 s, started by 0.6 s in total.
    engine::Engine::run_for(0.4f);
    EXPECT_FALSE(listener->initialized);
    engine::Engine::run_for(0.2f);
    EXPECT_TRUE(listener->initialized);
    EXPECT_EQ(service->WithID("coins_50k")->metadata.localizedPriceString, "$3.99");
    EXPECT_FALSE(service->WithID("coins_gone")->availableToPurchase);

    const struct {
        const char* what;
        LocalPurchaseService::Options options;
        InitializationFailureReason reason;
    } cases[] = {
        {"told to fail", {{{"coins_50k", {}}}, {}, 0.5f, InitializationFailureReason::PurchasingUnavailable},
         InitializationFailureReason::PurchasingUnavailable},
        {"nothing registered is listed", {{{"other", {}}}, {}, 0.5f, std::nullopt},
         InitializationFailureReason::NoProductsAvailable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first listener has already recorded a successful start, which would spoil the check
        // below.
        listener = std::make_shared<RecordingListener>();
        auto failing = Start(c.options);
        engine::Engine::run_for(0.6f);
        EXPECT_FALSE(listener->initialized);
        // Comparing the whole list also proves that the failure is reported exactly once.
        EXPECT_EQ(listener->initFailures, std::vector<InitializationFailureReason>{c.reason});
    }
}

TEST_F(LocalPurchaseServiceTest, TheSheetAnswersWithWhatThePlayerOrQaChose) {
    auto service = Start();
    engine::Engine::run_for(0.6f);
    const Product& pack = *service->WithID("coins_50k");

    // Buy: kept in the ledger before the game hears of it, gone once the game completes it.
    service->InitiatePurchase(pack);
    ASSERT_NE(service->sheet(), nullptr);
    // Set before the sheet is answered, because delivery happens inside AnswerSheet. With Complete
    // the entry would already be gone when the ledger is read.
    listener->answer = PurchaseProcessingResult::Pending;
    service->AnswerSheet(LocalPurchaseService::Answer::Buy);
    ASSERT_EQ(listener->delivered.size(), 1u);
    EXPECT_EQ(Ledger(), listener->delivered);
    // The product is const here, so a copy carries the delivered transaction id to the
    // confirmation.
    Product done = pack;
    done.transactionID = listener->delivered[0];
    service->ConfirmPendingPurchase(done);
    EXPECT_TRUE(Ledger().empty());

    // The other answers, and what the store refuses, come back as failures.
    const struct {
        const char* what;
        std::function<void()> act;
        PurchaseFailureReason reason;
    } cases[] = {
        {"cancel", [&] { service->InitiatePurchase(pack); service->AnswerSheet(LocalPurchaseService::Answer::Cancel); },
         PurchaseFailureReason::UserCancelled},
        {"scripted decline", [&] {
             // Chosen before the purchase begins; the engine then runs for 0.3 s and the sheet is
             // answered without a call to AnswerSheet.
             service->SetNextAnswer(LocalPurchaseService::Answer::Decline);
             service->InitiatePurchase(pack);
             engine::Engine::run_for(0.3f);
         }, PurchaseFailureReason::PaymentDeclined},
        {"not listed", [&] { service->InitiatePurchase(*service->WithID("coins_gone")); engine::Engine::step(0.0f); },
         PurchaseFailureReason::ProductUnavailable},
        {"second purchase while the sheet is open", [&] {
             // Must remain the last case: its first purchase is never answered, and the open sheet
             // is checked after the loop.
             service->InitiatePurchase(pack);
             service->InitiatePurchase(pack);
             engine::Engine::step(0.0f);
         }, PurchaseFailureReason::ExistingPurchasePending},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        listener->failures.clear();
        c.act();
        EXPECT_EQ(listener->failures, std::vector<PurchaseFailureReason>{c.reason});
    }
    EXPECT_NE(service->sheet(), nullptr) << "the refused second purchase left the first sheet open";
    // Deliveries are not cleared between cases, so the one counted is the approved purchase from
    // before the loop.
    EXPECT_EQ(listener->delivered.size(), 1u);
}

TEST_F(LocalPurchaseServiceTest, UnfinishedPaymentsAreDeliveredAgainAtTheNextStart) {
    ASSERT_TRUE(engine::AtomicFile::Write(folder.path() / LocalPurchaseService::LedgerFileName,
                                          R"({"transactions":[{"transactionId":"local-1","productId":"coins_50k"}]})"));
    auto service = Start();
    engine::Engine::run_for(0.6f);
    // The seeded payment arrives without any purchase being started, and the default Complete
    // answer then empties the ledger.
    EXPECT_EQ(listener->delivered, std::vector<std::string>{"local-1"});
    EXPECT_TRUE(Ledger().empty());

    // An unreadable ledger is set aside, never overwritten.
    ASSERT_TRUE(engine::AtomicFile::Write(folder.path() / LocalPurchaseService::LedgerFileName, "{broken"));
    listener = std::make_shared<RecordingListener>();
    auto again = Start();
    engine::Engine::run_for(0.6f);
    // A broken ledger does not stop the store from starting.
    EXPECT_TRUE(listener->initialized);
    EXPECT_EQ(engine::AtomicFile::Read(folder.path() / "local_store.json.unreadable"), "{broken");
}

}  // namespace
