/*
 * Builds the lobby scene: the top bar, machine tiles, daily rewards, present, wheel, store and
 * settings. BuildLobby makes the parts in order and wires them together, because several need a
 * pointer to one made earlier; the coin panel from the top bar is handed to the daily rewards, the
 * present, the wheel and the store. Button and toggle callbacks hold a Ref to their target and
 * test it before use, so a press after the target is gone does nothing. A tile press goes through
 * CSGameLobby, whose openMachine hook is set to EnterMachine.
 */
#include "app/scenes/Lobby.h"

#include <string>
#include <vector>

#include "app/scenes/Journey.h"
#include "app/scenes/Loading.h"
#include "app/scenes/LobbyData.h"
#include "app/scenes/LobbyLogin.h"
#include "app/scenes/LobbyWheel.h"
#include "app/scenes/Machines.h"
#include "app/scenes/SaveNotice.h"
#include "app/scenes/SceneKit.h"
#include "app/scenes/Store.h"
#include "economy/CSBankCoinPanel.h"
#include "economy/CSGameLobby.h"
#include "economy/CSLobbyDailyReward.h"
#include "economy/CSLobbyPresent.h"
#include "economy/CSSettingsPanel.h"
#include "economy/CSToggleTap.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Physics2D.h"
#include "platform/ui/UI.h"

