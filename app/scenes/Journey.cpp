/*
 * Fits a machine's canvas with its top bar buttons, a pay-table page and a settings window. A
 * JourneyKind constant holds what differs between machines: colours, the scatter's name, the bonus
 * text and the functions that add the matching top panel and its buttons. BuildMachineJourney
 * creates that panel first, links it, then adds the buttons, whose callbacks reach it through
 * checked references. BuildWindow makes the closed window that the page and the settings share.
 * The bonus texts ask the reel classes for their settings, so they follow the numbers the game
 * returns.
 */
#include "app/scenes/Journey.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/PrivacyPage.h"
#include "app/scenes/Loading.h"
#include "app/scenes/SceneKit.h"
#include "core/CSBottomPanel.h"
#include "core/CSMachineData.h"
#include "core/CSReels.h"
#include "core/CSThemeReels.h"
#include "economy/CSBankCoinPanel.h"
#include "economy/CSExperiencePanel.h"
#include "economy/CSSettingsPanel.h"
#include "economy/CSToggleTap.h"
#include "minigames/CSInfo.h"
#include "minigames/CSTopPanel.h"
#include "platform/engine/Object.h"
#include "platform/ui/UI.h"
#include "economy/CSUtilities.h"

namespace app {
namespace {

using namespace engine;
using scenes::AddImage;
using scenes::AddLabel;
using scenes::Node;

using PageLook = JourneyKind::PageLook;

// A window over the whole canvas: a dark backdrop that takes the pointer while open, and a
// board, scaled to 0 and transparent until the window appears.
template <typename W>
W* BuildWindow(Object* canvas, const char* name, Vec2 boardSize, Color tint, Object*& boardOut) {
    Object* window = CreateUIObject(name, canvas);
    RectTransform::Of(window)->Stretch();
    auto* backdrop = window->AddComponent<Image>();
    backdrop->set_color(Color::black().WithAlpha(0.0f));
    auto* group = window->AddComponent<CanvasGroup>();
    // A transparent backdrop can still catch taps, so the window's group lets them through while
    // it is closed. The board has a separate group for its own transparency.
    group->interactable = false;
    group->blocksRaycasts = false;
    Object* board = Node("Board", window, {0.0f, 0.0f}, boardSize);
    board->AddComponent<CanvasGroup>()->set_alpha(0.0f);
    board->set_localScale(Vec2::zero());
    Image* back = board->AddComponent<Image>();
    back->set_sprite("ui/window_board.svg");
    back->type = Image::Type::Sliced;
    back->border = {48.0f, 48.0f, 48.0f, 48.0f};
    back->set_color(tint);
    // W needs the fields board and duration; the caller fills the board afterwards through
    // boardOut.
    auto* w = window->AddComponent<W>();
    w->board = board;
    w->duration = 0.35f;
    boardOut = board;
    return w;
}

// Centres the button 70 units in from the board's top right corner: at (430, 750) on a 1000 x 1640
// board. Being 120 units wide and high, it ends 10 units short of both edges.
void AddCloseButton(Object* board, Vec2 boardSize, CSPanelWindow* window) {
    const Ref<CSPanelWindow> w(window);
    scenes::AddButton("Close", board, "ui/button_close.svg", {boardSize.x / 2 - 70.0f, boardSize.y / 2 - 70.0f},
                      {120.0f, 120.0f}, [w] {
                          if (w) w->OnClose();
                      });
}

// Lists the paying counts from the longest down, one line each, and skips counts that pay nothing.
// A rule that pays for 3, 4 and 5 gives three lines, starting with 5. An empty result means the
// symbol never pays, which BuildInfoPage uses to leave it out.
std::string Pays(const CSRule& rule) {
    std::string text;
    for (int count = static_cast<int>(rule.reward.size()); count >= 1; --count) {
        const float pay = rule.Win(count);
        if (pay <= 0.0f) continue;
        if (!text.empty()) text += "\n";
        text += std::to_string(count) + "   " + CSBottomPanel::FormatGeneral(pay);
    }
    return text;
}

// Each line begins with a newline, so the result has to follow text already there. With the
// scatter "BONUS" the first line starts "3 BONUS: " and goes on with the kind's own words.
std::string BonusRules(const JourneyKind& kind) {
    std::string text;
    for (int count = 3; count <= 5; ++count)
        text += "\n" + std::to_string(count) + " " + kind.scatter + ": " + kind.bonusRule(count);
    return text;
}

// The rules and the pay table of the machine, from its own data.
CSInfo* BuildInfoPage(Object* canvas, const JourneyKind& machine, const CSMachineData& data) {
    const PageLook& look = machine.page;
    constexpr Vec2 kBoard{1000.0f, 1640.0f};
    Object* board = nullptr;
    auto* info = BuildWindow<CSInfo>(canvas, "InfoPage", kBoard, look.board, board);
    AddLabel("Title", board, std::string(look.title) + " PAYS", {-20.0f, 720.0f}, {700.0f, 110.0f}, 80, look.titleColor);
    AddCloseButton(board, kBoard, info);
    Object* content = Node("Content", board, {0.0f, -40.0f}, {kBoard.x - 80.0f, kBoard.y - 200.0f});

    // Two columns of cells, the dearest kinds first; line wins in multiples of the line bet.
    Object* pays = Node("Pays", content, {0.0f, 200.0f}, {920.0f, 1000.0f});
    // Points into data, which must stay unchanged while the page is built; nothing keeps these
    // pointers afterwards.
    std::vector<const CSSymbolData*> kinds;
    for (const CSSymbolData& d : data.data)
        if (!Pays(d.rule).empty()) kinds.push_back(&d);
    // The wild first, then the kinds from the dearest (Symbol_11) down.
    std::stable_sort(kinds.begin(), kinds.end(), [](const CSSymbolData* a, const CSSymbolData* b) {
        // Two wilds fall through to the type comparison, which is false for equal types. That
        // keeps the ordering strict, as stable_sort requires, and leaves equal kinds in the data's
        // order.
        const bool aWild = a->type == CSSymbolType::SymbolWild, bWild = b->type == CSSymbolType::SymbolWild;
        if (aWild != bWild) return aWild;
        return static_cast<int>(a->type) > static_cast<int>(b->type);
    });
    constexpr Vec2 kCell{450.0f, 152.0f};
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        // The integer division has to come before the cast, or the row would be fractional. For i
        // = 3 both column and row are 1, so the cell lands at x 0.5 x 466 = 233 and y 500 - 76 -
        // 164 = 260. Six rows take 6 x 152 + 5 x 12 = 972 of the 1000 units, so 12 kinds fit.
        const auto column = static_cast<float>(i % 2), row = static_cast<float>(i / 2);
        const std::string kind(ToString(kinds[i]->type));
        Image* cell = AddImage(kind.c_str(), pays, "ui/window_board.svg",
                               {(column - 0.5f) * (kCell.x + 16.0f), 500.0f - kCell.y / 2 - row * (kCell.y + 12.0f)},
                               kCell, false);
        cell->type = Image::Type::Sliced;
        cell->border = {48.0f, 48.0f, 48.0f, 48.0f};
        cell->set_color(look.cell);
        AddImage("Symbol", cell->gameObject(), kinds[i]->sprite, {-140.0f, 0.0f}, {136.0f, 136.0f}, false)->preserveAspect = true;
        Text* text = AddLabel("Text", cell->gameObject(), Pays(kinds[i]->rule), {80.0f, 0.0f}, {250.0f, 140.0f}, 34,
                              {1.0f, 0.9f, 0.45f, 1.0f});
        text->alignment = TextAnchor::MiddleLeft;
    }

