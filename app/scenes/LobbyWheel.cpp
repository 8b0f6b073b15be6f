/*
 * Builds the objects of the lobby's bonus wheel and links their components: the button that opens
 * it, the window with its day markers, face and buttons, and the prize alert. BuildWheelWindow
 * creates the wheel component first, hands it each part as that part is made, and ends with
 * BuildPrize, which needs the finished component. Taps reach the lobby and the wheel through Refs
 * that are tested before each call.
 */
#include "app/scenes/LobbyWheel.h"

#include <string>

#include "app/scenes/AlertKit.h"
#include "app/scenes/SceneKit.h"
#include "minigames/CSLobbyWheelAlert.h"
#include "platform/ui/UI.h"

namespace app {
namespace {

using namespace engine;
using scenes::AddImage;
using scenes::AddLabel;
using scenes::AddButton;
using scenes::Node;

using scenes::kGold;

// Sparkles around the wheel while it is open.
Prefab WheelSparkles() {
    // This is only a recipe: the object is made when the prefab is run, under the parent given
    // then. The window's animation holds it as wheelParticle.
    return Prefab([](Object* parent) {
        Object* o = CreateUIObject("Sparkles", parent);
        auto* fx = o->AddComponent<ParticleEffect>();
        fx->duration = 2.0f;
        fx->loop = true;
        fx->emissionRate = 12.0f;
        fx->startLifetime = MinMaxCurve(0.8f, 1.4f);
        fx->startSpeed = MinMaxCurve(0.2f, 0.8f);
        fx->startSize = MinMaxCurve(0.15f, 0.35f);
        fx->shapeRadius = 4.6f;
        fx->sprite = "alerts/spark.svg";
        fx->useUnscaledTime = true;
        return o;
    });
}

void BuildPrize(Object* canvas, CSBonusWheel* wheel, CSBankCoinPanel* coins) {
    Object* alerts = CreateUIObject("Alerts", canvas);
    RectTransform::Of(alerts)->Stretch();
    // BuildAlert fills this in, so parts.panel can be used only after that call.
    scenes::AlertParts parts;
    auto* alert = scenes::BuildAlert<CSLobbyWheelAlert>(alerts, "WheelAlert", "alerts/title_total_win.svg", parts);
    alert->coinPanel = coins;
    alert->mainWheel = wheel;
    // The link goes both ways: the alert knows the wheel and the wheel knows the alert, so the
    // wheel must exist before this function runs.
    wheel->alert = alert;
    AddLabel("Caption", parts.panel, "BONUS WHEEL PRIZE", {0.0f, 170.0f}, {740.0f, 80.0f}, 56);
    alert->rewardLabel = scenes::AddRewardLabel(parts.panel, -40.0f);
    scenes::AddRewardButtons(parts.panel, alert);
}

}  // namespace

void BuildLobbyWheelButton(Object* canvas, CSGameLobby* lobby) {
    const Ref<CSGameLobby> l(lobby);
    Button* button = AddButton("WheelButton", canvas, "lobby/wheel_button.svg", {390.0f, -850.0f}, {180.0f, 180.0f}, [l] {
        if (l) l->OnWheel();
    });
    Object* o = button->gameObject();
    auto* lobbyWheel = o->AddComponent<CSLobbyWheel>();
    // Sits to the left of the picture: it spans x -330 to -110 from the button's centre, and the
    // button's own edge is at -90, which leaves a gap of 20.
    Object* sign = Node("SpinIt", o, {-220.0f, 0.0f}, {220.0f, 60.0f});
    AddLabel("Text", sign, "SPIN IT!", {0.0f, 0.0f}, {220.0f, 60.0f}, 46, kGold);
    lobbyWheel->spinIt = sign;
    Image* board = AddImage("TimerBoard", o, "ui/panel.svg", {0.0f, -62.0f}, {230.0f, 64.0f}, false);
    board->type = Image::Type::Sliced;
    board->border = {30.0f, 30.0f, 30.0f, 30.0f};
    lobbyWheel->timerBoard = board->gameObject();
    // Added after the board at the same place, so the time is drawn over it. The text starts empty
    // and is left to CSLobbyWheel, which gets the label here.
    lobbyWheel->timerLabel = AddLabel("Timer", o, "", {0.0f, -62.0f}, {210.0f, 54.0f}, 40);
}

CSBonusWheel* BuildWheelWindow(Object* canvas, const LobbyData& data, CSBankCoinPanel* coins) {
    Object* window = CreateUIObject("Wheel", canvas);
    RectTransform::Of(window)->Stretch();
    Image* dim = window->AddComponent<Image>();
    dim->set_color(Color::black().WithAlpha(0.0f));
    auto* group = window->AddComponent<CanvasGroup>();
    // The window stays active and covers the whole canvas even while hidden, so without this it
    // would take the taps meant for the lobby beneath it.
    group->blocksRaycasts = false;
    group->interactable = false;
    auto* animation = window->AddComponent<CSBonusWheelAnimation>();
    animation->canvas = group;
    animation->duration = 0.4f;
    animation->wheelParticle = WheelSparkles();
    auto* wheel = window->AddComponent<CSBonusWheel>();
    wheel->rotate = data.wheelRotate;
    wheel->duration = data.wheelDuration;

    Object* content = Node("Content", window, {0.0f, 0.0f}, {1080.0f, 1920.0f});
    // The content starts both transparent and scaled to zero, apart from the window's own group.
    // The animation gets both this object and that group.
    content->AddComponent<CanvasGroup>()->set_alpha(0.0f);
    content->set_localScale({0.0f, 0.0f});
    animation->content = content;
    AddLabel("Title", content, "BONUS WHEEL", {0.0f, 720.0f}, {900.0f, 130.0f}, 110, kGold);

    // Day markers: the multiplier of today.
    Object* row = Node("Days", content, {0.0f, 560.0f}, {1040.0f, 150.0f});
    auto* days = row->AddComponent<CSBonusWheelDay>();
    const int count = static_cast<int>(data.wheelDays.size());
    // Markers stand 146 apart until the row gets too full, then share its 1040 evenly. Seven would
    // need 1022 and keep 146; eight get 130.
    const float pitch = std::min(146.0f, 1040.0f / static_cast<float>(count));
    for (int i = 0; i < count; ++i) {
        // Centres the row on x 0: with seven markers, index 0 lands at -3 x 146 = -438, index 3 at
        // 0 and index 6 at 438.
        const float x = (static_cast<float>(i) - static_cast<float>(count - 1) / 2.0f) * pitch;
        const std::string name = "Day" + std::to_string(i);
        Image* marker = AddImage(name.c_str(), row, "lobby/day_marker.svg", {x, 14.0f}, {112.0f, 112.0f}, false);
        Image* lit = AddImage("Lit", marker->gameObject(), "lobby/day_marker_lit.svg", {0.0f, 0.0f}, {112.0f, 112.0f}, false);
        // The toggle serves as a lamp, not a control: its graphic is the lit picture, taps cannot
        // change it, and having no transition keeps the disabled state from altering the marker's
        // look.
        auto* toggle = marker->gameObject()->AddComponent<Toggle>();
        toggle->transition = Selectable::Transition::None;
        toggle->set_interactable(false);
        toggle->set_graphic(lit);
        // The multiplier comes from the position, not from the data: index 0 reads X1 and index 6
        // reads X7. The data file supplies only the day's name below.
        AddLabel("Text", marker->gameObject(), "X" + std::to_string(i + 1), {0.0f, 2.0f}, {90.0f, 56.0f}, 44);
        AddLabel("Day", marker->gameObject(), data.wheelDays[i], {0.0f, -72.0f}, {pitch, 34.0f}, 26);
        // Kept in the same order as wheelDays, so an index means the same day in both.
        days->days.push_back(toggle);
    }
    wheel->day = days;

    constexpr float kWheelY = -60.0f;
    Image* ring = AddImage("Ring", content, "lobby/wheel_ring.svg", {0.0f, kWheelY}, {1000.0f, 1000.0f}, false);
    animation->ring = ring->gameObject();
    Image* face = AddImage("Face", content, "lobby/wheel_face.svg", {0.0f, kWheelY}, {870.0f, 870.0f}, false);
    // Only the face is handed to the wheel component. The ring and the pointer are its siblings,
    // so turning the face does not turn them.
    wheel->wheel = face->gameObject();
    // Centred at y 380, the pointer reaches from 286 to 474 and so overlaps the face's top edge at
    // 375. It is added after the face to be drawn over it.
    AddImage("Pointer", content, "lobby/wheel_pointer.svg", {0.0f, kWheelY + 440.0f}, {150.0f, 188.0f}, false);

    const Ref<CSBonusWheel> w(wheel);
    Button* spin = AddButton("Spin", content, "ui/button_spin.svg", {0.0f, -720.0f}, {230.0f, 230.0f}, [w] {
        if (w) w->OnSpin();
    });
    spin->transition = Selectable::Transition::SpriteSwap;
    spin->spriteState.pressedSprite = "ui/button_spin_pressed.svg";
    spin->spriteState.disabledSprite = "ui/button_spin_disabled.svg";
    wheel->spinButton = spin;
    Button* close = AddButton("Close", content, "ui/button_close.svg", {440.0f, 800.0f}, {120.0f, 120.0f}, [w] {
        if (w) w->OnClose();
    });
    wheel->closeButton = close;

    // Comes last so that the alerts are a later child of the canvas than the window and are drawn
    // over it.
    BuildPrize(canvas, wheel, coins);
    return wheel;
}

}  // namespace app
