#include "app/scenes/Mill.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/scenes/AlertKit.h"
#include "app/scenes/SceneKit.h"
#include "core/CSGlowAnimation.h"
#include "core/CSReels.h"
#include "core/CSThemeReels.h"
#include "economy/CSBankCoinPanel.h"
#include "minigames/CSBonusStartAlerts.h"
#include "minigames/CSLFBGAlertBoard.h"
#include "minigames/CSLFBGArrow.h"
#include "minigames/CSLFBGBonusGame.h"
#include "minigames/CSLFBGMill.h"
#include "minigames/CSLFBGMillData.h"
#include "minigames/CSLFBGReward.h"
#include "minigames/CSLFBGWinAlert.h"
#include "platform/engine/Object.h"
#include "platform/ui/UI.h"
#include "economy/CSUtilities.h"

namespace app {
namespace {

using namespace engine;
using scenes::AddLabel;
using scenes::Node;

constexpr float kPi = 3.14159265358979f;
// The wheel's picture is 800 x 800 with its rim at radius 380; the slots sit at kSlotRadius.
constexpr float kWheelSize = 800.0f;
constexpr float kSlotRadius = 292.0f;
constexpr float kArrowRadius = 435.0f;
constexpr Vec2 kWheelCentre{0.0f, 215.0f};
// Direction of arrow 0 (straight up); arrow i is i quarter turns on, counter-clockwise, so it
// points at the slot 3 i places on when there are twelve slots.
constexpr float kArrowZero = 90.0f;
using scenes::kGold;
const Color kCream{1.0f, 0.95f, 0.82f, 1.0f};
// Slot labels: the farm's outline brown, readable on every sector colour.
const Color kInk{0.23f, 0.13f, 0.05f, 1.0f};

// Pictures here are decoration: they never take the pointer.
Image* AddImage(const char* name, Object* parent, std::string sprite, Vec2 position, Vec2 size) {
    return scenes::AddImage(name, parent, std::move(sprite), position, size, false);
}

// While the mill is open it takes the keys: space turns the mill, the rest does nothing (the
// machine's spin key must not reach the reels under it).
class CSLFBGKeys : public Component, public KeyHandler {
public:
    Ref<CSLFBonusGame> game;
    Ref<Button> spin;
    bool OnKey(const std::string& key) override {
        if (!game || !game->active()) return false;
        if (key == "space" && spin) spin->Press();
        return true;
    }
};

struct SlotLook {
    const char* icon;
    std::string text;
    const char* caption;
};

SlotLook LookOf(CSLFBGRewardTypes type) {
    const CSLFBGRewardEffect e = EffectOf(type);
    if (e.coins) return {"ui/coin.svg", CSUtilities::FormatNumber(static_cast<float>(e.coins)), "COINS"};
    if (e.freeSpins) return {"machines/LuckyFarm/mill/icon_free_spins.svg", "+" + std::to_string(e.freeSpins), "SPINS"};
    if (e.multiplier) return {"machines/LuckyFarm/mill/icon_multiplier.svg", "+" + std::to_string(e.multiplier), "MULTI"};
    if (e.millSpins) return {"machines/LuckyFarm/symbols/SymbolScatter.svg", "+1", "MILL"};
    if (e.millArrows) return {"machines/LuckyFarm/mill/icon_arrow.svg", "+1", "ARROW"};
    return {"machines/LuckyFarm/symbols/SymbolWild.svg", "WILD", "EXPAND"};
}

Vec2 OnCircle(float radius, float degrees) {
    const float r = degrees * kPi / 180.0f;
    return {radius * std::cos(r), radius * std::sin(r)};
}

// The wheel and its slots: slot k faces outward at kArrowZero + k x (360 / slots), so with the
// wheel at rest slot 0 is under arrow 0.
CSLFBGMill* BuildWheel(Object* window, const CSLFBGMillData& data) {
    Object* wheel = Node("Mill", window, kWheelCentre, {kWheelSize, kWheelSize});
    auto* back = wheel->AddComponent<Image>();
    back->set_sprite("machines/LuckyFarm/mill/wheel.svg");
    back->raycastTarget = false;
    auto* mill = wheel->AddComponent<CSLFBGMill>();
    const float step = 360.0f / static_cast<float>(data.rewards.size());
    for (std::size_t k = 0; k < data.rewards.size(); ++k) {
        const float direction = kArrowZero + step * static_cast<float>(k);
        const std::string name = "Slot" + std::to_string(k);
        Object* slot = Node(name.c_str(), wheel, OnCircle(kSlotRadius, direction), {150.0f, 170.0f});
        // The slot's top faces the rim.
        slot->set_localRotation(direction - 90.0f);
        slot->AddComponent<CSLFBGReward>()->type = data.rewards[k];
        const SlotLook look = LookOf(data.rewards[k]);
        // Icon by the rim, number and caption below it, each clear of the others.
        Image* icon = AddImage("Icon", slot, look.icon, {0.0f, 44.0f}, {80.0f, 80.0f});
        icon->preserveAspect = true;
        AddLabel("Text", slot, look.text, {0.0f, -22.0f}, {130.0f, 46.0f}, 42, kInk);
        AddLabel("Caption", slot, look.caption, {0.0f, -58.0f}, {120.0f, 28.0f}, 24, kInk);
        mill->rewards.emplace_back(slot);
    }
    AddImage("Hub", window, "machines/LuckyFarm/mill/hub.svg", kWheelCentre, {200.0f, 200.0f});
    return mill;
}

void BuildArrows(Object* window, CSLFBGMill* mill, int count) {
    for (int i = 0; i < count; ++i) {
        const float direction = kArrowZero + 90.0f * static_cast<float>(i);
        const std::string name = "Arrow" + std::to_string(i);
        Object* arrow = Node(name.c_str(), window, kWheelCentre + OnCircle(kArrowRadius, direction), {120.0f, 150.0f});
        // The tip points at the wheel's centre.
        arrow->set_localRotation(direction - 90.0f);
        Image* glow = AddImage("Glow", arrow, "machines/LuckyFarm/mill/arrow_glow.svg", {0.0f, 0.0f}, {200.0f, 230.0f});
        glow->set_color({1.0f, 0.9504018f, 0.0f, 0.0f});
        AddImage("Picture", arrow, "machines/LuckyFarm/mill/arrow.svg", {0.0f, 0.0f}, {120.0f, 150.0f});
        arrow->AddComponent<CSLFBGArrow>()->glow = glow->gameObject();
        arrow->SetActive(i == 0);
        mill->arrows.emplace_back(arrow);
    }
}

// A total under the wheel: a caption over a value, shown only while the game holds some.
Text* AddTotal(const char* name, Object* parent, const char* caption, Vec2 position, Ref<Object>& shown) {
    Image* box = AddImage(name, parent, "ui/win_frame.svg", position, {240.0f, 150.0f});
    box->type = Image::Type::Sliced;
    box->border = {60.0f, 60.0f, 60.0f, 60.0f};
    AddLabel("Caption", box->gameObject(), caption, {0.0f, 38.0f}, {200.0f, 34.0f}, 28, kCream);
    Text* value = AddLabel("Value", box->gameObject(), "0", {0.0f, -14.0f}, {200.0f, 70.0f}, 60, kGold);
    box->gameObject()->SetActive(false);
    shown = box->gameObject();
    return value;
}

CSLFBonusGame* BuildWindow(Object* canvas, const CSLFBGMillData& data) {
    Object* root = CreateUIObject("MillGame", canvas);
    RectTransform::Of(root)->Stretch();
    // Authored hidden: invisible and letting the pointer through until the game appears.
    auto* group = root->AddComponent<CanvasGroup>();
    group->set_alpha(0.0f);
    group->interactable = false;
    group->blocksRaycasts = false;
    Image* backdrop = AddImage("Backdrop", root, "machines/LuckyFarm/background.svg", {0.0f, 0.0f}, {1080.0f, 1920.0f});
    RectTransform::Of(backdrop->gameObject())->Stretch();
    backdrop->set_color({0.75f, 0.8f, 0.7f, 1.0f});
    backdrop->raycastTarget = true;  // the machine under the window takes no taps

    AddLabel("TitleShadow", root, "MILL BONUS", {5.0f, 825.0f}, {1000.0f, 150.0f}, 120, Color::black().WithAlpha(0.6f));
    // A dark rim keeps the gold title readable over the sun.
    scenes::AddTextRim("TitleRim", root, "MILL BONUS", {0.0f, 830.0f}, {1000.0f, 150.0f}, 120, {0.2f, 0.08f, 0.0f, 1.0f}, 6.0f);
    AddLabel("Title", root, "MILL BONUS", {0.0f, 830.0f}, {1000.0f, 150.0f}, 120, kGold);

    CSLFBGMill* mill = BuildWheel(root, data);
    BuildArrows(root, mill, data.arrows);

    auto* game = root->AddComponent<CSLFBonusGame>();
    game->mill = mill;
    Object* totals = Node("Totals", root, {0.0f, -480.0f}, {1040.0f, 300.0f});
    Image* totalsBack = AddImage("Back", totals, "ui/panel.svg", {0.0f, 0.0f}, {1040.0f, 330.0f});
    RectTransform::Of(totalsBack->gameObject())->Stretch();
    totalsBack->type = Image::Type::Sliced;
    totalsBack->border = {48.0f, 48.0f, 48.0f, 48.0f};
    totalsBack->set_color({0.45f, 0.26f, 0.1f, 0.92f});
    game->coinLabel = AddTotal("Coins", totals, "COINS", {-375.0f, 60.0f}, game->coinEnable);
    game->freeSpinsLabel = AddTotal("FreeSpins", totals, "FREE SPINS", {-125.0f, 60.0f}, game->freeSpinsEnable);
    game->multiplierLabel = AddTotal("Multiplier", totals, "MULTIPLIER", {125.0f, 60.0f}, game->multilierEnable);
    Image* wild = AddImage("ExpandWild", totals, "machines/LuckyFarm/symbols/SymbolWild.svg", {375.0f, 60.0f},
                           {150.0f, 150.0f});
    wild->preserveAspect = true;
    AddLabel("Caption", wild->gameObject(), "EXPANDING", {0.0f, -62.0f}, {220.0f, 34.0f}, 28, kGold);
    wild->gameObject()->SetActive(false);
    game->expandWildGameObject = wild->gameObject();
    // The mill's counts read as two-line badges ("Mill" over "Spins: 3"), each in its frame.
    const auto badge = [&](const char* name, const char* text, float x) {
        Image* frame = AddImage(name, totals, "ui/win_frame.svg", {x, -85.0f}, {400.0f, 136.0f});
        frame->type = Image::Type::Sliced;
        frame->border = {60.0f, 60.0f, 60.0f, 60.0f};
        Text* label = AddLabel("Text", frame->gameObject(), text, {0.0f, 0.0f}, {340.0f, 112.0f}, 44, kCream);
        label->alignment = TextAnchor::MiddleCenter;
        return label;
    };
    game->millSpinLabel = badge("MillSpins", "Mill \nSpins: 0", -250.0f);
    game->millArrowsLabel = badge("MillArrows", "Mill \nArrows: 1", 250.0f);

    const Ref<CSLFBonusGame> g(game);
    Button* spin = scenes::AddButton("Spin", root, "ui/button_spin.svg", {0.0f, -810.0f}, {230.0f, 230.0f}, [g] {
        if (g) g->OnSpin();
    });
    spin->transition = Selectable::Transition::SpriteSwap;
    spin->spriteState.pressedSprite = "ui/button_spin_pressed.svg";
    spin->spriteState.disabledSprite = "ui/button_spin_disabled.svg";
    Text* hint = AddLabel("Hint", root, "TAP SPIN TO TURN THE MILL!", {0.0f, -668.0f}, {900.0f, 64.0f}, 52, kGold);
    game->tutorial = hint->gameObject();

    auto* keys = root->AddComponent<CSLFBGKeys>();
    keys->game = game;
    keys->spin = spin;
    return game;
}

// The win alert, laid out like the machine's other alerts: dark backdrop, ribbon, title and
// board, authored hidden.
CSLFBSWinAlert* BuildWinAlert(Object* canvas, CSBankCoinPanel* coins) {
    scenes::AlertParts parts;
    auto* alert = scenes::BuildAlert<CSLFBSWinAlert>(canvas, "MillWinAlert", "alerts/title_total_win.svg", parts);
    Object* panel = parts.panel;

    alert->coinPanel = coins;

    auto* board = panel->AddComponent<CSLFBGAlertBoard>();
    Object* spins = Node("FreeSpins", panel, {-180.0f, 190.0f}, {340.0f, 170.0f});
    AddLabel("Caption", spins, "FREE SPINS", {0.0f, 50.0f}, {320.0f, 60.0f}, 44);
    board->freeSpinsGameObject = spins;
    board->freeSpinsLabel = AddLabel("Text", spins, "0", {0.0f, -30.0f}, {320.0f, 100.0f}, 96);
    Object* multi = Node("Multiplier", panel, {180.0f, 190.0f}, {340.0f, 170.0f});
    AddLabel("Caption", multi, "MULTIPLIER", {0.0f, 50.0f}, {320.0f, 60.0f}, 44);
    board->multiplierGameObject = multi;
    board->multiplierLabel = AddLabel("Text", multi, "X0", {0.0f, -30.0f}, {320.0f, 100.0f}, 96);
    Object* wild = Node("ExpandWild", panel, {0.0f, 70.0f}, {600.0f, 60.0f});
    AddLabel("Text", wild, "EXPANDING WILDS", {0.0f, 0.0f}, {600.0f, 60.0f}, 44, kGold);
    wild->SetActive(false);
    board->expandWildGameObject = wild;
    auto* totals = panel->AddComponent<scenes::CentredRow>();
    totals->buttons = {Ref<Object>(spins), Ref<Object>(multi)};
    totals->pitch = 360.0f;
    alert->boardScript = board;

    alert->rewardLabel = scenes::AddRewardLabel(panel);
    scenes::AddRewardButtons(panel, alert);
    return alert;
}

}  // namespace

CSLFBonusGame* BuildMillGame(Object* canvas, CSReels* reels, CSBankCoinPanel* coins) {
    auto* lf = dynamic_cast<CSLFReels*>(reels);
    if (!canvas || !lf) return nullptr;
    const CSLFBGMillData data = CSLFBGMillData::Load(CSLFBGMillData::PathFor(Assets::root()));

    CSLFBonusGame* game = BuildWindow(canvas, data);
    CSLFBSWinAlert* alert = BuildWinAlert(canvas, coins);
    alert->bonusGame = game;
    alert->reels = reels;
    game->alert = alert;
    if (auto* start = dynamic_cast<CSLFBGStartAlert*>(lf->alert.get())) start->bonusGame_ = game;
    return game;
}

}  // namespace app