    // Serves twice in the text, as the number of lines and as the divisor of the total bet: 20
    // lines give "total bet / 20".
    const std::string lines = std::to_string(data.lines.size());
    std::string rules = "Wins pay left to right on " + lines + " lines, in line bets (total bet / " + lines +
                        "). WILD stands in for every symbol but " + machine.scatter + ".";
    rules += BonusRules(machine);
    if (machine.gamble) rules += "\nGamble a win: pick a card higher than the dealer's to double it.";
    Text* text = AddLabel("Rules", content, rules, {0.0f, -500.0f}, {900.0f, 480.0f}, 44, look.accent, false);
    text->alignment = TextAnchor::UpperLeft;
    // Lets a long set of rules shrink from size 44 down to 20 to fit its box.
    text->resizeTextMinSize = 20;
    return info;
}

// The two pictures have the same size and place, so the checkmark hides the off picture while the
// toggle is on. No starting state is set here; the component that owns the setting has to supply
// it.
Toggle* AddToggle(const char* name, Object* parent, Vec2 position, std::function<void(bool)> onChange) {
    Object* toggleObject = Node(name, parent, position, {220.0f, 110.0f});
    auto* toggle = toggleObject->AddComponent<Toggle>();
    toggleObject->AddComponent<CSToggleTap>();
    Image* back = AddImage("Background", toggleObject, "ui/toggle_off.svg", {0.0f, 0.0f}, {220.0f, 110.0f});
    Image* check = AddImage("Checkmark", toggleObject, "ui/toggle_on.svg", {0.0f, 0.0f}, {220.0f, 110.0f});
    toggle->set_targetGraphic(back);
    toggle->set_graphic(check);
    toggle->onValueChanged.Subscribe(toggleObject, std::move(onChange));
    return toggle;
}

// A captioned row with its switch "Toggle" on the right.
Toggle* AddSwitch(const char* caption, Object* parent, Vec2 position, std::function<void(bool)> onChange) {
    // The caption is also the row's object name, so rewording it changes the path by which the
    // switch can be found, such as "Effects/Sound/Toggle".
    Object* row = Node(caption, parent, position, {760.0f, 120.0f});
    Text* label = AddLabel("Caption", row, caption, {-170.0f, 0.0f}, {420.0f, 90.0f}, 60);
    label->alignment = TextAnchor::MiddleLeft;
    return AddToggle("Toggle", row, {250.0f, 0.0f}, std::move(onChange));
}

// Re-lays the coin and experience panels narrower, making room for the buttons.
void MakeRoom(Object* top) {
    constexpr float kScale = 0.66f;
    // Either panel may be absent and is then skipped. The two end up mirrored at 262 units from
    // the centre, at about two thirds of their size.
    if (Object* coins = top->Find("Coins")) {
        RectTransform::Of(coins)->set_anchoredPosition({-262.0f, 0.0f});
        coins->set_localScale(Vec2::one() * kScale);
    }
    if (Object* xp = top->Find("Experience")) {
        RectTransform::Of(xp)->set_anchoredPosition({262.0f, 0.0f});
        xp->set_localScale(Vec2::one() * kScale);
    }
}

template <typename T>
CSTopPanel* AddTopPanel(Object* top) {
    // Returns the base type so that the functions for all three machines share one signature and
    // fit the same JourneyKind field.
    return top->AddComponent<T>();
}

// Every machine: settings, and its pay table through a smaller button under them.
template <typename T>
void AddTopButtons(Object* canvas, Object* top, CSTopPanel* panel, CSInfo* info) {
    // The cast is unchecked: the panel must have been made by AddTopPanel with the same T. Each
    // JourneyKind constant keeps the two functions paired.
    auto* t = static_cast<T*>(panel);
    t->info = info;
    t->settings = BuildSettingsPanel(canvas);
    const Ref<T> p(t);
    scenes::AddButton("Settings", top, "ui/button_settings.svg", {478.0f, 0.0f}, {108.0f, 108.0f}, [p] {
        if (p) p->OnSettings();
    });
    // Leaves a gap of 14 units: the settings button ends at -54 and this one begins at -112 + 44 =
    // -68.
    scenes::AddButton("Info", top, "ui/button_info.svg", {478.0f, -112.0f}, {88.0f, 88.0f}, [p] {
        if (p) p->OnInfo();
    });
}

}  // namespace

