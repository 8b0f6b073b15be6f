#include "app/scenes/Machines.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/scenes/BigWin.h"
#include "app/scenes/Gamble.h"
#include "app/scenes/AlertKit.h"
#include "app/scenes/SceneKit.h"
#include "app/scenes/Graves.h"
#include "app/scenes/Journey.h"
#include "app/scenes/Mill.h"
#include "app/scenes/SaveNotice.h"
#include "app/scenes/Store.h"
#include "core/CSBigWinData.h"
#include "core/CSBottomPanel.h"
#include "core/CSExpandWild.h"
#include "core/CSFindMatchManager.h"
#include "core/CSFreeGamePanel.h"
#include "core/CSGlowAnimation.h"
#include "core/CSMachineData.h"
#include "core/CSReel.h"
#include "core/CSReelAutoSpin.h"
#include "core/CSReels.h"
#include "core/CSReelsAnimation.h"
#include "core/CSSymbol.h"
#include "core/CSThemeReels.h"
#include "economy/CSBankCoinPanel.h"
#include "economy/CSExperiencePanel.h"
#include "economy/CSGameManager.h"
#include "core/CSReelsAnticipation.h"
#include "economy/CSGameSettings.h"
#include "economy/CSGameStore.h"
#include "economy/CSSoundManager.h"
#include "economy/CSSceneManager.h"
#include "economy/CSSoundManager.h"
#include "economy/CSTimerManager.h"
#include "economy/ScreenScaler.h"
#include "minigames/CSAlert.h"
#include "minigames/CSBonusStartAlerts.h"
#include "minigames/CSCSWinAlert.h"
#include "minigames/CSLFBGAlertBoard.h"
#include "minigames/CSLevelUpAlert.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/ui/UI.h"
#include "economy/CSUtilities.h"