namespace app {
namespace {

using namespace engine;
using scenes::AddImage;
using scenes::AddLabel;
using scenes::AddButton;
using scenes::Node;

using scenes::kGold;

CSBankCoinPanel* BuildCoins(Object* top) {
    Object* coins = Node("Coins", top, {-40.0f, 0.0f}, {520.0f, 110.0f});
    coins->AddComponent<Image>()->set_sprite("ui/slider_back.svg");
    Image* icon = AddImage("Icon", coins, "ui/coin.svg", {-215.0f, 0.0f}, {100.0f, 100.0f});
    icon->preserveAspect = true;
    Text* label = AddLabel("Label", coins, "", {40.0f, 0.0f}, {400.0f, 90.0f}, 60, {1.0f, 0.9f, 0.45f, 1.0f});
    auto* bank = coins->AddComponent<CSBankCoinPanel>();
    bank->text = label;
    bank->coinIcon = RectTransform::Of(icon->gameObject());
    bank->formatText = true;
    bank->particle = scenes::CoinFlight();
    return bank;
}

// The menu's popup, the small settings: it is on the menu's own layer, so pressing on it
// leaves the menu open.
CSSettingsPanelSmall* BuildMenuPopup(Object* canvas, CSSettingsPanel* settings) {
    Object* layer = Node("MenuPanel", canvas, {-250.0f, 660.0f}, {520.0f, 340.0f});
    // The layer and the collider belong together: the menu button in BuildTopPanel carries the
    // same pair, so both must keep the same layer name.
    layer->set_layer("MenuPanel");
    layer->AddComponent<Collider2D>();
    return BuildSettingsPanelSmall(layer, {0.0f, 0.0f}, settings);
}

// Returns its two results through the reference parameters; BuildLobby passes null pointers in and
// may use them only after this call.
void BuildTopPanel(Object* canvas, CSBankCoinPanel*& coins, CSMenuToggle*& menu) {
    Object* top = CreateUIObject("TopPanel", canvas);
    // Anchors and pivot are all at the top centre, so the bar hangs 20 units below the canvas's
    // upper edge whatever the canvas height.
    RectTransform::Of(top)->Set({0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -20.0f}, {1080.0f, 130.0f});
    Image* back = AddImage("Back", top, "ui/panel.svg", {0.0f, 0.0f}, {1080.0f, 130.0f});
    RectTransform::Of(back->gameObject())->Stretch();
    back->type = Image::Type::Sliced;
    // Sliced borders keep the corners at 40 units while the middle stretches; of the 130 units of
    // height, 50 are left for the middle.
    back->border = {40.0f, 40.0f, 40.0f, 40.0f};
    back->set_color({0.42f, 0.26f, 0.62f, 1.0f});

    // The menu button is on the menu's layer too: the press that opens it must not close it.
    Image* menuImage = AddImage("Menu", top, "lobby/button_menu.svg", {-460.0f, 0.0f}, {112.0f, 112.0f});
    menuImage->preserveAspect = true;
    Object* menuObject = menuImage->gameObject();
    menuObject->set_layer("MenuPanel");
    menuObject->AddComponent<Collider2D>();
    auto* toggle = menuObject->AddComponent<Toggle>();
    toggle->transition = Selectable::Transition::None;
    menuObject->AddComponent<CSToggleTap>();
    menu = menuObject->AddComponent<CSMenuToggle>();
    const Ref<CSMenuToggle> m(menu);
    toggle->onValueChanged.Subscribe(menuObject, [m](bool on) {
        if (m) m->OnMiniSettings(on);
    });

    coins = BuildCoins(top);
    // Opens the store once it is built (BuildLobby).
    Button* store = AddButton("Store", top, "lobby/button_store.svg", {390.0f, 0.0f}, {260.0f, 104.0f}, nullptr);
    store->image()->preserveAspect = false;
}

// Adds one tile per name in a list that ends with a null pointer, then puts the "coming soon"
// picture in the next free place. The four places therefore allow at most three machines: with
// three, n ends at 3 and the picture takes {235, -250}. A longer list needs more places first.
void BuildTiles(Object* canvas, CSGameLobby* lobby) {
    Object* themes = Node("Themes", canvas, {0.0f, 90.0f}, {1000.0f, 1000.0f});
    auto* list = themes->AddComponent<CSLobbyScrollView>();
    Object* content = CreateUIObject("Content", themes);
    RectTransform::Of(content)->Stretch();
    auto* group = content->AddComponent<ToggleGroup>();
    // Lets the group have no tile lit at all, instead of insisting on one.
    group->allowSwitchOff = true;
    lobby->themesContent = content;

    constexpr float kScale = 0.6f;  // the 600 x 800 tile pictures, two by two
    // Offsets of the tile centres. A scaled tile measures 360 x 480, so centres 470 apart across
    // and 500 apart down leave gaps of 110 and 20 units.
    const Vec2 places[] = {{-235.0f, 250.0f}, {235.0f, 250.0f}, {-235.0f, -250.0f}, {235.0f, -250.0f}};
    int n = 0;
    const Ref<CSGameLobby> l(lobby);
    for (const char* const* machine = MachineSceneNames(); *machine; ++machine, ++n) {
        const std::string name = *machine;
        list->scenes.push_back({name, "lobby/tile_" + name + ".svg", 0});
        Object* tile = Node(name.c_str(), content, places[n], {600.0f, 800.0f});
        tile->set_localScale({kScale, kScale});
        // Comes before the picture button, so it lies behind it and shows as a rim: (700 - 600) /
        // 2 * 0.6 = 30 units on each side.
        Image* lit = AddImage("Highlight", tile, "ui/win_frame.svg", {0.0f, 0.0f}, {700.0f, 900.0f}, false);
        lit->type = Image::Type::Sliced;
        lit->border = {80.0f, 80.0f, 80.0f, 80.0f};
        auto* toggle = tile->AddComponent<Toggle>();
        toggle->transition = Selectable::Transition::None;
        toggle->set_graphic(lit);
        toggle->set_group(group);
        auto* back = tile->AddComponent<CSGameBack>();
        // Takes the entry pushed at the start of this pass, so the push must stay ahead of this
        // line.
        back->data = list->scenes.back();
        const Ref<Object> t(tile);
        Button* play = AddButton("Image", tile, "", {0.0f, 0.0f}, {600.0f, 800.0f}, [l, t] {
            if (l && t) l->OnPlay(t.get());
        });
        // The tile component gets the button's own image, so the picture it works on is also the
        // area that is pressed.
        back->image = play->image();
        back->playButton = play;
    }
    Image* soon = AddImage("ComingSoon", content, "lobby/tile_ComingSoon.svg", places[n], {600.0f, 800.0f}, false);
    soon->gameObject()->set_localScale({kScale, kScale});
    list->comingSoon = soon->gameObject();
}

void BuildDaily(Object* canvas, const LobbyData& data, CSBankCoinPanel* coins) {
    Object* panel = Node("Daily", canvas, {0.0f, -600.0f}, {1060.0f, 320.0f});
    Image* back = panel->AddComponent<Image>();
    back->set_sprite("ui/panel.svg");
    back->type = Image::Type::Sliced;
    back->border = {48.0f, 48.0f, 48.0f, 48.0f};
    back->raycastTarget = false;
    auto* daily = panel->AddComponent<CSLobbyDailyReward>();
    daily->coinPanel = coins;
    AddLabel("Title", panel, "DAILY BONUS", {0.0f, 124.0f}, {600.0f, 56.0f}, 46, kGold);

    Object* row = Node("Days", panel, {0.0f, 10.0f}, {1020.0f, 180.0f});
    const int count = static_cast<int>(data.dailyRewards.size());
    // Tiles are at most 146 units apart and move closer when the row would overflow: 7 rewards
    // give 1020 / 7 = 145.7, while 5 would give 204 and are held at 146. With no rewards the float
    // division yields infinity, the minimum is 146 and the loop adds nothing.
    const float pitch = std::min(146.0f, 1020.0f / static_cast<float>(count));
    for (int i = 0; i < count; ++i) {
        // Centres the row on zero. With 7 tiles the first has x = (0 - 3) * 145.7 = -437, the
        // fourth 0 and the last 437.
        const float x = (static_cast<float>(i) - static_cast<float>(count - 1) / 2.0f) * pitch;
        const std::string name = "Day" + std::to_string(i);
        Image* tileBack = AddImage(name.c_str(), row, "lobby/day_tile.svg", {x, 0.0f}, {pitch - 8.0f, 180.0f}, false);
        Object* tile = tileBack->gameObject();
        Image* lit = AddImage("Lit", tile, "lobby/day_tile_lit.svg", {0.0f, 0.0f}, {pitch - 8.0f, 180.0f}, false);
        auto* toggle = tile->AddComponent<Toggle>();
        toggle->transition = Selectable::Transition::None;
        toggle->set_interactable(false);  // the panel lights it; the player does not
        toggle->set_graphic(lit);
        AddLabel("Day", tile, "DAY " + std::to_string(i + 1), {0.0f, 62.0f}, {pitch - 24.0f, 36.0f}, 28);
        auto* reward = AddLabel<RichText>("Reward", tile, "", {0.0f, -64.0f}, {pitch - 16.0f, 40.0f}, 30, kGold);
        Image* check = AddImage("Check", tile, "lobby/day_check.svg", {22.0f, -18.0f}, {76.0f, 76.0f}, false);
        check->preserveAspect = true;
        // Starts hidden; the day component below keeps the pointer through which it can be shown.
        check->gameObject()->SetActive(false);
        auto* day = tile->AddComponent<CSLobbyDayReward>();
        day->reward = data.dailyRewards[i];
        day->rewardLabel = reward;
        day->check = check->gameObject();
        // Pushed in loop order, so the index in `days` equals the index in the reward list. Only
        // the visible caption counts from one: index 0 reads "DAY 1".
        daily->days.push_back(day);
    }
    const Ref<CSLobbyDailyReward> d(daily);
    // Wide enough for the wait until the next reward ("NEXT IN 23:59:59") once today's is collected.
    Button* collect = AddButton("Collect", panel, "ui/button_generic.svg", {0.0f, -116.0f}, {440.0f, 96.0f}, [d] {
        if (d) d->OnCollect();
    });
    collect->image()->preserveAspect = false;
    collect->set_interactable(false);  // until today's reward is found waiting
    daily->collectLabel = AddLabel("Text", collect->gameObject(), "COLLECT", {0.0f, 3.0f}, {390.0f, 56.0f}, 42);
    daily->collect = collect;
}

// The gift box template: flies in, pulses, and opens on a tap.
Prefab GiftBox() {
    // The prefab holds a function, not a finished object: each run builds a new box under the
    // given parent, and the tap handler refers to that box's own component.
    return Prefab([](Object* parent) {
        Object* box = Node("Box", parent, {0.0f, 0.0f}, {200.0f, 200.0f});
        box->AddComponent<CanvasGroup>();
        Image* image = box->AddComponent<Image>();
        image->set_sprite("lobby/gift_box.svg");
        image->preserveAspect = true;
        auto* present = box->AddComponent<CSLobbyPresentBox>();
        auto* button = box->AddComponent<Button>();
        box->AddComponent<CSButtonTap>();
        const Ref<CSLobbyPresentBox> p(present);
        button->onClick.Subscribe(box, [p] {
            if (p) p->OnPresent();
        });
        return box;
    });
}

void BuildPresent(Object* canvas, const LobbyData& data, CSBankCoinPanel* coins) {
    Object* spot = Node("Present", canvas, {-380.0f, -850.0f}, {220.0f, 170.0f});
    auto* present = spot->AddComponent<CSLobbyPresent>();
    present->coinPanel = coins;
    present->reward = data.presentCoins;
    present->present = GiftBox();
    Image* bar = AddImage("Bar", spot, "ui/xp_bar_back.svg", {0.0f, -70.0f}, {240.0f, 30.0f}, false);
    Image* fill = AddImage("Fill", bar->gameObject(), "ui/xp_bar_fill.svg", {0.0f, 0.0f}, {240.0f, 30.0f}, false);
    RectTransform::Of(fill->gameObject())->Stretch();
    // A filled image is cropped, not resized, so the rounded picture keeps its shape: an amount of
    // 0.5 shows 120 of the 240 units. It starts empty.
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->set_fillAmount(0.0f);
    present->bar = fill;
    present->timerLabel = AddLabel<RichText>("Timer", spot, "", {0.0f, 0.0f}, {220.0f, 70.0f}, 56);
}

void BuildLobby() {
    // This local goes away when the function returns, so the builders must take what they need
    // during the call and keep no reference to it.
    const LobbyData data = LobbyData::Load(std::filesystem::path(Assets::root()) / "lobby" / "lobby.json");
    BuildManagers();

    Object* canvas = scenes::BuildSceneCanvas(Color{0.07f, 0.03f, 0.16f, 1.0f});
    auto* lobby = canvas->AddComponent<CSGameLobby>();

    Image* background = AddImage("Background", canvas, "lobby/background.svg", {0.0f, 0.0f}, {1080.0f, 1920.0f}, false);
    RectTransform::Of(background->gameObject())->Stretch();
    AddImage("Logo", canvas, "lobby/logo.svg", {0.0f, 700.0f}, {560.0f, 258.0f}, false)->preserveAspect = true;

    CSBankCoinPanel* coins = nullptr;
    CSMenuToggle* menu = nullptr;
    // Must run before the daily rewards, the present, the wheel window and the store, which would
    // otherwise be given a null coin panel.
    BuildTopPanel(canvas, coins, menu);
    BuildTiles(canvas, lobby);
    BuildDaily(canvas, data, coins);
    BuildPresent(canvas, data, coins);
    BuildLobbyWheelButton(canvas, lobby);
    BuildLobbyLoginButton(canvas);
    // Told here too when progress cannot be saved (a full disk, a read-only folder).
    BuildSaveNotice(canvas);

    lobby->wheel = BuildWheelWindow(canvas, data, coins);

    // The coin store, over the screen and its windows.
    CSGameStore* store = scenes::BuildStoreWindow(canvas, coins);
    // The button was made without a handler because the store did not exist yet. It is found again
    // by path, so renaming "TopPanel" or "Store" in BuildTopPanel would leave it without an
    // action.
    if (Object* button = canvas->Find("TopPanel/Store")) scenes::OpenStoreOnClick(button->GetComponent<Button>(), store);

    // The full settings go on top of everything; the menu's popup opens them.
    CSSettingsPanel* settings = BuildSettingsPanel(canvas);
    CSSettingsPanelSmall* popup = BuildMenuPopup(canvas, settings);
    // The popup needs the settings pointer, so its layer is created later and would cover the
    // settings window. Giving the layer the window's sibling index moves it just beneath: with the
    // window at 12 and the layer at 13, the layer takes 12 and the window shifts to 13.
    popup->gameObject()->parent()->SetSiblingIndex(settings->gameObject()->GetSiblingIndex());
    const Ref<CSSettingsPanelSmall> small(popup);
    // Connects the menu toggle to the popup only now, as the toggle was built with the top bar,
    // long before the popup.
    menu->miniSettings = [small](bool show) {
        if (small) small->set_show(show);
    };
    // A tile goes to its machine through the machine's loading screen.
    CSGameLobby::openMachine = EnterMachine;
}

}  // namespace

// Stores the builder only. The data file is read inside BuildLobby, so each build of the scene
// loads it anew.
void RegisterLobbyScene() { SceneManager::Register("GameLobby", BuildLobby); }

}  // namespace app
