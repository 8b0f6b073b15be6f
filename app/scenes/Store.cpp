/*
 * Builds the coin store window under a canvas and gives a scene its purchase manager. Both jobs
 * read the same product file: AddPurchaseManager takes from it the products that are sold, and
 * BuildStoreWindow turns each pack in it into a tile. The window's behaviour sits in CSGameStore.
 * The code here creates the objects, fills that component's fields and routes pack taps, closing
 * and opening to it. The callbacks hold Ref handles and test them before use, so a late tap does
 * nothing once its target is gone.
 */
#include "app/scenes/Store.h"

#include <filesystem>
#include <memory>
#include <string>

#include "app/scenes/SceneKit.h"
#include "economy/CSGameStore.h"
#include "economy/CSIAPManager.h"
#include "economy/CSIAPProduct.h"
#include "economy/CSStoreCoinPack.h"
#include "economy/CSToggleTap.h"
#include "minigames/CSRewardedCoins.h"
#include "platform/engine/Log.h"
#include "platform/sdk/purchases/LocalPurchaseService.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/UI.h"

namespace app::scenes {
namespace {

using namespace engine;

// BuildTile places tiles in a two by two block, so this number and its position sums must change
// together. With six per page, slot 4 would land exactly on slot 2.
constexpr int kTilesPerPage = 4;
// Tile centres lie 450 apart across and 470 down, which leaves a gap of 20 both ways and fits the
// 940 by 1000 page.
constexpr Vec2 kTileSize{430.0f, 450.0f};
using scenes::kGold;

std::filesystem::path ProductFile() { return std::filesystem::path(Assets::root()) / "store" / "products.json"; }

void InstallLocalStore() {
    // A service that is already installed stays, so entering a further scene does not replace it
    // or its state.
    if (purchases::PurchaseService::Current()) return;
    purchases::LocalPurchaseService::Options options;
    options.ledgerFile = DataFolder::File(purchases::LocalPurchaseService::LedgerFileName);
    std::string error;
    if (auto catalogue = purchases::LocalPurchaseService::LoadCatalogue(ProductFile(), &error)) {
        options.catalogue = std::move(*catalogue);
    } else {
        Debug::LogError("Local store: " + error);
        // A service is installed even without a catalogue. It is set to report failed
        // initialization, so the failure arrives through the purchase interface rather than as a
        // missing service.
        options.failInitialization = purchases::InitializationFailureReason::PurchasingUnavailable;
    }
    purchases::PurchaseService::Install(std::make_shared<purchases::LocalPurchaseService>(std::move(options)));
}

// The window's picture buttons, their pictures stretched to `size`.
Button* AddButton(const char* name, Object* parent, const char* sprite, Vec2 position, Vec2 size) {
    return scenes::AddButton(name, parent, sprite, position, size, {}, false);
}

// A little pile of coins: bigger packs show more of them.
void AddCoinPile(Object* tile, int coins) {
    Object* pile = Node("Pile", tile, {0.0f, 95.0f}, {300.0f, 170.0f});
    // There are six spots and the loop does not check the count, so callers must pass at most six
    // coins.
    static const Vec2 spots[] = {{0, -20}, {-60, -35}, {60, -35}, {-30, 20}, {30, 20}, {0, 60}};
    for (int i = 0; i < coins; ++i) {
        Image* coin = AddImage("Coin", pile, "ui/coin.svg", spots[i], {110.0f, 110.0f}, false);
        coin->preserveAspect = true;
    }
}

// `slot` is the place within the page and `index` the place in the whole store: the sixth pack has
// index 5 and slot 1.
CSStoreCoinPack* BuildTile(Object* page, int slot, int index, const CSStorePackData& data, ToggleGroup* group,
                           CSGameStore* store) {
    // Slots run left to right, then down: 0 is top left, 1 top right, 2 bottom left and 3 bottom
    // right.
    const Vec2 at{slot % 2 == 0 ? -225.0f : 225.0f, slot < 2 ? 235.0f : -235.0f};
    Image* back = AddImage(("Pack_" + data.product.productId).c_str(), page, "ui/win_frame.svg", at, kTileSize);
    back->type = Image::Type::Sliced;
    back->border = {60.0f, 60.0f, 60.0f, 60.0f};
    Object* tile = back->gameObject();
    Image* selected = AddImage("Selected", tile, "", {0.0f, 0.0f}, kTileSize, false);
    selected->set_color(kGold.WithAlpha(0.25f));

    auto* toggle = tile->AddComponent<Toggle>();
    toggle->set_targetGraphic(back);
    toggle->set_graphic(selected);
    toggle->set_group(group);
    toggle->SetIsOnWithoutNotify(false);
    tile->AddComponent<CSToggleTap>();

    // The pile follows the pack's place in the file, not its coin amount: index 2 shows three
    // coins, index 9 shows six. The file has to list packs from small to large for the piles to
    // make sense.
    AddCoinPile(tile, data.isRewarded ? 1 : std::min(6, index + 1));
    if (data.isRewarded) AddLabel("Badge", tile, "GIFT", {140.0f, 170.0f}, {130.0f, 60.0f}, 40, {0.5f, 1.0f, 0.5f, 1.0f});
    auto* pack = tile->AddComponent<CSStoreCoinPack>();
    pack->product = data.product;
    pack->isRewarded = data.isRewarded;
    pack->toggle = toggle;
    pack->total = AddLabel("Total", tile, CSStoreCoinPack::TotalText(data.product.coins), {0.0f, -45.0f}, {380.0f, 80.0f},
                           70, kGold);
    AddLabel("Caption", tile, "COINS", {0.0f, -100.0f}, {300.0f, 44.0f}, 36);
    Image* priceBack = AddImage("PriceBack", tile, "ui/button_generic.svg", {0.0f, -170.0f}, {330.0f, 90.0f}, false);
    priceBack->set_color(data.isRewarded ? Color{0.55f, 1.0f, 0.55f, 1.0f} : Color{0.45f, 0.85f, 1.0f, 1.0f});
    pack->price = AddLabel("Price", priceBack->gameObject(), data.isRewarded ? "FREE" : data.price, {0.0f, 3.0f},
                           {290.0f, 64.0f}, 52);
    pack->SetPrice(data.price);

    const Ref<CSGameStore> s(store);
    const Ref<CSStoreCoinPack> p(pack);
    // The new toggle value is dropped, so OnPack is called when a tile switches off as well as
    // when it switches on.
    toggle->onValueChanged.Subscribe(pack, [s, p](bool) {
        if (s && p) s->OnPack(p.get());
    });
    return pack;
}

}  // namespace

CSIAPManager* AddPurchaseManager(Object* managers) {
    // Read first, so a product file that fails to load throws before a service is installed or a
    // component added.
    const std::vector<CSStorePackData> packs = LoadStorePacks(ProductFile());
    InstallLocalStore();
    auto* manager = managers->AddComponent<CSIAPManager>();
    manager->products = SoldProducts(packs);
    return manager;
}

CSGameStore* BuildStoreWindow(Object* canvas, CSBankCoinPanel* coins) {
    const std::vector<CSStorePackData> packs = LoadStorePacks(ProductFile());

    Object* root = CreateUIObject("Store", canvas);
    RectTransform::Of(root)->Stretch();
    Image* dim = root->AddComponent<Image>();
    // The window is built in its hidden state: clear background, no raycasts, and a board with
    // zero alpha and zero scale. Without the raycast setting, this canvas-wide object could take
    // taps meant for the screen below.
    dim->set_color(Color::black().WithAlpha(0.0f));
    auto* group = root->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    group->interactable = false;
    auto* store = root->AddComponent<CSGameStore>();
    store->coinPanel = coins;

    constexpr Vec2 kBoardSize{1000.0f, 1560.0f};
    Object* board = Node("Board", root, {0.0f, -30.0f}, kBoardSize);
    // An opaque base under the panel's translucent picture: the machine does not show through.
    AddImage("Base", board, "", {0.0f, 0.0f}, kBoardSize - Vec2{24.0f, 24.0f})->set_color({0.08f, 0.03f, 0.14f, 1.0f});
    Image* back = AddImage("Back", board, "ui/panel.svg", {0.0f, 0.0f}, kBoardSize);
    back->type = Image::Type::Sliced;
    back->border = {48.0f, 48.0f, 48.0f, 48.0f};
    back->set_color({0.30f, 0.16f, 0.45f, 1.0f});
    board->AddComponent<CanvasGroup>()->set_alpha(0.0f);
    board->set_localScale({0.0f, 0.0f});
    store->board = RectTransform::Of(board);

    AddLabel("TitleShadow", board, "COIN STORE", {5.0f, 675.0f}, {800.0f, 120.0f}, 100, Color::black().WithAlpha(0.5f));
    AddLabel("Title", board, "COIN STORE", {0.0f, 680.0f}, {800.0f, 120.0f}, 100, kGold);
    Button* close = AddButton("Close", board, "ui/button_close.svg", {420.0f, 700.0f}, {120.0f, 120.0f});
    close->image()->preserveAspect = true;
    const Ref<CSGameStore> s(store);
    close->onClick.Subscribe(store, [s] {
        if (s) s->OnClose();
    });
    // Escape closes the open store as its close button does.
    root->AddComponent<EscapeAction>()->action = [s] {
        if (s && s->active()) s->OnClose();
    };

    auto* coinsLabel = AddLabel<RichText>("Coins", board, "", {0.0f, 560.0f}, {900.0f, 80.0f}, 52);
    store->coinsLabel = coinsLabel;

    Object* view = Node("Packs", board, {0.0f, -20.0f}, {940.0f, 1000.0f});
    view->AddComponent<RectMask2D>();
    auto* pages = view->AddComponent<PageView>();
    pages->ignoreTimeScale = true;
    Object* content = CreateUIObject("Content", view);
    RectTransform::Of(content)->Stretch();
    pages->set_content(RectTransform::Of(content));
    // One group on the content, not one per page, keeps the selection single across all pages.
    auto* toggles = content->AddComponent<ToggleGroup>();
    // Every tile starts switched off, so the group has to accept having no selection.
    toggles->allowSwitchOff = true;
    store->_shopItemsScroll = pages;

    Object* page = nullptr;
    for (std::size_t i = 0; i < packs.size(); ++i) {
        const int slot = static_cast<int>(i) % kTilesPerPage;
        // Slot 0 comes up at the first pack, so `page` is set before any tile needs it. Six packs
        // give Page0 with four tiles and Page1 with two.
        if (slot == 0)
            page = Node(("Page" + std::to_string(i / kTilesPerPage)).c_str(), content, {0.0f, 0.0f}, {940.0f, 1000.0f});
        store->packs.push_back(BuildTile(page, slot, static_cast<int>(i), packs[i], toggles, store));
    }

    const Ref<PageView> view_(pages);
    Button* prev = AddButton("Prev", board, "ui/button_minus.svg", {-300.0f, -610.0f}, {110.0f, 110.0f});
    prev->onClick.Subscribe(store, [view_] {
        // No range check is made here: on page 0 this asks for page -1 and leaves the limit to
        // MoveToPage. The Next button does likewise at the last page.
        if (view_) view_->MoveToPage(view_->currentPage() - 1);
    });
    Button* next = AddButton("Next", board, "ui/button_plus.svg", {300.0f, -610.0f}, {110.0f, 110.0f});
    next->onClick.Subscribe(store, [view_] {
        if (view_) view_->MoveToPage(view_->currentPage() + 1);
    });
    AddLabel("PageHint", board, "MORE PACKS", {0.0f, -610.0f}, {400.0f, 60.0f}, 40, {0.85f, 0.72f, 1.0f, 1.0f});

    Text* message = AddLabel("Message", board, "", {0.0f, -710.0f}, {920.0f, 70.0f}, 40, {1.0f, 0.55f, 0.5f, 1.0f});
    store->message = message;
    // The gift pack pays its coins for a rewarded video, as the machines' free-coins button does.
    store->watchRewarded = [s](CSStoreCoinPack* pack) {
        if (!s || !pack) return;
        // The amount is copied out so that the reward callback does not need the pack to exist
        // when it runs.
        const float gift = pack->product.coins;
        CSRewardedCoins::Watch([gift] { return gift; }, s->coinPanel.get(), RectTransform::Of(pack->gameObject()));
    };
    return store;
}

void OpenStoreOnClick(Button* button, CSGameStore* store) {
    const Ref<CSGameStore> s(store);
    button->onClick.Subscribe(store, [s] {
        if (s) s->Appear();
    });
}

}  // namespace app::scenes
