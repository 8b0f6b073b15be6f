/*
 * Builds a machine's loading screen from its row in a table and registers one such scene per row.
 * Registration only stores a callback; the objects are made when the scene manager runs it.
 * EnterMachine first stores the chosen machine and the direction in shared state, then asks for
 * the loading scene by a name built the same way as at registration.
 */
#include "app/scenes/Loading.h"

#include "app/scenes/Machines.h"
#include "app/scenes/SceneKit.h"
#include "economy/CSGameSettings.h"
#include "economy/CSLoading.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/ui/UI.h"

namespace app {
namespace {

using namespace engine;
using scenes::AddImage;
using scenes::AddLabel;
using scenes::Node;

// Seconds of background work a scene load takes: a little more than the bar's 0.9 s run.
constexpr float kLoadSeconds = 1.0f;

// Everything that sets one machine's loading screen apart.
struct LoadingKind {
    const char* machine;
    const char* title;
    Color titleColor;
    Color camera;
    CSLFLoading* (*addLoading)(Object*);  // the machine's loading component
};

// Gives each component class a plain function address that a table row can hold. The return
// converts T* to CSLFLoading*, so T must be that class or derive from it.
template <class T>
CSLFLoading* Add(Object* o) {
    return o->AddComponent<T>();
}

// The first string of a row is also part of asset paths: "LuckyFarm" leads to
// "machines/LuckyFarm/background.svg" and "lobby/tile_LuckyFarm.svg", so it must match those names
// exactly.
const LoadingKind kLoadings[] = {
    {"Zombieland", "ZOMBIELAND", {0.71f, 1.0f, 0.29f, 1.0f}, {0.03f, 0.01f, 0.06f, 1.0f}, &Add<CSZLLoading>},
    {"LuckyFarm", "LUCKY FARM", {1.0f, 0.84f, 0.25f, 1.0f}, {0.10f, 0.16f, 0.05f, 1.0f}, &Add<CSLFLoading>},
    {"SevenSlots", "SEVEN SLOTS", {1.0f, 0.22f, 0.25f, 1.0f}, {0.08f, 0.01f, 0.02f, 1.0f}, &Add<CSCSLoading>},
};

void BuildLoadingScene(const LoadingKind& look) {
    const std::string machine = look.machine;
    BuildManagers();

    Object* canvas = scenes::BuildSceneCanvas(look.camera);

    Image* background = AddImage("Background", canvas, "machines/" + machine + "/background.svg", {0.0f, 0.0f},
                                 {1080.0f, 1920.0f}, false);
    RectTransform::Of(background->gameObject())->Stretch();
    // Darkened, so the tile and the bar stand out.
    Image* shade = AddImage("Shade", canvas, "", {0.0f, 0.0f}, {1080.0f, 1920.0f}, false);
    RectTransform::Of(shade->gameObject())->Stretch();
    shade->set_color(Color::black().WithAlpha(0.45f));

    // Added before the title so that it lies beneath it, 6 units to the right and 6 lower (614
    // against 620).
    AddLabel("TitleShadow", canvas, look.title, {6.0f, 614.0f}, {1000.0f, 170.0f}, 130, Color::black().WithAlpha(0.6f));
    AddLabel("Title", canvas, look.title, {0.0f, 620.0f}, {1000.0f, 170.0f}, 130, look.titleColor);
    Image* tile = AddImage("Tile", canvas, "lobby/tile_" + machine + ".svg", {0.0f, 40.0f}, {600.0f, 800.0f}, false);
    tile->preserveAspect = true;

    AddLabel("Caption", canvas, "LOADING...", {0.0f, -520.0f}, {800.0f, 80.0f}, 64, Color::white());
    Image* track = AddImage("Progress", canvas, "ui/xp_bar_back.svg", {0.0f, -640.0f}, {840.0f, 64.0f}, false);
    Object* mask = CreateUIObject("Mask", track->gameObject());
    // The fill runs inside the track's rounded border.
    RectTransform::Of(mask)->Stretch();
    // Insets the mask by 10 units at each end, which leaves 820 of the track's 840 units for the
    // fill.
    RectTransform::Of(mask)->set_offsetMin({10.0f, 0.0f});
    RectTransform::Of(mask)->set_offsetMax({-10.0f, 0.0f});
    mask->AddComponent<RectMask2D>();
    Image* fill = AddImage("Bar", mask, "ui/xp_bar_fill.svg", {0.0f, 0.0f}, {840.0f, 64.0f}, false);
    RectTransform::Of(fill->gameObject())->Stretch();
    Text* percent = AddLabel("Text", track->gameObject(), "0.0%", {0.0f, 0.0f}, {400.0f, 52.0f}, 40);

    auto* bar = track->gameObject()->AddComponent<CSLFProgressBar>();
    bar->bar = RectTransform::Of(fill->gameObject());
    bar->text = percent;
    bar->SetValue(0.0f);
    look.addLoading(track->gameObject())->progressBar = bar;
}

}  // namespace

std::string LoadingSceneFor(const std::string& machine) { return machine + "Loading"; }

void EnterMachine(const std::string& machine) {
    // Without a settings instance the choice is not stored, but the load still goes ahead.
    if (CSGameSettings* settings = CSGameSettings::instance) settings->set_selectedTheme(machine);
    CSLFLoading::state = CSLoadingState::In;
    SceneManager::LoadScene(LoadingSceneFor(machine));
}

void RegisterLoadingScenes() {
    SceneManager::SetBackgroundLoadSeconds(kLoadSeconds);
    // The callbacks outlive this loop, so the reference they capture must be to the table's own
    // element. Looping by value would leave them with a dangling one.
    for (const LoadingKind& kind : kLoadings)
        SceneManager::Register(LoadingSceneFor(kind.machine), [&kind] { BuildLoadingScene(kind); });
}

}  // namespace app
