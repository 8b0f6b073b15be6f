/*
 * Simulates a store on the device: it offers products from a catalogue, shows a payment sheet and
 * keeps approved payments in a ledger file until they are completed. Initialize matches the
 * requested products to the catalogue a little later, tells the listener and delivers again what
 * the ledger still holds. InitiatePurchase opens the sheet, and AnswerSheet turns its answer into
 * a failure or into a ledger entry that Deliver passes on. ConfirmPendingPurchase removes that
 * entry. The service must be owned by a shared_ptr, since its delayed calls and the sheet's
 * buttons reach it through weak_from_this().
 */
#include "platform/sdk/purchases/LocalPurchaseService.h"

#include <algorithm>
#include <random>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Tween.h"
#include "platform/sdk/DialogKit.h"
#include "platform/storage/AtomicFile.h"
#include "platform/ui/UI.h"

namespace purchases {
namespace {

using nlohmann::json;

// A QA answer waits this long, so the sheet is seen on screen first.
constexpr float kScriptedAnswerSeconds = 0.25f;

// The 64 random bits become 16 hexadecimal digits, lowest four bits first, so the value 0x1F gives
// "local-f1" followed by 14 zeros. The generator is seeded once, at the first call.
std::string NewTransactionId() {
    static std::mt19937_64 gen{std::random_device{}()};
    static const char* digits = "0123456789abcdef";
    std::uint64_t v = gen();
    std::string id = "local-";
    for (int i = 0; i < 16; ++i, v >>= 4) id += digits[v & 15];
    return id;
}

// Runs `f` on the main loop a little later (real time), unless the service is gone by then.
template <typename F>
void Later(const std::weak_ptr<LocalPurchaseService>& self, float seconds, F f) {
    // The weak pointer keeps a waiting call from prolonging the service's life.
    engine::Tweens::delayedCall(nullptr, seconds, [self, f] {
        if (auto s = self.lock()) f(*s);
    }).setIgnoreTimeScale();
}

using namespace sdk::dialog_kit;

// The sheet in the game's look, with a yellow banner and a red plaque that say plainly that
// this store is a local test that charges nothing.
engine::Object* BuildSheet(const Product& product, const std::weak_ptr<LocalPurchaseService>& service) {
    using engine::Color;
    engine::BuildScope scope;
    engine::Object* root = engine::CreateUIObject("PaymentSheet", nullptr);
    auto* canvas = root->AddComponent<engine::Canvas>();
    // The lowest of the SDK windows: the sign-in window, the popups and the consent dialog all
    // sort above it.
    canvas->set_sortingOrder(1000);
    root->AddComponent<engine::CanvasScaler>()->set_matchWidthOrHeight(0.5f);

    engine::Object* dim = engine::CreateUIObject("Dim", root);
    engine::RectTransform::Of(dim)->Stretch();
    dim->AddComponent<engine::Image>()->set_color(Color::black().WithAlpha(0.6f));

    // A sheet rises from the bottom edge, as the system's does.
    engine::Object* panel = Board("Panel", root, {0.0f, 0.0f}, {1000.0f, 1040.0f});
    // Replaces the centred placement given to Board() above with one that hangs on the middle of
    // the bottom edge, 30 units up.
    engine::RectTransform::Of(panel)->Set({0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 30.0f}, {1000.0f, 1040.0f});

    const Color ink{0.1f, 0.06f, 0.16f, 1.0f};
    engine::Object* banner = Box("Banner", panel, {0.0f, 400.0f}, {900.0f, 160.0f}, {1.0f, 0.78f, 0.1f, 1.0f});
    Label("Text", banner, "LOCAL TEST STORE", {0.0f, 22.0f}, {860.0f, 80.0f}, 64, ink, true);
    Label("Subtitle", banner, "Purchases are simulated on this device", {0.0f, -44.0f}, {860.0f, 50.0f}, 36, ink, false);
    engine::Object* plaque = Box("NoticeBack", panel, {0.0f, 255.0f}, {900.0f, 100.0f}, {0.78f, 0.1f, 0.12f, 1.0f});
    plaque->GetComponent<engine::Image>()->raycastTarget = false;
    Label("Notice", panel, "No money is charged.", {0.0f, 255.0f}, {860.0f, 80.0f}, 60, Color::white(), true);
    Label("Title", panel, product.metadata.localizedTitle, {0.0f, 130.0f}, {900.0f, 90.0f}, 66, kGold, true);
    Label("Description", panel, product.metadata.localizedDescription, {0.0f, 45.0f}, {900.0f, 70.0f}, 44, kGrey, false);
    Label("Price", panel, product.metadata.localizedPriceString + " (test)", {0.0f, -70.0f}, {900.0f, 100.0f}, 80, kInk,
          true);

    auto button = [&](const char* name, float x, const char* caption, bool primary, LocalPurchaseService::Answer answer) {
        engine::Object* o = GameButton(name, panel, {x, -320.0f}, {420.0f, 150.0f}, caption, primary);
        // The sheet can outlive the service, so its buttons hold it weakly and do nothing once it
        // is gone.
        o->AddComponent<engine::Button>()->onClick.Subscribe(o, [service, answer] {
            if (auto s = service.lock()) s->AnswerSheet(answer);
        });
    };
    button("Cancel", -230.0f, "Cancel", false, LocalPurchaseService::Answer::Cancel);
    button("Buy", 230.0f, "Buy", true, LocalPurchaseService::Answer::Buy);
    // Escape is the system's back: it cancels, as the Cancel button does.
    root->AddComponent<engine::EscapeAction>()->action = [service] {
        if (auto s = service.lock()) s->AnswerSheet(LocalPurchaseService::Answer::Cancel);
    };

    // A payment sheet belongs to the system, not to the scene under it.
    engine::DontDestroyOnLoad(root);
    return root;
}

}  // namespace

// All or nothing: one bad entry among those for sale rejects the whole file, and *error, if given,
// gets the file's path and the reason. Parse errors and a missing "products" arrive as exceptions
// and end the same way.
std::optional<std::vector<Listing>> LocalPurchaseService::LoadCatalogue(const std::filesystem::path& file,
                                                                       std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<std::vector<Listing>> {
        if (error) *error = file.string() + ": " + why;
        return std::nullopt;
    };
    int readError = 0;
    const auto text = engine::AtomicFile::Read(file, &readError, engine::AtomicFile::GameDataMaxBytes);
    if (!text) return fail(engine::AtomicFile::Problem(readError, engine::AtomicFile::GameDataMaxBytes));
    try {
        const json j = json::parse(*text);
        std::vector<Listing> out;
        const json& products = j.at("products");
        for (std::size_t i = 0; i < products.size(); ++i) {
            const json& p = products[i];
            if (!p.contains("price")) continue;  // not sold in the store
            // The index counts skipped entries too, so it matches the position in the file: a
            // third product without a title is reported as "products[2].title: missing or not a
            // text".
            const std::string at = "products[" + std::to_string(i) + "].";
            auto field = [&](const char* name) {
                // The presence check has to come first, because operator[] on a const json must
                // not be given a key that is not there.
                if (!p.contains(name) || !p[name].is_string()) throw std::runtime_error(at + name + ": missing or not a text");
                return p[name].get<std::string>();
            };
            out.push_back({field("productId"), {field("price"), field("title"), field("description")}});
        }
        return out;
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}

LocalPurchaseService::LocalPurchaseService(Options options) : options_(std::move(options)) {}

void LocalPurchaseService::Initialize(std::weak_ptr<IStoreListener> listener, const ConfigurationBuilder& builder) {
    // Held weakly: the caller keeps the listener alive, and if it is gone when initialisation
    // finishes, nothing more happens.
    listener_ = std::move(listener);
    builder_ = builder;
    Later(weak_from_this(), options_.initializationSeconds, [](LocalPurchaseService& s) { s.FinishInitialization(); });
}

void LocalPurchaseService::FinishInitialization() {
    auto listener = listener_.lock();
    if (!listener) return;
    // A failure set in the options takes precedence over the one found below, but the products are
    // matched either way.
    std::optional<InitializationFailureReason> failure = options_.failInitialization;
    products_.clear();
    bool any = false;
    for (const ProductDefinition& d : builder_.products()) {
        Product p;
        p.definition = d;
        // The catalogue is searched by the store's own id, whereas WithID() uses the game's id. A
        // product without a match stays in the list, though it does not count towards having
        // something to sell.
        auto it = std::find_if(options_.catalogue.begin(), options_.catalogue.end(), [&](const Listing& l) { return l.productId == d.storeSpecificId; });
        if (it != options_.catalogue.end()) {
            p.metadata = it->metadata;
            p.availableToPurchase = true;
            any = true;
        }
        products_.push_back(std::move(p));
    }
    if (!failure && !any) failure = InitializationFailureReason::NoProductsAvailable;
    if (failure) {
        products_.clear();
        listener->OnInitializeFailed(*failure);
        return;
    }
    // Set before the listener is told, so it may start a purchase from inside OnInitialized. The
    // ledger is loaded first as well: SaveLedger() writes the whole list, and saving before
    // loading would drop the earlier payments from the file.
    initialized_ = true;
    LoadLedger();
    listener->OnInitialized(*this, *this);
    // Payments approved earlier and never completed are delivered again.
    const std::vector<LedgerEntry> unfinished = ledger_;
    for (const LedgerEntry& e : unfinished) Deliver(e);
}

// The pointer leads into products_ and is good until the list is rebuilt by the next
// initialisation. Null for an unknown id.
const Product* LocalPurchaseService::WithID(const std::string& id) const {
    for (const Product& p : products_)
        if (p.definition.id == id) return &p;
    return nullptr;
}

// Refusals reach the listener from a later call on the main loop, not from inside
// InitiatePurchase(). The product is captured by value, so the caller's object need not last that
// long.
void LocalPurchaseService::FailLater(const Product& product, PurchaseFailureReason reason) {
    Later(weak_from_this(), 0.0f, [product, reason](LocalPurchaseService& s) {
        if (auto l = s.listener_.lock()) l->OnPurchaseFailed(product, reason);
    });
}

void LocalPurchaseService::InitiatePurchase(const Product& product) {
    if (!initialized_) return FailLater(product, PurchaseFailureReason::PurchasingUnavailable);
    if (sheet_) return FailLater(product, PurchaseFailureReason::ExistingPurchasePending);
    // Just the id is taken from the caller's product; the sheet shows the service's own record,
    // with the catalogue's title and price.
    const Product* known = WithID(product.definition.id);
    if (!known || !known->availableToPurchase) return FailLater(product, PurchaseFailureReason::ProductUnavailable);
    OpenSheet(*known);
}

void LocalPurchaseService::OpenSheet(const Product& product) {
    // The id is enough: AnswerSheet() looks the product up again when the answer comes.
    sheetProduct_ = product.definition.id;
    sheet_ = BuildSheet(product, weak_from_this());
    if (nextAnswer_) {
        const Answer answer = *nextAnswer_;
        nextAnswer_.reset();
        // Tied to the sheet and not to null, so that AnswerSheet() can cancel it when a button is
        // pressed within the quarter of a second.
        engine::Tweens::delayedCall(sheet_.get(), kScriptedAnswerSeconds, [self = weak_from_this(), answer] {
            if (auto s = self.lock()) s->AnswerSheet(answer);
        }).setIgnoreTimeScale();
    }
}

// Closes the sheet, then reports the answer. A second answer finds no sheet and is ignored, and
// because sheet_ is already empty when the listener is called, the listener may start another
// purchase right away.
void LocalPurchaseService::AnswerSheet(Answer answer) {
    engine::Object* sheet = sheet_.get();
    if (!sheet) return;
    engine::Tweens::cancel(sheet);
    engine::Destroy(sheet);
    sheet_.reset();
    const Product* product = WithID(sheetProduct_);
    if (!product) return;
    const Product copy = *product;
    auto listener = listener_.lock();
    switch (answer) {
        case Answer::Cancel:
            if (listener) listener->OnPurchaseFailed(copy, PurchaseFailureReason::UserCancelled);
            return;
        case Answer::Decline:
            if (listener) listener->OnPurchaseFailed(copy, PurchaseFailureReason::PaymentDeclined);
            return;
        case Answer::Unavailable:
            if (listener) listener->OnPurchaseFailed(copy, PurchaseFailureReason::ProductUnavailable);
            return;
        case Answer::Buy:
            break;
    }
    // The payment is kept before anyone is told of it: from here on it cannot be lost.
    const LedgerEntry entry{NewTransactionId(), copy.definition.id};
    // Added before saving because SaveLedger() writes ledger_ as it stands. If the write fails,
    // the entry is taken out again so that memory matches the file, and the purchase is reported
    // as failed instead of being delivered.
    ledger_.push_back(entry);
    if (!SaveLedger()) {
        ledger_.pop_back();
        if (listener) listener->OnPurchaseFailed(copy, PurchaseFailureReason::PurchasingUnavailable);
        return;
    }
    Checkpoint("store-approved");
    Deliver(entry);
}

// Hands one payment to the listener. Unless the answer is Complete, or when there is no listener,
// the entry stays in the ledger: the game can confirm it later through ConfirmPendingPurchase(),
// or the next initialisation delivers it again.
void LocalPurchaseService::Deliver(const LedgerEntry& entry) {
    auto listener = listener_.lock();
    const Product* product = WithID(entry.productId);
    if (!listener) return;
    PurchaseEventArgs e;
    // A payment may be for a product the game no longer registers. It is still delivered, with the
    // stored id used for both ids and the type set to Consumable.
    if (product) e.purchasedProduct = *product;
    else e.purchasedProduct.definition = {entry.productId, entry.productId, ProductType::Consumable};
    e.purchasedProduct.transactionID = entry.transactionId;
    if (listener->ProcessPurchase(e) == PurchaseProcessingResult::Complete) ConfirmPendingPurchase(e.purchasedProduct);
}

void LocalPurchaseService::ConfirmPendingPurchase(const Product& product) {
    // Matched by transaction and not by product, so of two payments for the same product just the
    // one confirmed goes. An unknown transaction removes nothing and leaves the file untouched.
    const auto removed = std::erase_if(ledger_, [&](const LedgerEntry& e) { return e.transactionId == product.transactionID; });
    if (removed > 0) SaveLedger();
}

void LocalPurchaseService::LoadLedger() {
    ledger_.clear();
    const auto text = engine::AtomicFile::Read(options_.ledgerFile);
    if (!text) return;
    try {
        const json j = json::parse(*text);
        for (const json& t : j.at("transactions"))
            ledger_.push_back({t.at("transactionId").get<std::string>(), t.at("productId").get<std::string>()});
    } catch (const std::exception& e) {
        // Kept aside for a person to look at, never overwritten.
        std::string error;
        const auto aside = engine::AtomicFile::MoveAside(options_.ledgerFile, ".unreadable", &error);
        engine::Debug::LogError("Local store: " + options_.ledgerFile.string() + " is unreadable (" + e.what() + "); " +
                                (aside ? "moved to " + aside->string() : "could not move it aside: " + error));
        // Entries read before the error are dropped too: if the third of three is broken, the
        // first two are already in the list.
        ledger_.clear();
    }
}

bool LocalPurchaseService::SaveLedger() const {
    // Starts as an explicit array, so an empty ledger is written as [] and not as null.
    // LoadLedger() reads back these same key names, so the two must change together.
    json list = json::array();
    for (const LedgerEntry& e : ledger_) list.push_back({{"transactionId", e.transactionId}, {"productId", e.productId}});
    return engine::AtomicFile::Write(options_.ledgerFile, json{{"transactions", list}}.dump(2) + "\n");
}

engine::Object* LocalPurchaseService::sheet() const { return sheet_.get(); }

}  // namespace purchases