// Builds the closed settings window and connects its controls to the panel's handlers. It sets no
// starting values for the switches or the slider, and it returns the panel so the caller can store
// it.
CSSettingsPanel* BuildSettingsPanel(Object* canvas) {
    constexpr Vec2 kBoard{900.0f, 1000.0f};
    Object* board = nullptr;
    auto* settings = BuildWindow<CSSettingsPanel>(canvas, "SettingsPanel", kBoard, {0.34f, 0.24f, 0.62f, 1.0f}, board);
    AddLabel("Title", board, "SETTINGS", {0.0f, 400.0f}, {600.0f, 110.0f}, 84, {1.0f, 0.84f, 0.25f, 1.0f});
    AddCloseButton(board, kBoard, settings);
    Object* content = Node("Content", board, {0.0f, -40.0f}, {kBoard.x - 80.0f, kBoard.y - 200.0f});
    const Ref<CSSettingsPanel> s(settings);
    Object* effects = Node("Effects", content, {0.0f, 200.0f}, {760.0f, 280.0f});
    AddSwitch("Sound", effects, {0.0f, 70.0f}, [s](bool on) {
        if (s) s->OnSound(on);
    });
    AddSwitch("Music", effects, {0.0f, -70.0f}, [s](bool on) {
        if (s) s->OnMusic(on);
    });

    Object* volume = Node("Volume", content, {0.0f, -60.0f}, {760.0f, 180.0f});
    Text* caption = AddLabel("Caption", volume, "Volume", {-170.0f, 50.0f}, {420.0f, 80.0f}, 60);
    caption->alignment = TextAnchor::MiddleLeft;
    Image* track = AddImage("Slider", volume, "ui/slider_back.svg", {0.0f, -40.0f}, {740.0f, 50.0f});
    auto* slider = track->gameObject()->AddComponent<Slider>();
    // The slider moves the fill and the handle by changing their anchors within their parents, so
    // each gets a stretched area as wide as the track.
    Object* fillArea = CreateUIObject("Fill Area", track->gameObject());
    RectTransform::Of(fillArea)->Stretch();
    Object* fill = CreateUIObject("Fill", fillArea);
    RectTransform::Of(fill)->Stretch();
    fill->AddComponent<Image>()->set_sprite("ui/slider_fill.svg");
    fill->GetComponent<Image>()->raycastTarget = false;
    Object* handleArea = CreateUIObject("Handle Slide Area", track->gameObject());
    RectTransform::Of(handleArea)->Stretch();
    Image* knob = AddImage("Handle", handleArea, "ui/slider_knob.svg", {0.0f, 0.0f}, {90.0f, 90.0f});
    // The pointer passes through the knob to the track beneath, which carries the slider.
    knob->raycastTarget = false;
    RectTransform::Of(knob->gameObject())->set_sizeDelta({90.0f, 90.0f});
    slider->set_fillRect(RectTransform::Of(fill));
    slider->set_handleRect(RectTransform::Of(knob->gameObject()));
    slider->onValueChanged.Subscribe(track->gameObject(), [s](float v) {
        if (s) s->OnVolume(v);
    });

    Button* restore = scenes::AddButton("Restore", content, "ui/button_generic.svg", {-200.0f, -300.0f}, {380.0f, 130.0f}, [s] {
        if (s) s->OnRestore();
    });
    restore->image()->preserveAspect = false;
    // On two lines: on one, the caption would shrink to a size hard to read.
    AddLabel("Text", restore->gameObject(), "RESTORE PURCHASES", {0.0f, 4.0f}, {320.0f, 100.0f}, 44);
    Button* privacy = scenes::AddButton("Privacy", content, "ui/button_generic.svg", {200.0f, -300.0f}, {380.0f, 130.0f}, [] {
        OpenPrivacyPage();
    });
    privacy->image()->preserveAspect = false;
    AddLabel("Text", privacy->gameObject(), "PRIVACY", {0.0f, 4.0f}, {320.0f, 70.0f}, 44);
    return settings;
}