namespace app {
namespace {

using namespace engine;
using scenes::AddButton;
using scenes::AddImage;
using scenes::AddLabel;
using scenes::AddRewardButtons;
using scenes::AddRewardLabel;
using scenes::AddTextButton;
using scenes::Node;

// Experience curve of every screen that shows the bar: level l needs
// (power + power x increasePercent x (l - 1))^2 experience.
constexpr float kXpPower = 30.0f;
constexpr float kXpIncreasePercent = 0.5f;

// The reel frame's picture is 1000 x 640 with its window at (40, 40) - (960, 600); it is drawn
// at kFrameScale, and the reels fill its window exactly.
constexpr float kFrameScale = 1.07f;
constexpr Vec2 kFrameSize{1000.0f * kFrameScale, 640.0f * kFrameScale};
constexpr Vec2 kReelsSize{920.0f * kFrameScale, 560.0f * kFrameScale};
constexpr float kReelsY = 170.0f;
constexpr float kSymbolPixels = 256.0f;
constexpr Color kTitleRim{0.16f, 0.06f, 0.02f, 1.0f};

struct Look {
    const char* title;
    Color titleColor;
    Color accent;       // captions and the title's shadow
    Color panelTint;    // the bottom panel's background
    Color camera;
};

// Everything that sets one machine's screen apart, looked up once per scene (kMachines below).
struct MachineKind {
    const char* name;
    Look look;
    CSReels* (*addReels)(Object*);
    CSSymbol* (*addSymbol)(Object*);
    CSFreeGamePanel* (*addFreeGamePanel)(Object*);
    bool freeGameBet;  // the free game page shows the bet
    CSBottomPanel* (*addBottomPanel)(Object*);
    void (*onGamble)(CSBottomPanel*);  // the gamble button's tap; null: the panel has no gamble button
    // The panel's links to its gamble button (null without one) and to the reels.
    void (*linkPanel)(CSBottomPanel*, Button* gamble, CSReels*);
    void (*buildBonusAlert)(Object* alerts, CSReels*, CSBankCoinPanel*);
    const JourneyKind* journey;  // the top panel's variant and the pay-table page
};

template <typename T, typename Base>
Base* Add(Object* o) {
    return o->AddComponent<T>();
}

// Space presses the spin button, like a tap on it.
class CSSpinKey : public Component, public KeyHandler {
public:
    Ref<Button> spin;
    bool OnKey(const std::string& key) override {
        if (key != "space" || !spin) return false;
        return spin->Press();
    }
};

CSBankCoinPanel* BuildCoins(Object* top) {
    Object* coins = Node("Coins", top, {-270.0f, 0.0f}, {470.0f, 110.0f});
    Image* back = coins->AddComponent<Image>();
    back->set_sprite("ui/slider_back.svg");
    Image* icon = AddImage("Icon", coins, "ui/coin.svg", {-190.0f, 0.0f}, {100.0f, 100.0f});
    icon->preserveAspect = true;
    // Between the coin and the store's "+" at the right end (x 170 on): a long balance shrinks
    // to fit there instead of running under the button.
    Text* label = AddLabel("Label", coins, "", {12.0f, 0.0f}, {296.0f, 90.0f}, 56, {1.0f, 0.9f, 0.45f, 1.0f});
    auto* bank = coins->AddComponent<CSBankCoinPanel>();
    bank->text = label;
    bank->coinIcon = RectTransform::Of(icon->gameObject());
    bank->formatText = true;
    bank->particle = scenes::CoinFlight();
    return bank;
}

CSExperiencePanel* BuildExperience(Object* top) {
    Object* xpObject = Node("Experience", top, {270.0f, 0.0f}, {470.0f, 110.0f});
    // Drawn tight to the right: the free-coins offer between the two panels needs the room.
    Image* star = AddImage("Icon", xpObject, "ui/star.svg", {-168.0f, 0.0f}, {104.0f, 104.0f});
    star->preserveAspect = true;
    Text* level = AddLabel("Level", star->gameObject(), "1", {0.0f, -4.0f}, {80.0f, 60.0f}, 40, {0.25f, 0.12f, 0.0f, 1.0f});
    Image* back = AddImage("Progress", xpObject, "ui/xp_bar_back.svg", {60.0f, 0.0f}, {300.0f, 48.0f});
    // The fill is anchored to the bar's left edge; its right edge shows the experience.
    Object* barObject = CreateUIObject("Bar", back->gameObject());
    auto* bar = RectTransform::Of(barObject);
    bar->set_anchorMin({0.0f, 0.0f});
    bar->set_anchorMax({1.0f, 1.0f});
    bar->set_offsetMin({0.0f, 0.0f});
    bar->set_offsetMax({0.0f, 0.0f});
    barObject->AddComponent<Image>()->set_sprite("ui/xp_bar_fill.svg");
    Text* percent = AddLabel("Percent", back->gameObject(), "0.0%", {0.0f, 0.0f}, {270.0f, 40.0f}, 30);
    auto* xp = xpObject->AddComponent<CSExperiencePanel>();
    xp->progress = RectTransform::Of(back->gameObject());
    xp->bar = bar;
    xp->icon = RectTransform::Of(star->gameObject());
    xp->power = kXpPower;
    xp->increasePercent = kXpIncreasePercent;
    xp->levelText = level;
    xp->percentText = percent;
    return xp;
}

CSBottomPanel* BuildBottomPanel(Object* canvas, const MachineKind& kind, const CSMachineData& data,
                                Ref<CSReels>& reelsRef) {
    const Look& look = kind.look;
    Object* panelObject = CreateUIObject("BottomPanel", canvas);
    RectTransform::Of(panelObject)->Set({0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {1080.0f, 500.0f});

    CSBottomPanel* panel = kind.addBottomPanel(panelObject);
    const Ref<CSBottomPanel> p(panel);

    // The gamble button sits behind the panel's background: it shows above the panel's top
    // edge, and the SevenSlots one slides down out of sight when there is nothing to gamble.
    Button* gamble = nullptr;
    if (kind.onGamble) {
        // Shown, its lower edge meets the panel's top edge (250); hidden one height lower, it is
        // wholly behind the panel.
        gamble = AddButton(CSBottomPanel::kGambleButtonTag, panelObject, "ui/button_generic.svg", {-330.0f, 305.0f},
                           {300.0f, 110.0f}, [p, onGamble = kind.onGamble] {
                               if (p) onGamble(p.get());
                           });
        gamble->image()->preserveAspect = false;
        gamble->set_interactable(false);
        AddLabel("Text", gamble->gameObject(), "GAMBLE", {0.0f, 4.0f}, {240.0f, 70.0f}, 48);
    }

    // An opaque base under the panel's translucent picture keeps the hidden gamble button unseen.
    Image* base = AddImage("Base", panelObject, "", {0.0f, 0.0f}, {1080.0f, 500.0f});
    RectTransform::Of(base->gameObject())->Stretch();
    base->set_color(look.camera);
    Image* back = AddImage("Back", panelObject, "ui/panel.svg", {0.0f, 0.0f}, {1080.0f, 500.0f});
    RectTransform::Of(back->gameObject())->Stretch();
    back->type = Image::Type::Sliced;
    back->border = {48.0f, 48.0f, 48.0f, 48.0f};
    back->set_color(look.panelTint);

    // Win: the held win of the last spin.
    Image* winBox = AddImage("WinBox", panelObject, "ui/win_frame.svg", {0.0f, 140.0f}, {560.0f, 170.0f});
    winBox->type = Image::Type::Sliced;
    winBox->border = {60.0f, 60.0f, 60.0f, 60.0f};
    AddLabel("Caption", winBox->gameObject(), "WIN", {0.0f, 48.0f}, {300.0f, 44.0f}, 36, look.accent);
    Text* win = AddLabel("Win", winBox->gameObject(), CSUtilities::FormatNumber(0.0f), {0.0f, -14.0f}, {500.0f, 90.0f}, 76,
                         {1.0f, 0.86f, 0.3f, 1.0f});

    // Bet: down, the total bet, up, max.
    Image* betBox = AddImage("BetBox", panelObject, "ui/win_frame.svg", {-250.0f, -80.0f}, {300.0f, 140.0f});
    betBox->type = Image::Type::Sliced;
    betBox->border = {60.0f, 60.0f, 60.0f, 60.0f};
    AddLabel("Caption", betBox->gameObject(), "TOTAL BET", {0.0f, 38.0f}, {260.0f, 36.0f}, 30, look.accent);
    Text* bet = AddLabel("Bet", betBox->gameObject(), CSUtilities::FormatNumber(0.0f), {0.0f, -12.0f}, {260.0f, 70.0f}, 60);

    Button* betDown = AddButton("BetDown", panelObject, "ui/button_minus.svg", {-450.0f, -80.0f}, {120.0f, 120.0f}, [p] {
        if (p) p->OnChangeMultipiler(-1);
    });
    Button* betUp = AddButton("BetUp", panelObject, "ui/button_plus.svg", {-50.0f, -80.0f}, {120.0f, 120.0f}, [p] {
        if (p) p->OnChangeMultipiler(1);
    });
    Button* maxBet = AddButton("MaxBet", panelObject, "ui/button_maxbet.svg", {-250.0f, -200.0f}, {300.0f, 92.0f}, [p] {
        if (p) p->OnBetMax();
    });
    // The button's picture carries its outlined "MAX BET".
    maxBet->image()->preserveAspect = false;

    Button* spin = AddButton("Spin", panelObject, "ui/button_spin.svg", {300.0f, -110.0f}, {270.0f, 270.0f},
                             [reelsRef] {
                                 if (reelsRef) reelsRef->Spin();
                             });
    spin->transition = Selectable::Transition::SpriteSwap;
    spin->spriteState.pressedSprite = "ui/button_spin_pressed.svg";
    spin->spriteState.disabledSprite = "ui/button_spin_disabled.svg";
    panelObject->AddComponent<CSSpinKey>()->spin = spin;

    panel->spinButton = spin;
    panel->betDownButton = betDown;
    panel->betUpButton = betUp;
    panel->betMaxButton = maxBet;
    panel->betLabel = bet;
    panel->winLabel = win;
    panel->minBet = data.minBet;
    panel->maxStep = data.maxStep;
    kind.linkPanel(panel, gamble, reelsRef.get());
    return panel;
}


// The win effects the symbol data names: sparkles over a winning tile, and Zombieland's frame
// around it (its picture is replaced by the shown line's own frame). Copies remove themselves.
Prefab SparkleEffect() {
    return Prefab([](Object* parent) {
        Object* o = CreateUIObject("WinSparkle", parent);
        auto* fx = o->AddComponent<ParticleEffect>();
        fx->duration = 1.0f;
        fx->emissionRate = 0.0f;
        fx->bursts = {{0.0f, 8}, {0.4f, 6}};
        fx->startLifetime = MinMaxCurve(0.6f, 1.0f);
        fx->startSpeed = MinMaxCurve(0.6f, 1.6f);
        fx->startSize = MinMaxCurve(22.0f, 40.0f);
        fx->startRotation = MinMaxCurve(0.0f, 90.0f);
        fx->shapeRadius = 0.5f;
        fx->gravity = {0.0f, -0.8f};
        fx->sprite = "alerts/spark.svg";
        fx->stopAction = ParticleEffect::StopAction::Destroy;
        return o;
    });
}

Prefab FrameEffect() {
    return Prefab([](Object* parent) {
        Object* o = CreateUIObject("WinFrame", parent);
        auto* fx = o->AddComponent<ParticleEffect>();
        fx->duration = 1.5f;
        fx->emissionRate = 0.0f;
        fx->bursts = {{0.0f, 1}};
        fx->startLifetime = MinMaxCurve(1.5f);
        fx->startSpeed = MinMaxCurve(0.0f);
        fx->startSize = MinMaxCurve(200.0f);
        fx->endSizeFactor = 1.0f;
        fx->fadeOut = false;
        fx->sprite = "machines/Zombieland/frames/frame_1.svg";
        fx->stopAction = ParticleEffect::StopAction::Destroy;
        return o;
    });
}

// Zombieland's tiles frame a win in the colour of its line.
CSSymbol* AddZLSymbol(Object* o) {
    auto* zl = o->AddComponent<CSZLSymbol>();
    for (int n = 1; n <= 20; ++n) zl->paylineFrameTextures.push_back("machines/Zombieland/frames/frame_" + std::to_string(n) + ".svg");
    return zl;
}

CSReels* BuildReels(Object* canvas, const MachineKind& kind, const CSMachineData& data, Object* effects) {
    Object* reelsObject = Node("Reels", canvas, {0.0f, kReelsY}, kReelsSize);
    reelsObject->AddComponent<RectMask2D>();
    auto* reels = kind.addReels(reelsObject);
    reels->lines = data.lines;
    reelsObject->AddComponent<CSReelsAnimation>();
    reelsObject->AddComponent<CSExpandWild>();
    auto* anticipation = reelsObject->AddComponent<CSReelsAnticipation>();
    anticipation->glowSprite = "ui/reel_glow.svg";
    anticipation->glowColor = kind.look.titleColor;
    auto* autoSpin = reelsObject->AddComponent<CSReelAutoSpin>();
    autoSpin->normalSprite = "ui/button_stop.svg";
    autoSpin->state.pressedSprite = "ui/button_stop.svg";
    autoSpin->state.disabledSprite = "ui/button_spin_disabled.svg";

    // The payline overlay across the whole window, invisible until a line is shown.
    Image* line = AddImage("Line", reelsObject, "", {0.0f, 0.0f}, kReelsSize);
    RectTransform::Of(line->gameObject())->Stretch();
    line->set_color(Color::white().WithAlpha(0.0f));
    line->raycastTarget = false;
    if (!data.lines.empty()) line->set_sprite(data.lines.front().sprite);

    // Templates wait under an inactive object; the reels and tiles are copies of them.
    Object* templates = CreateUIObject("Templates", reelsObject);
    templates->SetActive(false);
    const float tile = std::min(kReelsSize.x / 5.0f, kReelsSize.y / 3.0f);
    Object* tileObject = Node("Symbol", templates, {0.0f, 0.0f}, {kSymbolPixels, kSymbolPixels});
    tileObject->set_localScale(Vec2::one() * (tile * 0.94f / kSymbolPixels));
    auto* picture = tileObject->AddComponent<Image>();
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    CSSymbol* symbol = kind.addSymbol(tileObject);
    symbol->data = data.data;
    symbol->wildExpand = data.wildExpand;
    symbol->wildExpandStay = data.wildExpandStay;
    symbol->percents = data.percents;
    symbol->particleTemplates = {{"win_sparkle", SparkleEffect()}, {"win_frame", FrameEffect()}};
    symbol->particleLayer = effects;

    Object* reelObject = Node("Reel", templates, {0.0f, 0.0f}, {kReelsSize.x / 5.0f, kReelsSize.y * 4.0f / 3.0f});
    auto* reel = reelObject->AddComponent<CSReel>();
    reel->symbol = symbol;
    reel->symbolEnabled = data.symbolEnabled;
    reels->reel = reel;
    return reels;
}

// The page view above the reels: page 0 the machine's title, page 1 the free game's counts.
CSFreeGamePanel* BuildPages(Object* canvas, const MachineKind& kind, CSReels* reels) {
    const Look& look = kind.look;
    constexpr Vec2 kPageSize{1080.0f, 290.0f};
    Object* view = Node("Pages", canvas, {0.0f, 660.0f}, kPageSize);
    view->AddComponent<RectMask2D>();
    auto* pages = view->AddComponent<PageView>();
    pages->interactable = false;
    pages->moveDuration = 0.5f;
    pages->moveEase = Ease::InOutSine;
    Object* content = CreateUIObject("Content", view);
    RectTransform::Of(content)->Stretch();
    pages->set_content(RectTransform::Of(content));

    // The title keeps clear of the SevenSlots marquee lights down both sides, and its dark rim
    // keeps it readable over the moon and the sun.
    Object* normal = Node("Normal", content, {0.0f, 0.0f}, kPageSize);
    constexpr Vec2 kTitleSize{880.0f, 170.0f};
    AddLabel("TitleShadow", normal, look.title, {8.0f, -8.0f}, kTitleSize, 130, Color::black().WithAlpha(0.6f));
    scenes::AddTextRim("TitleRim", normal, look.title, {0.0f, 0.0f}, kTitleSize, 130, kTitleRim, 4.0f);
    AddLabel("Title", normal, look.title, {0.0f, 0.0f}, kTitleSize, 130, look.titleColor);

    Object* free = Node("FreeGame", content, {0.0f, 0.0f}, kPageSize);
    Image* back = free->AddComponent<Image>();
    back->set_sprite(std::string("machines/") + kind.name + "/free_game.svg");
    back->raycastTarget = false;
    CSFreeGamePanel* panel = kind.addFreeGamePanel(free);
    const Color gold{1.0f, 0.86f, 0.3f, 1.0f};
    // The page's boxes: spins left, total win and (not on Zombieland, whose page has no bet) the bet.
    const bool withBet = kind.freeGameBet;
    const float leftX = withBet ? -290.0f : -145.0f;
    const float winX = withBet ? 0.0f : 145.0f;
    Object* left = Node("Left", free, {leftX, -40.0f}, {250.0f, 120.0f});
    panel->freeSpinGameObject = left;
    panel->freeSpinsLabel = AddLabel("Spins", left, "0", {0.0f, -16.0f}, {230.0f, 80.0f}, 70);
    panel->winLabel = AddLabel("Win", free, CSUtilities::FormatNumber(0.0f), {winX, -56.0f}, {250.0f, 80.0f}, 64, gold);
    auto* zl = dynamic_cast<CSZLFreeGamePanel*>(panel);
    Object* badge = Node("Multiplier", free, {420.0f, 88.0f}, {150.0f, 90.0f});
    Image* badgeBack = badge->AddComponent<Image>();
    badgeBack->set_sprite("ui/button_generic.svg");
    badgeBack->raycastTarget = false;
    zl->multiplierGameObject = badge;
    zl->multiplierLabel = AddLabel("Text", badge, "X1", {0.0f, 4.0f}, {120.0f, 70.0f}, 54);
    if (auto* lf = dynamic_cast<CSLFFreeGamePanel*>(panel))
        lf->totalBetLabel = AddLabel("Bet", free, CSUtilities::FormatNumber(0.0f), {290.0f, -56.0f}, {250.0f, 80.0f}, 64);

    reels->scrollView = pages;
    reels->freeGamePanel = panel;
    return panel;
}

void BuildAlerts(Object* canvas, const MachineKind& kind, CSReels* reels, CSBankCoinPanel* coins,
                 CSExperiencePanel* xp) {
    Object* alerts = CreateUIObject("Alerts", canvas);
    RectTransform::Of(alerts)->Stretch();
    scenes::AlertParts parts;

    // The free game's total.
    auto* total = scenes::BuildAlert<CSAlertRewardAnim>(alerts, "TotalWinAlert", "alerts/title_total_win.svg", parts);
    total->coinPanel = coins;
    AddLabel("Caption", parts.panel, "FREE GAME WIN", {0.0f, 170.0f}, {700.0f, 80.0f}, 60);
    total->rewardLabel = AddRewardLabel(parts.panel);
    AddRewardButtons(parts.panel, total);
    reels->rewardAlert = total;

    // The level reached, with its coin reward and the stars that fan out under the title.
    auto* level = scenes::BuildAlert<CSLevelUpAlert>(alerts, "LevelUpAlert", "alerts/title_level_up.svg", parts);
    level->coinPanel = coins;
    Object* stars = Node("Stars", parts.titleArea, {0.0f, 0.0f}, {820.0f, 200.0f});
    struct Place {
        Vec2 at;
        float size, turn;
    };
    for (const Place& p : {Place{{0.0f, 62.0f}, 70.0f, 0.0f}, Place{{-330.0f, 20.0f}, 56.0f, -24.0f},
                           Place{{330.0f, 20.0f}, 56.0f, 24.0f}, Place{{-370.0f, -56.0f}, 40.0f, -40.0f},
                           Place{{370.0f, -56.0f}, 40.0f, 40.0f}}) {
        Image* star = AddImage("Star", stars, "alerts/star.svg", p.at, {p.size, p.size});
        star->raycastTarget = false;
        RectTransform::Of(star->gameObject())->set_localEulerZ(p.turn);
    }
    Node("LevelUp Text", parts.titleArea, {0.0f, 0.0f}, {800.0f, 180.0f});
    AddLabel("Caption", parts.panel, "LEVEL", {0.0f, 230.0f}, {400.0f, 70.0f}, 56);
    level->level = AddLabel("Level", parts.panel, "1", {0.0f, 120.0f}, {400.0f, 150.0f}, 140, {1.0f, 1.0f, 1.0f, 1.0f});
    level->rewardLabel = AddRewardLabel(parts.panel);
    AddRewardButtons(parts.panel, level);
    const Ref<CSLevelUpAlert> levelRef(level);
    // A level's reward is banked with the level; the alert shows it when its turn comes.
    xp->creditLevel = [levelRef](std::int32_t reached) {
        if (levelRef) levelRef->CreditLevel(reached);
    };
    xp->alert = [levelRef](std::int32_t reached) {
        if (levelRef) levelRef->AppearCredited(reached, nullptr);
    };

    // The theme's bonus.
    kind.buildBonusAlert(alerts, reels, coins);
}

// The bonus alerts: SevenSlots' free spins, and the start of the Zombieland and LuckyFarm
// bonus games.
void BuildCSBonusAlert(Object* alerts, CSReels* reels, CSBankCoinPanel* coins) {
    scenes::AlertParts parts;
    auto* bonus = scenes::BuildAlert<CSCSWinAlert>(alerts, "BonusAlert", "alerts/title_free_spins.svg", parts);
    bonus->coinPanel = coins;
    bonus->reels = reels;
    auto* board = parts.panel->AddComponent<CSLFBGAlertBoard>();
    Object* spins = Node("FreeSpins", parts.panel, {-180.0f, 170.0f}, {340.0f, 170.0f});
    AddLabel("Caption", spins, "FREE SPINS", {0.0f, 50.0f}, {320.0f, 60.0f}, 44);
    board->freeSpinsGameObject = spins;
    board->freeSpinsLabel = AddLabel("Text", spins, "0", {0.0f, -30.0f}, {320.0f, 100.0f}, 96);
    Object* multi = Node("Multiplier", parts.panel, {180.0f, 170.0f}, {340.0f, 170.0f});
    AddLabel("Caption", multi, "MULTIPLIER", {0.0f, 50.0f}, {320.0f, 60.0f}, 44);
    board->multiplierGameObject = multi;
    board->multiplierLabel = AddLabel("Text", multi, "X0", {0.0f, -30.0f}, {320.0f, 100.0f}, 96);
    Object* wild = Node("ExpandWild", parts.panel, {0.0f, 60.0f}, {600.0f, 60.0f});
    AddLabel("Text", wild, "EXPANDING WILDS", {0.0f, 0.0f}, {600.0f, 60.0f}, 44);
    wild->SetActive(false);
    board->expandWildGameObject = wild;
    bonus->boardScript = board;
    bonus->rewardLabel = AddRewardLabel(parts.panel);
    AddRewardButtons(parts.panel, bonus);
    if (auto* cs = dynamic_cast<CSCSReels*>(reels)) cs->alert = bonus;
}

void BuildZLBonusAlert(Object* alerts, CSReels* reels, CSBankCoinPanel*) {
    scenes::AlertParts parts;
    auto* start = scenes::BuildAlert<CSZLBGStartAlert>(alerts, "BonusStartAlert", "alerts/title_bonus_game.svg", parts);
    start->reels = reels;
    AddLabel("Text", parts.panel, "OPEN THE GRAVES\nAND FIND YOUR REWARDS!", {0.0f, 80.0f}, {740.0f, 260.0f}, 64);
    const Ref<CSZLBGStartAlert> a(start);
    Object* layout = Node("Layout", parts.panel, {0.0f, -270.0f}, {800.0f, 140.0f});
    AddTextButton("Start", layout, "ui/button_generic.svg", {0.0f, 0.0f}, {340.0f, 130.0f}, "START", [a] {
        if (a) a->OnCollect();
    });
    if (auto* zl = dynamic_cast<CSZLReel*>(reels)) zl->alert = start;
}

void BuildLFBonusAlert(Object* alerts, CSReels* reels, CSBankCoinPanel*) {
    scenes::AlertParts parts;
    auto* start = scenes::BuildAlert<CSLFBGStartAlert>(alerts, "BonusStartAlert", "alerts/title_bonus_game.svg", parts);
    AddLabel("Text", parts.panel, "SPIN THE MILL\nAND WIN FREE SPINS!", {0.0f, 80.0f}, {740.0f, 260.0f}, 64);
    const Ref<CSLFBGStartAlert> a(start);
    Object* layout = Node("Layout", parts.panel, {0.0f, -270.0f}, {800.0f, 140.0f});
    AddTextButton("Start", layout, "ui/button_generic.svg", {0.0f, 0.0f}, {340.0f, 130.0f}, "START", [a] {
        if (a) a->OnStart();
    });
    if (auto* lf = dynamic_cast<CSLFReels*>(reels)) lf->alert = start;
}

const MachineKind kMachines[] = {
    {"Zombieland",
     {"ZOMBIELAND", {0.71f, 1.0f, 0.29f, 1.0f}, {0.85f, 0.72f, 1.0f, 1.0f}, {0.42f, 0.26f, 0.62f, 1.0f},
      {0.03f, 0.01f, 0.06f, 1.0f}},
     Add<CSZLReel, CSReels>, AddZLSymbol, Add<CSZLFreeGamePanel, CSFreeGamePanel>, false,
     Add<CSZLBottomPanel, CSBottomPanel>, [](CSBottomPanel* p) { static_cast<CSZLBottomPanel*>(p)->OnGameble(); },
     [](CSBottomPanel* p, Button* gamble, CSReels* reels) {
         auto* zl = static_cast<CSZLBottomPanel*>(p);
         zl->gambleButton = gamble;
         zl->reels = reels;
     },
     BuildZLBonusAlert, &kZLJourney},
    {"LuckyFarm",
     {"LUCKY FARM", {1.0f, 0.84f, 0.25f, 1.0f}, {1.0f, 0.93f, 0.75f, 1.0f}, {0.62f, 0.38f, 0.18f, 1.0f},
      {0.10f, 0.16f, 0.05f, 1.0f}},
     Add<CSLFReels, CSReels>, Add<CSLFSymbol, CSSymbol>, Add<CSLFFreeGamePanel, CSFreeGamePanel>, true,
     Add<CSLFBottomPanel, CSBottomPanel>, nullptr, [](CSBottomPanel*, Button*, CSReels*) {}, BuildLFBonusAlert, &kLFJourney},
    {"SevenSlots",
     {"SEVEN SLOTS", {1.0f, 0.22f, 0.25f, 1.0f}, {1.0f, 0.85f, 0.35f, 1.0f}, {0.55f, 0.08f, 0.12f, 1.0f},
      {0.08f, 0.01f, 0.02f, 1.0f}},
     Add<CSCSReels, CSReels>, Add<CSCSSymbol, CSSymbol>, Add<CSCSFreeGamePanel, CSFreeGamePanel>, true,
     Add<CSCSBottomPanel, CSBottomPanel>, [](CSBottomPanel* p) { static_cast<CSCSBottomPanel*>(p)->OnGamble(); },
     [](CSBottomPanel* p, Button* gamble, CSReels* reels) {
         auto* cs = static_cast<CSCSBottomPanel*>(p);
         cs->gamble = gamble;
         cs->reels = reels;
     },
     BuildCSBonusAlert, &kCSJourney},
};

const MachineKind& KindOf(const std::string& machine) {
    for (const MachineKind& kind : kMachines)
        if (machine == kind.name) return kind;
    throw std::invalid_argument("no machine scene named \"" + machine + "\"");
}

}  // namespace

void BuildManagers() {
    // The process-wide managers; a copy made by a later scene destroys itself.
    Object* managers = Object::Create("Managers");
    managers->AddComponent<CSGameSettings>();
    managers->AddComponent<CSGameManager>();
    managers->AddComponent<CSFindMatchManager>();
    managers->AddComponent<CSTimerManager>();  // after the saved record, which it reads
    // The loader and the screen fitting too: a later scene's copy of these managers removes
    // itself whole, so a manager that only some scenes bring would go with it.
    managers->AddComponent<CSSceneManager>();
    managers->AddComponent<ScreenScaler>();
    scenes::AddPurchaseManager(managers);      // after the saved record, which it credits
    Object* sounds = Object::Create("Sounds");
    auto* manager = sounds->AddComponent<CSSoundManager>();
    manager->sounds = CSSoundManager::DefaultSounds();
}

void BuildMachineScene(const std::string& machine) {
    const CSMachineData data = CSMachineData::Load(CSMachineData::PathFor(Assets::root(), machine), machine);
    const CSBigWinData bigWins = CSBigWinData::Load(CSBigWinData::PathFor(Assets::root()));
    const MachineKind& kind = KindOf(machine);
    const Look& look = kind.look;

    BuildManagers();

    Object* canvas = scenes::BuildSceneCanvas(look.camera);

    Image* background = AddImage("Background", canvas, "machines/" + machine + "/background.svg", {0.0f, 0.0f},
                                 {1080.0f, 1920.0f});
    RectTransform::Of(background->gameObject())->Stretch();
    background->raycastTarget = false;

    // Top bar: coins on the left, experience on the right.
    Object* top = CreateUIObject("TopPanel", canvas);
    RectTransform::Of(top)->Set({0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -20.0f}, {1080.0f, 130.0f});
    Image* topBack = AddImage("Back", top, "ui/panel.svg", {0.0f, 0.0f}, {1080.0f, 130.0f});
    RectTransform::Of(topBack->gameObject())->Stretch();
    topBack->type = Image::Type::Sliced;
    topBack->border = {40.0f, 40.0f, 40.0f, 40.0f};
    topBack->set_color(look.panelTint);
    CSBankCoinPanel* coins = BuildCoins(top);
    CSExperiencePanel* xp = BuildExperience(top);

    Object* effects = CreateUIObject("Effects", nullptr);
    CSReels* reels = BuildReels(canvas, kind, data, effects);
    Image* frame = AddImage("ReelFrame", canvas, "machines/" + machine + "/reel_frame.svg", {0.0f, kReelsY}, kFrameSize);
    frame->raycastTarget = false;
    // Win effects draw over the reels and their frame.
    effects->SetParent(canvas);
    RectTransform::Of(effects)->Stretch();
    BuildPages(canvas, kind, reels);

    // A dark rim keeps the caption readable on a light backdrop (LuckyFarm's grass).
    const std::string lines = std::to_string(data.lines.size()) + " LINES";
    const Vec2 linesAt{0.0f, kReelsY - kFrameSize.y / 2 - 50.0f};
    scenes::AddTextRim("LineInfoRim", canvas, lines, linesAt, {600.0f, 60.0f}, 44, Color::black().WithAlpha(0.6f), 3.0f);
    AddLabel("LineInfo", canvas, lines, linesAt, {600.0f, 60.0f}, 44, look.accent);

    Ref<CSReels> reelsRef(reels);
    CSBottomPanel* panel = BuildBottomPanel(canvas, kind, data, reelsRef);
    panel->coins = coins;
    panel->xp = xp;
    reels->basePanel = panel;
    auto* hold = panel->spinButton->gameObject()->AddComponent<CSSpinButtonHold>();
    hold->control = reels->GetComponent<CSReelAutoSpin>();

    BuildGambleWindow(canvas, panel);
    BuildAlerts(canvas, kind, reels, coins, xp);
    BuildGravesWindow(canvas, reels);
    BuildMillGame(canvas, reels, coins);
    BuildMachineJourney(canvas, machine, *kind.journey, data, reels, coins, xp);
    BuildSaveNotice(canvas);
    BuildBigWin(canvas, machine, bigWins, reels, look.panelTint);

    // The coin store, over everything else, opened by the "+" at the end of the coin panel.
    const Ref<CSGameStore> store(scenes::BuildStoreWindow(canvas, coins));
    AddButton("Store", coins->gameObject(), "ui/button_plus.svg", {215.0f, 0.0f}, {90.0f, 90.0f}, [store] {
        if (store) store->Appear();
    });
}

const char* const* MachineSceneNames() {
    static const char* const names[] = {"Zombieland", "LuckyFarm", "SevenSlots", nullptr};
    return names;
}

void RegisterMachineScenes() {
    for (const char* const* name = MachineSceneNames(); *name; ++name) {
        const std::string machine = *name;
        SceneManager::Register(machine, [machine] { BuildMachineScene(machine); });
    }
}

}  // namespace app
