#include "app/scenes/Machines.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "core/CSBottomPanel.h"
#include "core/CSFindMatchManager.h"
#include "core/CSMachineData.h"
#include "core/CSReel.h"
#include "core/CSReels.h"
#include "core/CSSymbol.h"
#include "economy/CSBankCoinPanel.h"
#include "economy/CSButtonTap.h"
#include "economy/CSExperiencePanel.h"
#include "economy/CSGameManager.h"
#include "economy/CSGameSettings.h"
#include "economy/CSSoundManager.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/ui/UI.h"

namespace app {
namespace {

using namespace engine;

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

struct Look {
    const char* title;
    Color titleColor;
    Color accent;       // captions and the title's shadow
    Color panelTint;    // the bottom panel's background
    Color camera;
};

Look LookOf(const std::string& machine) {
    if (machine == "Zombieland")
        return {"ZOMBIELAND", {0.71f, 1.0f, 0.29f, 1.0f}, {0.85f, 0.72f, 1.0f, 1.0f}, {0.42f, 0.26f, 0.62f, 1.0f},
                {0.03f, 0.01f, 0.06f, 1.0f}};
    if (machine == "LuckyFarm")
        return {"LUCKY FARM", {1.0f, 0.84f, 0.25f, 1.0f}, {1.0f, 0.93f, 0.75f, 1.0f}, {0.62f, 0.38f, 0.18f, 1.0f},
                {0.10f, 0.16f, 0.05f, 1.0f}};
    return {"SEVEN SLOTS", {1.0f, 0.22f, 0.25f, 1.0f}, {1.0f, 0.85f, 0.35f, 1.0f}, {0.55f, 0.08f, 0.12f, 1.0f},
            {0.08f, 0.01f, 0.02f, 1.0f}};
}

Object* Place(Object* o, Vec2 position, Vec2 size, Vec2 anchor = {0.5f, 0.5f}) {
    RectTransform::Of(o)->Set(anchor, anchor, {0.5f, 0.5f}, position, size);
    return o;
}

Object* Node(const char* name, Object* parent, Vec2 position, Vec2 size) {
    return Place(CreateUIObject(name, parent), position, size);
}

Image* AddImage(const char* name, Object* parent, std::string sprite, Vec2 position, Vec2 size) {
    Object* o = Node(name, parent, position, size);
    auto* image = o->AddComponent<Image>();
    image->set_sprite(std::move(sprite));
    return image;
}

Text* AddLabel(const char* name, Object* parent, std::string text, Vec2 position, Vec2 size, int fontSize,
               Color color = Color::white(), bool bold = true) {
    Object* o = Node(name, parent, position, size);
    auto* label = o->AddComponent<Text>();
    label->set_text(std::move(text));
    label->fontSize = fontSize;
    label->resizeTextForBestFit = true;
    label->resizeTextMaxSize = fontSize;
    label->resizeTextMinSize = std::max(10, fontSize / 3);
    label->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
    label->set_color(color);
    label->raycastTarget = false;
    return label;
}

template <typename F>
Button* AddButton(const char* name, Object* parent, std::string sprite, Vec2 position, Vec2 size, F onClick) {
    Image* image = AddImage(name, parent, std::move(sprite), position, size);
    image->preserveAspect = true;
    Object* o = image->gameObject();
    auto* button = o->AddComponent<Button>();
    o->AddComponent<CSButtonTap>();
    button->onClick.Subscribe(o, std::move(onClick));
    return button;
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

void BuildManagers() {
    // The process-wide managers; a copy made by a later scene destroys itself.
    Object* managers = Object::Create("Managers");
    managers->AddComponent<CSGameSettings>();
    managers->AddComponent<CSGameManager>();
    managers->AddComponent<CSFindMatchManager>();
    Object* sounds = Object::Create("Sounds");
    auto* manager = sounds->AddComponent<CSSoundManager>();
    manager->sounds = CSSoundManager::DefaultSounds();
}

CSBankCoinPanel* BuildCoins(Object* top) {
    Object* coins = Node("Coins", top, {-270.0f, 0.0f}, {470.0f, 110.0f});
    Image* back = coins->AddComponent<Image>();
    back->set_sprite("ui/slider_back.svg");
    Image* icon = AddImage("Icon", coins, "ui/coin.svg", {-190.0f, 0.0f}, {100.0f, 100.0f});
    icon->preserveAspect = true;
    Text* label = AddLabel("Label", coins, "", {40.0f, 0.0f}, {330.0f, 90.0f}, 56, {1.0f, 0.9f, 0.45f, 1.0f});
    auto* bank = coins->AddComponent<CSBankCoinPanel>();
    bank->text = label;
    bank->coinIcon = RectTransform::Of(icon->gameObject());
    bank->formatText = true;
    return bank;
}

CSExperiencePanel* BuildExperience(Object* top) {
    Object* xpObject = Node("Experience", top, {270.0f, 0.0f}, {470.0f, 110.0f});
    Image* star = AddImage("Icon", xpObject, "ui/star.svg", {-190.0f, 0.0f}, {104.0f, 104.0f});
    star->preserveAspect = true;
    Text* level = AddLabel("Level", star->gameObject(), "1", {0.0f, -4.0f}, {80.0f, 60.0f}, 40, {0.25f, 0.12f, 0.0f, 1.0f});
    Image* back = AddImage("Progress", xpObject, "ui/xp_bar_back.svg", {40.0f, 0.0f}, {340.0f, 48.0f});
    // The fill is anchored to the bar's left edge; its right edge shows the experience.
    Object* barObject = CreateUIObject("Bar", back->gameObject());
    auto* bar = RectTransform::Of(barObject);
    bar->set_anchorMin({0.0f, 0.0f});
    bar->set_anchorMax({1.0f, 1.0f});
    bar->set_offsetMin({0.0f, 0.0f});
    bar->set_offsetMax({0.0f, 0.0f});
    barObject->AddComponent<Image>()->set_sprite("ui/xp_bar_fill.svg");
    Text* percent = AddLabel("Percent", back->gameObject(), "0.0%", {0.0f, 0.0f}, {300.0f, 40.0f}, 30);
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

CSBottomPanel* MakePanel(Object* o, const std::string& machine) {
    if (machine == "Zombieland") return o->AddComponent<CSZLBottomPanel>();
    if (machine == "LuckyFarm") return o->AddComponent<CSLFBottomPanel>();
    return o->AddComponent<CSCSBottomPanel>();
}

CSBottomPanel* BuildBottomPanel(Object* canvas, const std::string& machine, const CSMachineData& data,
                                const Look& look, Ref<CSReels>& reelsRef) {
    Object* panelObject = CreateUIObject("BottomPanel", canvas);
    RectTransform::Of(panelObject)->Set({0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {1080.0f, 500.0f});

    CSBottomPanel* panel = MakePanel(panelObject, machine);
    const Ref<CSBottomPanel> p(panel);

    // The gamble button sits behind the panel's background: it shows above the panel's top
    // edge, and the SevenSlots one slides down out of sight when there is nothing to gamble.
    Button* gamble = nullptr;
    if (machine != "LuckyFarm") {
        gamble = AddButton(CSBottomPanel::kGambleButtonTag, panelObject, "ui/button_generic.svg", {-330.0f, 285.0f},
                           {300.0f, 110.0f}, [p] {
                               if (auto* zl = dynamic_cast<CSZLBottomPanel*>(p.get())) zl->OnGameble();
                               if (auto* cs = dynamic_cast<CSCSBottomPanel*>(p.get())) cs->OnGamble();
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
    Text* win = AddLabel("Win", winBox->gameObject(), "0", {0.0f, -14.0f}, {500.0f, 90.0f}, 76,
                         {1.0f, 0.86f, 0.3f, 1.0f});

    // Bet: down, the total bet, up, max.
    Image* betBox = AddImage("BetBox", panelObject, "ui/win_frame.svg", {-250.0f, -80.0f}, {300.0f, 140.0f});
    betBox->type = Image::Type::Sliced;
    betBox->border = {60.0f, 60.0f, 60.0f, 60.0f};
    AddLabel("Caption", betBox->gameObject(), "TOTAL BET", {0.0f, 38.0f}, {260.0f, 36.0f}, 30, look.accent);
    Text* bet = AddLabel("Bet", betBox->gameObject(), "0", {0.0f, -12.0f}, {260.0f, 70.0f}, 60);

    AddButton("BetDown", panelObject, "ui/button_minus.svg", {-450.0f, -80.0f}, {120.0f, 120.0f}, [p] {
        if (p) p->OnChangeMultipiler(-1);
    });
    AddButton("BetUp", panelObject, "ui/button_plus.svg", {-50.0f, -80.0f}, {120.0f, 120.0f}, [p] {
        if (p) p->OnChangeMultipiler(1);
    });
    Button* maxBet = AddButton("MaxBet", panelObject, "ui/button_maxbet.svg", {-250.0f, -200.0f}, {300.0f, 92.0f}, [p] {
        if (p) p->OnBetMax();
    });
    maxBet->image()->preserveAspect = false;
    AddLabel("Text", maxBet->gameObject(), "MAX BET", {0.0f, 2.0f}, {240.0f, 60.0f}, 40);

    Button* spin = AddButton("Spin", panelObject, "ui/button_spin.svg", {300.0f, -110.0f}, {270.0f, 270.0f},
                             [reelsRef] {
                                 if (reelsRef) reelsRef->Spin();
                             });
    spin->transition = Selectable::Transition::SpriteSwap;
    spin->spriteState.pressedSprite = "ui/button_spin_pressed.svg";
    spin->spriteState.disabledSprite = "ui/button_spin_disabled.svg";
    panelObject->AddComponent<CSSpinKey>()->spin = spin;

    panel->spinButton = spin;
    panel->betLabel = bet;
    panel->winLabel = win;
    panel->minBet = data.minBet;
    panel->maxStep = data.maxStep;
    if (auto* zl = dynamic_cast<CSZLBottomPanel*>(panel)) zl->gambleButton = gamble;
    if (auto* cs = dynamic_cast<CSCSBottomPanel*>(panel)) cs->gamble = gamble;
    return panel;
}

CSReels* BuildReels(Object* canvas, const CSMachineData& data) {
    Object* reelsObject = Node("Reels", canvas, {0.0f, kReelsY}, kReelsSize);
    reelsObject->AddComponent<RectMask2D>();
    auto* reels = reelsObject->AddComponent<CSReels>();
    reels->lines = data.lines;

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
    auto* symbol = tileObject->AddComponent<CSSymbol>();
    symbol->data = data.data;
    symbol->wildExpand = data.wildExpand;
    symbol->wildExpandStay = data.wildExpandStay;
    symbol->percents = data.percents;

    Object* reelObject = Node("Reel", templates, {0.0f, 0.0f}, {kReelsSize.x / 5.0f, kReelsSize.y * 4.0f / 3.0f});
    auto* reel = reelObject->AddComponent<CSReel>();
    reel->symbol = symbol;
    reel->symbolEnabled = data.symbolEnabled;
    reels->reel = reel;
    return reels;
}

}  // namespace

void BuildMachineScene(const std::string& machine) {
    const CSMachineData data = CSMachineData::Load(CSMachineData::PathFor(Assets::root(), machine));
    const Look look = LookOf(machine);

    BuildManagers();

    Object* cameraObject = Object::Create("Main Camera");
    cameraObject->AddComponent<Camera>()->backgroundColor = look.camera;

    Object* canvas = CreateUIObject("Canvas", nullptr);
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>()->set_matchWidthOrHeight(0.5f);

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

    Text* shadow = AddLabel("TitleShadow", canvas, look.title, {6.0f, 654.0f}, {1000.0f, 170.0f}, 130,
                            Color::black().WithAlpha(0.6f));
    (void)shadow;
    AddLabel("Title", canvas, look.title, {0.0f, 660.0f}, {1000.0f, 170.0f}, 130, look.titleColor);

    CSReels* reels = BuildReels(canvas, data);
    Image* frame = AddImage("ReelFrame", canvas, "machines/" + machine + "/reel_frame.svg", {0.0f, kReelsY}, kFrameSize);
    frame->raycastTarget = false;

    AddLabel("LineInfo", canvas, std::to_string(data.lines.size()) + " LINES", {0.0f, kReelsY - kFrameSize.y / 2 - 50.0f},
             {600.0f, 60.0f}, 44, look.accent);

    Ref<CSReels> reelsRef(reels);
    CSBottomPanel* panel = BuildBottomPanel(canvas, machine, data, look, reelsRef);
    panel->coins = coins;
    panel->xp = xp;
    reels->basePanel = panel;
    if (auto* zl = dynamic_cast<CSZLBottomPanel*>(panel)) zl->reels = reels;
    if (auto* cs = dynamic_cast<CSCSBottomPanel*>(panel)) cs->reels = reels;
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
