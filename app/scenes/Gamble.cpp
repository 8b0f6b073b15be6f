#include "app/scenes/Gamble.h"

#include <string>

#include "app/scenes/SceneKit.h"
#include "core/CSBottomPanel.h"
#include "minigames/CSCard.h"
#include "minigames/CSCardData.h"
#include "minigames/CSGamble.h"
#include "minigames/CSGambleAlert.h"
#include "minigames/CSGambleContent.h"
#include "platform/engine/Object.h"
#include "platform/ui/UI.h"
#include "economy/CSUtilities.h"

namespace app {
namespace {

using namespace engine;
using scenes::AddLabel;
using scenes::Node;
using scenes::AddImage;

// Cards are drawn at 200 x 280 and shown at 170 x 238, 16 apart: five of them span 914 units.
constexpr Vec2 kCardSize{170.0f, 238.0f};
constexpr float kCardSpace = 16.0f;
constexpr Vec2 kDealSize{1000.0f, 300.0f};
constexpr Vec2 kWindowSize{1040.0f, 900.0f};
constexpr float kCardsY = -60.0f;
using scenes::kGold;

// A stretched button with a caption larger than the alerts' ones.
Button* AddButton(const char* name, Object* parent, const char* caption, Vec2 position, Vec2 size) {
    Button* button = scenes::AddButton(name, parent, "ui/button_generic.svg", position, size, {}, false);
    AddLabel("Text", button->gameObject(), caption, {0.0f, 4.0f}, {size.x - 60.0f, size.y - 44.0f}, 52);
    return button;
}

// One card: the back until it is turned. No colour transition: a locked deal keeps its look.
Object* BuildCard(Object* parent) {
    Image* image = AddImage("Card", parent, CSCardList2D::Back(), {0.0f, 0.0f}, kCardSize);
    image->preserveAspect = true;
    Object* o = image->gameObject();
    o->AddComponent<Button>()->transition = Selectable::Transition::None;
    o->AddComponent<CSCard>()->cardDatas = CSCardList2D::Deck();
    return o;
}

// One deal across the card row; locked until its cards have landed.
Object* BuildDeal(Object* parent) {
    Object* o = CreateUIObject("Content", parent);
    RectTransform::Of(o)->Stretch();
    auto* group = o->AddComponent<CanvasGroup>();
    group->interactable = false;
    group->blocksRaycasts = false;
    auto* deal = o->AddComponent<CSZLGambleContent>();
    deal->cardPrefab = Prefab(BuildCard);
    deal->space = kCardSpace;
    return o;
}

CSZLGambleAlert* BuildAlert(Object* canvas, CSBottomPanel* panel) {
    // The alert's own picture is its backdrop; the base fades it in as the alert appears.
    Object* root = CreateUIObject("GambleAlert", canvas);
    RectTransform::Of(root)->Stretch();
    // Authored hidden: invisible and letting the pointer through until it appears.
    auto* group = root->AddComponent<CanvasGroup>();
    group->set_alpha(0.0f);
    group->interactable = false;
    group->blocksRaycasts = false;
    root->AddComponent<Image>()->set_color(Color::black().WithAlpha(0.8f));
    Image* board = AddImage("Board", root, "ui/alert_panel.svg", {0.0f, 60.0f}, {810.0f, 990.0f});
    board->raycastTarget = false;
    // The title art on the board's ribbon, as the other reward alerts show theirs.
    AddImage("Title", root, "alerts/title_you_win.svg", {0.0f, 446.0f}, {600.0f, 135.0f}, false);
    auto* reward = AddLabel<RichText>("Reward", root, "", {0.0f, 120.0f}, {640.0f, 150.0f}, 110, kGold);
    Button* collect = AddButton("Collect", root, "COLLECT", {0.0f, -240.0f}, {400.0f, 150.0f});

    auto* alert = root->AddComponent<CSZLGambleAlert>();
    alert->canvas = group;
    alert->rewardLabel = reward;
    alert->coinPanel = panel->coins;
    alert->hudPanel = panel;
    const Ref<CSZLGambleAlert> a(alert);
    collect->onClick.Subscribe(root, [a] {
        if (a) a->OnCollect();
    });
    return alert;
}

}  // namespace

CSZLGamble* BuildGambleWindow(Object* canvas, CSBottomPanel* panel) {
    auto* zl = dynamic_cast<CSZLBottomPanel*>(panel);
    auto* cs = dynamic_cast<CSCSBottomPanel*>(panel);
    if (!canvas || (!zl && !cs)) return nullptr;

    // The backdrop dims the machine and, while the window is open, takes its pointer and keys.
    Object* root = CreateUIObject("Gamble", canvas);
    RectTransform::Of(root)->Stretch();
    Image* background = AddImage("Background", root, "", {0.0f, 0.0f}, {1080.0f, 1920.0f});
    RectTransform::Of(background->gameObject())->Stretch();
    background->set_color(Color::black().WithAlpha(0.0f));
    background->raycastTarget = false;

    Object* window = Node("Window", root, {0.0f, 60.0f}, kWindowSize);
    window->set_localScale(Vec2::zero());
    auto* group = window->AddComponent<CanvasGroup>();
    group->interactable = false;
    group->blocksRaycasts = false;
    // An opaque base inside the panel's rounded edge: the reels must not show through.
    Image* base = AddImage("Base", window, "", {0.0f, 0.0f}, kWindowSize);
    RectTransform::Of(base->gameObject())->Stretch();
    RectTransform::Of(base->gameObject())->set_offsetMin({16.0f, 16.0f});
    RectTransform::Of(base->gameObject())->set_offsetMax({-16.0f, -16.0f});
    base->set_color({0.03f, 0.02f, 0.07f, 1.0f});
    Image* back = AddImage("Panel", window, "ui/panel.svg", {0.0f, 0.0f}, kWindowSize);
    RectTransform::Of(back->gameObject())->Stretch();
    back->type = Image::Type::Sliced;
    back->border = {48.0f, 48.0f, 48.0f, 48.0f};
    back->set_color({0.16f, 0.1f, 0.3f, 0.97f});

    AddLabel("Title", window, "DOUBLE OR NOTHING", {0.0f, 360.0f}, {940.0f, 100.0f}, 80, kGold);
    Text* bank = AddLabel("Bank", window, "PICK A CARD HIGHER THAN THE DEALER'S", {0.0f, 280.0f}, {940.0f, 56.0f}, 38,
                          {0.85f, 0.8f, 1.0f, 1.0f});
    Image* betBox = AddImage("BetBox", window, "ui/win_frame.svg", {0.0f, 170.0f}, {460.0f, 140.0f});
    betBox->type = Image::Type::Sliced;
    betBox->border = {60.0f, 60.0f, 60.0f, 60.0f};
    AddLabel("Caption", betBox->gameObject(), "STAKE", {0.0f, 40.0f}, {300.0f, 40.0f}, 32, {0.85f, 0.8f, 1.0f, 1.0f});
    Text* bet = AddLabel("Bet", betBox->gameObject(), CSUtilities::FormatNumber(0.0f), {0.0f, -12.0f}, {400.0f, 76.0f}, 68, kGold);
    const float pitch = kCardSize.x + kCardSpace;
    AddLabel("DealerCaption", window, "DEALER", {-2.0f * pitch, kCardsY + kCardSize.y / 2 + 30.0f}, {200.0f, 40.0f}, 32,
             {0.85f, 0.8f, 1.0f, 1.0f});
    Object* cards = Node("Cards", window, {0.0f, kCardsY}, kDealSize);
    Button* collect = AddButton("Collect", window, "COLLECT", {0.0f, -330.0f}, {380.0f, 140.0f});
    collect->set_interactable(false);
    // Over the Collect button, which a lost stake leaves unusable anyway.
    Image* lost = AddImage("Lost", window, "ui/button_generic.svg", {0.0f, -330.0f}, {720.0f, 150.0f});
    lost->set_color({0.85f, 0.12f, 0.12f, 1.0f});
    lost->raycastTarget = false;
    AddLabel("Text", lost->gameObject(), "NO LUCK - THE STAKE IS LOST", {0.0f, 4.0f}, {640.0f, 80.0f}, 48);
    lost->gameObject()->SetActive(false);

    CSZLGamble* gamble = zl ? window->AddComponent<CSZLGamble>() : window->AddComponent<CSCSGamble>();
    gamble->cardParent = cards;
    gamble->contentPrefab = Prefab(BuildDeal);
    gamble->background = background;
    gamble->canvas = group;
    gamble->bankText = bank;
    gamble->betText = bet;
    gamble->collectButton = collect;
    gamble->lostMessage = lost->gameObject();
    gamble->bottomPanel = panel;
    root->AddComponent<CSGambleBackdrop>()->gamble = gamble;

    gamble->alert = BuildAlert(canvas, panel);
    if (zl) zl->gamble = gamble;
    if (cs) cs->gambleGame = gamble;
    return gamble;
}

}  // namespace app