// Builds a popup scaled to zero, so nothing shows until it is scaled up. Unlike the full windows
// it has no backdrop behind it. The full settings panel is built elsewhere and only stored here.
CSSettingsPanelSmall* BuildSettingsPanelSmall(Object* parent, Vec2 position, CSSettingsPanel* settings) {
    Object* popup = Node("SettingsSmall", parent, position, {520.0f, 340.0f});
    Image* back = popup->AddComponent<Image>();
    back->set_sprite("ui/window_board.svg");
    back->type = Image::Type::Sliced;
    back->border = {48.0f, 48.0f, 48.0f, 48.0f};
    back->set_color({0.34f, 0.24f, 0.62f, 1.0f});
    popup->AddComponent<CanvasGroup>();
    popup->set_localScale(Vec2::zero());
    auto* small = popup->AddComponent<CSSettingsPanelSmall>();
    small->settings = settings;
    const Ref<CSSettingsPanelSmall> s(small);
    Text* caption = AddLabel("SoundCaption", popup, "Sound", {-110.0f, 80.0f}, {260.0f, 90.0f}, 56);
    caption->alignment = TextAnchor::MiddleLeft;
    AddToggle("Sound", popup, {130.0f, 80.0f}, [s](bool on) {
        if (s) s->OnSound(on);
    });
    Button* open = scenes::AddButton("Settings", popup, "ui/button_generic.svg", {0.0f, -80.0f}, {420.0f, 120.0f}, [s] {
        if (s) s->OnSettings();
    });
    open->image()->preserveAspect = false;
    AddLabel("Text", open->gameObject(), "SETTINGS", {0.0f, 4.0f}, {340.0f, 70.0f}, 46);
    return small;
}

