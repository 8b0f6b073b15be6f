/*
 * Builds the grave game's window and win alert from loaded data and wires them to the start alert,
 * the reels and the coin bank. Each hand in the data becomes a template: a hand prefab, its
 * animation and a prefab for each reward it lists. Graves pick their templates by index and are
 * laid out in centred rows. The prefabs can run after the loaded data has gone out of scope, so
 * they capture copies.
 */
#include "app/scenes/Graves.h"

#include <algorithm>
#include <string>

#include "app/scenes/AlertKit.h"
#include "app/scenes/SceneKit.h"
#include "core/CSBottomPanel.h"
#include "core/CSGlowAnimation.h"
#include "core/CSThemeReels.h"
#include "economy/CSToggleTap.h"
#include "minigames/CSBonusStartAlerts.h"
#include "minigames/CSLFBGAlertBoard.h"
#include "minigames/CSZLBGBonusGame.h"
#include "minigames/CSZLBGData.h"
#include "minigames/CSZLBGWinAlert.h"
#include "platform/engine/Object.h"
#include "platform/ui/Assets.h"
#include "platform/ui/UI.h"
#include "economy/CSUtilities.h"

namespace app {
namespace {

using namespace engine;
using scenes::AddLabel;
using scenes::Node;

// The graves panel fills the screen above the bottom panel once that has sunk by half its
// height (1920 - 500 / 2).
constexpr Vec2 kPanelSize{1080.0f, 1670.0f};
constexpr Vec2 kGraveSize{300.0f, 400.0f};
constexpr int kColumns = 3;
// Three columns span 2 x 340 + 300 = 980 of the panel's 1080 units, with gaps of 40 across and 100
// down between graves.
constexpr Vec2 kGravePitch{340.0f, 500.0f};
constexpr float kGravesTop = 70.0f;  // centre of the first row, from the panel's centre
using scenes::kGold;
const Color kAcid{0.71f, 1.0f, 0.29f, 1.0f};
const std::string kArt = "machines/Zombieland/graves/";

// Pictures here are decoration: they never take the pointer.
Image* AddImage(const char* name, Object* parent, std::string sprite, Vec2 position, Vec2 size) {
    return scenes::AddImage(name, parent, std::move(sprite), position, size, false);
}

// What a reward shows: its icon and its amount.
struct RewardLook {
    const char* icon;
    std::string text;
};

// Takes the first gain above zero in the order coins, free spins, multiplier, so a type with two
// gains would show only the first. Five free spins give "+5 SPINS". The multiplier is the
// fallback: a type with no gain would read "X +0".
RewardLook LookOf(CSZLBGRewardTypes type) {
    const CSZLBGRewardEffect e = EffectOf(type);
    if (e.coins > 0) return {"ui/coin.svg", CSUtilities::FormatNumber(static_cast<float>(e.coins))};
    if (e.freeSpins > 0) return {"machines/Zombieland/graves/reward_spins.svg", "+" + std::to_string(e.freeSpins) + " SPINS"};
    return {"machines/Zombieland/graves/reward_multiplier.svg", "X +" + std::to_string(e.multiplier)};
}

// A reward over the risen hand; it fades in with the hand (its canvas group comes first, so the
// fade drives it).
Prefab RewardPrefab(CSZLBGRewardTypes type) {
    return Prefab([type](Object* parent) {
        Object* o = Node("Reward", parent, {0.0f, 170.0f}, {280.0f, 110.0f});
        o->AddComponent<CanvasGroup>()->set_alpha(0.0f);
        o->AddComponent<CSZLBGReward>()->type = type;
        Image* plate = AddImage("Plate", o, "ui/panel.svg", {0.0f, 0.0f}, {280.0f, 110.0f});
        plate->type = Image::Type::Sliced;
        plate->border = {48.0f, 48.0f, 48.0f, 48.0f};
        plate->set_color({0.12f, 0.05f, 0.2f, 0.92f});
        const RewardLook look = LookOf(type);
        AddImage("Icon", o, look.icon, {-95.0f, 0.0f}, {80.0f, 80.0f})->preserveAspect = true;
        AddLabel("Text", o, look.text, {40.0f, 0.0f}, {180.0f, 80.0f}, 52, kGold);
        return o;
    });
}

// A hand over the grave's mound, its first frame showing; the frames rise from the earth.
Prefab HandPrefab(const CSAnimationData& animation) {
    // An animation without frames gives an empty sprite name, since calling front() on an empty
    // list is undefined.
    const std::string first = animation.frames.empty() ? std::string() : animation.frames.front();
    return Prefab([first](Object* parent) {
        Object* o = Node("Hand", parent, {0.0f, -20.0f}, {240.0f, 300.0f});
        Image* image = o->AddComponent<Image>();
        image->set_sprite(first);
        image->raycastTarget = false;
        o->AddComponent<CSZLBGZombieHand>();
        return o;
    });
}

CSZLBGHandTemplate HandTemplate(const CSZLBGData::Hand& hand) {
    CSZLBGHandTemplate t;
    t.prefab = HandPrefab(hand.animationData);
    t.animationData = hand.animationData;
    for (CSZLBGRewardTypes type : hand.rewards) t.rewards.push_back({type, RewardPrefab(type)});
    return t;
}

CSZLBGGrave* BuildGrave(Object* parent, int index, Vec2 position, const CSZLBGHandTemplates& hands) {
    const std::string name = "Grave" + std::to_string(index);
    Image* image = AddImage(name.c_str(), parent, kArt + "grave.svg", position, kGraveSize);
    // The local AddImage switches the pointer off, but the grave itself has to be hit for its
    // toggle to work.
    image->raycastTarget = true;
    Object* o = image->gameObject();
    Image* open = AddImage("Open", o, kArt + "grave_open.svg", {0.0f, 0.0f}, kGraveSize);
    auto* toggle = o->AddComponent<Toggle>();
    // An opened grave keeps its look: no greying when it stops taking taps.
    toggle->transition = Selectable::Transition::None;
    // The toggle shows its graphic only while it is on, so the open hole covers the closed grave
    // of the same size once it is tapped.
    toggle->set_graphic(open);
    o->AddComponent<CSToggleTap>();
    auto* grave = o->AddComponent<CSZLBGGrave>();
    grave->animations = hands;
    return grave;
}

// The win alert, laid out like the machine's other alerts.
CSZLBGWinAlert* BuildWinAlert(Object* alerts, CSReels* reels, CSBankCoinPanel* coins) {
    scenes::AlertParts parts;
    auto* alert = scenes::BuildAlert<CSZLBGWinAlert>(alerts, "GravesWinAlert", "alerts/title_bonus_game.svg", parts);

    Object* board = parts.panel;
    auto* totals = board->AddComponent<CSLFBGAlertBoard>();
    Object* spins = Node("FreeSpins", board, {-180.0f, 190.0f}, {340.0f, 150.0f});
    AddLabel("Caption", spins, "FREE SPINS", {0.0f, 45.0f}, {320.0f, 56.0f}, 44);
    totals->freeSpinsGameObject = spins;
    totals->freeSpinsLabel = AddLabel("Text", spins, "0", {0.0f, -25.0f}, {320.0f, 90.0f}, 90, kAcid);
    Object* multi = Node("Multiplier", board, {180.0f, 190.0f}, {340.0f, 150.0f});
    AddLabel("Caption", multi, "MULTIPLIER", {0.0f, 45.0f}, {320.0f, 56.0f}, 44);
    totals->multiplierGameObject = multi;
    totals->multiplierLabel = AddLabel("Text", multi, "X0", {0.0f, -25.0f}, {320.0f, 90.0f}, 90, kAcid);
    // Both totals start hidden; the board script holds the objects and labels needed to show
    // either.
    multi->SetActive(false);
    spins->SetActive(false);
    auto* row = board->AddComponent<scenes::CentredRow>();
    row->buttons = {Ref<Object>(spins), Ref<Object>(multi)};
    row->pitch = 360.0f;
    alert->coinPanel = coins;
    alert->rewardLabel = scenes::AddRewardLabel(board, -40.0f);
    alert->boardScript = totals;
    alert->reels = reels;

    scenes::AddRewardButtons(board, alert);
    return alert;
}

}  // namespace

CSZLBonusGame* BuildGravesWindow(Object* canvas, CSReels* reels) {
    auto* zl = dynamic_cast<CSZLReel*>(reels);
    auto* start = zl ? dynamic_cast<CSZLBGStartAlert*>(zl->alert.get()) : nullptr;
    // Null reels, or reels of another kind, become a null start through the casts, so this one
    // check covers them before anything is created.
    if (!canvas || !start) return nullptr;
    const CSZLBGData data = CSZLBGData::Load(CSZLBGData::PathFor(Assets::root()));
    CSZLBGHandTemplates hands;
    for (const CSZLBGData::Hand& hand : data.hands) hands.push_back(HandTemplate(hand));

    // The input catcher takes the pointer and the keys while a game is open.
    Object* root = CreateUIObject("Graves", canvas);
    RectTransform::Of(root)->Stretch();
    Image* blocker = root->AddComponent<Image>();
    // Transparent and blind to the pointer at rest, so the machine beneath can be played while no
    // game is open.
    blocker->set_color(Color::black().WithAlpha(0.0f));
    blocker->raycastTarget = false;

    // The graves panel waits just above the screen's top edge.
    Object* panel = CreateUIObject("Game", root);
    // The pivot is the panel's bottom edge, anchored to the canvas's top. At 0 the panel is wholly
    // out of view; at -1670 its top is flush with the canvas, leaving 250 units free below at a
    // height of 1920.
    RectTransform::Of(panel)->Set({0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, kPanelSize);
    auto* group = panel->AddComponent<CanvasGroup>();
    group->interactable = false;
    group->blocksRaycasts = false;
    Image* background = AddImage("Background", panel, kArt + "background.svg", {0.0f, 0.0f}, kPanelSize);
    RectTransform::Of(background->gameObject())->Stretch();
    background->raycastTarget = true;  // taps between the graves do nothing
    AddLabel("TitleShadow", panel, "OPEN THE GRAVES!", {5.0f, 655.0f}, {1000.0f, 130.0f}, 100,
             Color::black().WithAlpha(0.6f));
    AddLabel("Title", panel, "OPEN THE GRAVES!", {0.0f, 660.0f}, {1000.0f, 130.0f}, 100, kAcid);
    auto* selectCount = AddLabel<RichText>("SelectCount", panel, "", {0.0f, 540.0f}, {800.0f, 90.0f}, 68, kGold);

    auto* game = panel->AddComponent<CSZLBonusGame>();
    const int count = static_cast<int>(data.graves.size());
    // Rounds up: 5 graves give (5 + 2) / 3 = 2 rows.
    const int rows = (count + kColumns - 1) / kColumns;
    for (int i = 0; i < count; ++i) {
        const int row = i / kColumns, column = i % kColumns;
        const int inRow = std::min(kColumns, count - row * kColumns);
        // Centres each row on x = 0. With 5 graves the second row holds 2, at x -170 and 170 and y
        // 70 - 500 = -430. A single row is lowered by half a pitch to -180, midway between the
        // two. A third row would be centred at -930, past the panel's lower edge at -835, so the
        // layout suits up to 6 graves.
        const Vec2 at{(static_cast<float>(column) - static_cast<float>(inRow - 1) * 0.5f) * kGravePitch.x,
                      kGravesTop - static_cast<float>(row) * kGravePitch.y -
                          static_cast<float>(std::max(0, 2 - rows)) * kGravePitch.y * 0.5f};
        CSZLBGHandTemplates own;
        // Graves name their hands by index, so the templates must stay in the data's order. The
        // lookup has no range check: each index must be below the number of hands.
        for (std::size_t h : data.graves[static_cast<std::size_t>(i)]) own.push_back(hands[h]);
        game->graves.emplace_back(BuildGrave(panel, i, at, own));
    }
    game->selectCount = selectCount;
    game->game = RectTransform::Of(panel);
    if (Object* hud = canvas->Find("BottomPanel")) game->hud = RectTransform::Of(hud);
    game->blocker = blocker;
    root->AddComponent<CSZLBGBackdrop>()->bonusGame = game;

    // The win alert goes with the machine's other alerts, over the graves.
    Object* alerts = canvas->Find("Alerts");
    if (!alerts) {
        alerts = CreateUIObject("Alerts", canvas);
        RectTransform::Of(alerts)->Stretch();
    }
    root->SetSiblingIndex(alerts->GetSiblingIndex());
    CSBankCoinPanel* coins = reels->basePanel ? reels->basePanel->coins.get() : nullptr;
    CSZLBGWinAlert* alert = BuildWinAlert(alerts, reels, coins);
    // Game and alert point at each other; the start alert gets the game last, when both links are
    // in place.
    alert->bonusGame = game;
    game->alert = alert;
    start->bonusGame_ = game;
    return game;
}

}  // namespace app
