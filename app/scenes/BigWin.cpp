/*
 * Assembles a hidden celebration overlay on a canvas: a tappable backdrop, art picked by the
 * machine's name, a tinted plate with the amount, and a prefab for falling coins. Everything is
 * handed to one CSBigWin component, which is then stored in the reels, so the reels must exist
 * before the call. Only the content child is switched off; the root that carries the component
 * stays active.
 */
#include "app/scenes/BigWin.h"

#include "app/scenes/SceneKit.h"
#include "core/CSBigWin.h"
#include "core/CSReels.h"

namespace app {

using namespace engine;
using scenes::AddImage;
using scenes::AddLabel;
using scenes::Node;

namespace {

// Coins falling from above the top edge across the whole screen; the celebration sets how
// thick the rain is per tier and stops it when it closes.
Prefab CoinShower() {
    return Prefab([](Object* parent) {
        Object* o = Object::Create("CoinShower", parent);
        auto* fx = o->AddComponent<ParticleEffect>();
        fx->duration = 1.0f;
        fx->loop = true;
        fx->emissionRate = 10.0f;
        fx->startLifetime = MinMaxCurve(3.4f, 4.0f);
        fx->startSpeed = MinMaxCurve(0.2f, 0.8f);
        fx->startSize = MinMaxCurve(0.55f, 0.9f);
        fx->startRotation = MinMaxCurve(0.0f, 360.0f);
        fx->shapeRadius = 5.5f;
        fx->gravity = {0.0f, -6.0f};
        fx->endSizeFactor = 1.0f;
        fx->fadeOut = false;
        // The longest lifetime is 4 seconds, so the cap leaves room for about 200 / 4 = 50 coins a
        // second; the authored rate of 10 keeps only about 40 alive.
        fx->maxParticles = 200;
        fx->sprite = "ui/coin.svg";
        fx->sortingOrder = 25;
        fx->stopAction = ParticleEffect::StopAction::Destroy;
        return o;
    });
}

}  // namespace

void BuildBigWin(Object* canvas, const std::string& machine, const CSBigWinData& data, CSReels* reels, Color plateTint) {

    Object* root = CreateUIObject("BigWin", canvas);
    RectTransform::Of(root)->Stretch();
    Object* content = CreateUIObject("Content", root);
    RectTransform::Of(content)->Stretch();
    // The backdrop takes every tap on the screen: the first skips the count, the next closes.
    Image* backdrop = content->AddComponent<Image>();
    backdrop->set_color(Color::black().WithAlpha(0.72f));
    auto* tap = content->AddComponent<Button>();
    // The button covers the whole screen, so a hover or pressed tint would flash across all of it.
    tap->transition = Selectable::Transition::None;
    auto* group = content->AddComponent<CanvasGroup>();

    const std::string folder = "machines/" + machine + "/bigwin";
    Image* rays = AddImage("Rays", content, folder + "/rays.svg", {0.0f, 300.0f}, {1100.0f, 1100.0f}, false);
    Image* title = AddImage("Title", content, folder + "/big.svg", {0.0f, 330.0f}, {1000.0f, 520.0f}, false);
    title->preserveAspect = true;
    Image* plate = AddImage("Plate", content, "ui/panel.svg", {0.0f, -180.0f}, {900.0f, 230.0f}, false);
    plate->type = Image::Type::Sliced;
    plate->border = {48.0f, 48.0f, 48.0f, 48.0f};
    plate->set_color(plateTint);
    // The shadow is added first so that the amount, its later sibling, draws over it; both texts
    // have to change together.
    Text* shadow = AddLabel("AmountShadow", plate->gameObject(), "0", {6.0f, -8.0f}, {820.0f, 180.0f}, 150,
                            Color::black().WithAlpha(0.7f));
    Text* amount = AddLabel("Amount", plate->gameObject(), "0", {0.0f, 0.0f}, {820.0f, 180.0f}, 150, scenes::kGold);
    // The canvas centre is 0 and its top edge 960, so the coins start 560 units out of view.
    Object* showerFrom = Node("ShowerFrom", content, {0.0f, 960.0f + 560.0f}, {10.0f, 10.0f});

    auto* bigWin = root->AddComponent<CSBigWin>();
    bigWin->data = data;
    bigWin->artFolder = folder;
    bigWin->content = content;
    bigWin->group = group;
    bigWin->title = title;
    bigWin->rays = rays;
    bigWin->amountLabel = amount;
    bigWin->amountShadow = shadow;
    bigWin->shower = CoinShower();
    bigWin->showerFrom = RectTransform::Of(showerFrom);
    const Ref<CSBigWin> self(bigWin);
    tap->onClick.Subscribe(content, [self] {
        if (self) self->OnTap();
    });
    content->SetActive(false);
    reels->bigWin = bigWin;
}

}  // namespace app