// The values are positional: page colours, scatter name, bonus text, gamble flag, then the two
// panel functions, which must name the same class. BonusRules calls the text function with 3, 4
// and 5.
const JourneyKind kZLJourney{
    {"ZOMBIELAND", {0.71f, 1.0f, 0.29f, 1.0f}, {0.36f, 0.20f, 0.54f, 1.0f}, {0.55f, 0.40f, 0.80f, 1.0f},
     {0.92f, 0.86f, 1.0f, 1.0f}},
    "BONUS",
    [](int count) {
        return "open " + std::to_string(CSZLReel::SettingsForScatter(count)) + " graves for coins, free spins and multipliers";
    },
    true, AddTopPanel<CSZLTopPanel>, AddTopButtons<CSZLTopPanel>};

// The gamble flag is false here, so the rules page leaves out the line about doubling a win.
const JourneyKind kLFJourney{
    {"LUCKY FARM", {1.0f, 0.84f, 0.25f, 1.0f}, {0.62f, 0.38f, 0.18f, 1.0f}, {0.42f, 0.70f, 0.22f, 1.0f},
     {1.0f, 0.95f, 0.80f, 1.0f}},
    "BONUS",
    [](int count) {
        const CSLFBonusGameSettings s = CSLFReels::SettingsForScatter(count);
        return std::to_string(s.spins) + " mill turns, then " + std::to_string(s.freeSpins) + " free spins";
    },
    false, AddTopPanel<CSLFTopPanel>, AddTopButtons<CSLFTopPanel>};

const JourneyKind kCSJourney{
    {"SEVEN SLOTS", {1.0f, 0.85f, 0.35f, 1.0f}, {0.58f, 0.08f, 0.13f, 1.0f}, {0.85f, 0.20f, 0.25f, 1.0f},
     {1.0f, 0.92f, 0.70f, 1.0f}},
    "FREE",
    [](int count) {
        const CSCSBonusGameSettings s = CSCSReels::SettingsForScatter(count);
        // The coin amount goes through the shared number format, while spins and multiplier are
        // printed as plain integers.
        return std::to_string(s.freeSpins) + " free spins at X" + std::to_string(s.multiplier) + " and " +
               CSUtilities::FormatNumber(static_cast<float>(s.coins)) + " coins";
    },
    true, AddTopPanel<CSCSTopPanel>, AddTopButtons<CSCSTopPanel>};

void BuildMachineJourney(Object* canvas, const std::string& machine, const JourneyKind& kind, const CSMachineData& data,
                         CSReels* reels, CSBankCoinPanel* coins, CSExperiencePanel* xp) {
    Object* top = canvas->Find("TopPanel");
    // Without a top panel nothing is built, neither the buttons nor the pay table and settings
    // windows.
    if (!top) return;
    MakeRoom(top);
    CSTopPanel* panel = kind.addTopPanel(top);
    panel->coinPanel = coins;
    panel->xpPanel = xp;
    panel->reels = reels;
    const Ref<CSTopPanel> p(panel);

    // Worked out once and copied into the callback, because the machine name is only a reference
    // that may not outlive this call.
    const std::string loading = LoadingSceneFor(machine);
    panel->lobbyButton = scenes::AddButton("Lobby", top, "ui/button_lobby.svg", {-478.0f, 0.0f}, {108.0f, 108.0f},
                                           [p, loading] {
                                               if (p) p->OnLobby(loading);
                                           });
    // The offer fills the gap between the coin and experience panels, its label as wide as the
    // small video mark beside it allows.
    Button* free = scenes::AddButton("FreeCoins", top, "ui/button_generic.svg", {8.0f, 0.0f}, {216.0f, 104.0f}, [p] {
        if (p) p->OnBuyCoins();
    });
    free->image()->preserveAspect = false;
    free->image()->set_color({0.55f, 1.0f, 0.55f, 1.0f});
    AddImage("Video", free->gameObject(), "ui/button_video.svg", {-78.0f, 3.0f}, {46.0f, 46.0f}, false);
    // The scene's text, kept until the remote values are ready: the panel's own amount.
    const std::string offer = CSTopPanel::OfferText(panel->defaultRewardedCoinsAmount);
    // The panel keeps this label so that its text can be replaced later.
    panel->_getCoinText = AddLabel("Text", free->gameObject(), offer, {22.0f, 3.0f}, {160.0f, 84.0f}, 34);

    // The info page is an argument, so it is created before the function body builds the settings
    // window. Settings is therefore the later sibling on the canvas and draws over the page.
    kind.addTopButtons(canvas, top, panel, BuildInfoPage(canvas, kind, data));
}

}  // namespace app
