#pragma once
// The purchase service of a desktop build: a local test store that charges nothing. Its
// catalogue is a JSON file; a purchase opens a payment sheet the game draws ("LOCAL TEST
// STORE", the product, its price, Buy and Cancel); an approved payment is written to the
// store's own ledger in the data folder before the game hears of it, and stays there until
// the game completes it, so a purchase interrupted by a crash is delivered again at the
// next start, as a real store does.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/sdk/purchases/PurchaseService.h"

namespace engine {
class Object;
}

namespace purchases {

struct Listing {
    std::string productId;
    ProductMetadata metadata;
};

class LocalPurchaseService : public PurchaseService,
                             public IStoreController,
                             public IExtensionProvider,
                             public std::enable_shared_from_this<LocalPurchaseService> {
public:
    static constexpr const char* LedgerFileName = "local_store.json";

    struct Options {
        std::vector<Listing> catalogue;
        // The ledger of approved, unfinished payments (normally in the data folder).
        std::filesystem::path ledgerFile;
        // Real seconds the initialisation takes.
        float initializationSeconds = 0.5f;
        // Makes the initialisation fail (a catalogue that could not be read, a QA knob).
        std::optional<InitializationFailureReason> failInitialization;
    };

    // How a payment sheet ends.
    enum class Answer { Buy, Cancel, Decline, Unavailable };

    // Reads the listings of a product file: every entry of "products" with a "price"
    // ("productId", "price", "title", "description"). Null with `error` set when the file
    // is missing or malformed.
    static std::optional<std::vector<Listing>> LoadCatalogue(const std::filesystem::path& file, std::string* error);

    explicit LocalPurchaseService(Options options);

    void Initialize(std::weak_ptr<IStoreListener> listener, const ConfigurationBuilder& builder) override;
    const Product* WithID(const std::string& id) const override;
    void InitiatePurchase(const Product& product) override;
    void ConfirmPendingPurchase(const Product& product) override;
    IAppleExtensions* GetAppleExtensions() override { return nullptr; }

    // The payment sheet on screen, or null. Its objects: "PaymentSheet" with "Dim" and
    // "Panel" ("Banner/Text", "Notice", "Title", "Description", "Price", "Buy", "Cancel").
    engine::Object* sheet() const;
    // Ends the open sheet as if the player had chosen `answer`.
    void AnswerSheet(Answer answer);
    // QA: the next payment sheet answers itself with `answer` a moment after it opens.
    void SetNextAnswer(Answer answer) { nextAnswer_ = answer; }

    // Approved payments the game has not completed yet (transaction id, product id).
    struct LedgerEntry {
        std::string transactionId;
        std::string productId;
    };
    const std::vector<LedgerEntry>& ledger() const { return ledger_; }

private:
    void FinishInitialization();
    void FailLater(const Product& product, PurchaseFailureReason reason);
    void OpenSheet(const Product& product);
    void Deliver(const LedgerEntry& entry);
    void LoadLedger();
    bool SaveLedger() const;

    Options options_;
    ConfigurationBuilder builder_;
    std::weak_ptr<IStoreListener> listener_;
    std::vector<Product> products_;
    std::vector<LedgerEntry> ledger_;
    bool initialized_ = false;
    engine::Ref<engine::Object> sheet_;
    std::string sheetProduct_;
    std::optional<Answer> nextAnswer_;
};

}  // namespace purchases
