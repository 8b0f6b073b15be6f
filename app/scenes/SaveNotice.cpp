/*
 * Polls the settings for a save problem every frame and touches the strip and its label only when
 * the text changes.
 */
#include "app/scenes/SaveNotice.h"

#include "app/scenes/SceneKit.h"
#include "economy/CSGameSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace app {

void CSSaveNotice::Show() {
    CSGameSettings* settings = CSGameSettings::instance;
    const std::string problem = settings ? settings->saveProblem() : std::string();
    // `_shown` starts empty, so a scene without a problem, or without settings, returns here and
    // leaves the strip hidden as built.
    if (problem == _shown) return;
    _shown = problem;
    if (label) label->set_text(problem);
    if (strip) strip->SetActive(!problem.empty());
}

void BuildSaveNotice(engine::Object* canvas) {
    engine::Object* notice = engine::CreateUIObject("SaveNotice", canvas);
    // Under the top bar, clear of the info button at its right end; taps go through it.
    engine::RectTransform::Of(notice)->Set({0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {-50.0f, -160.0f}, {900.0f, 90.0f});
    engine::Image* back = scenes::AddImage("Strip", notice, "", {0.0f, 0.0f}, {900.0f, 90.0f}, false);
    back->set_color({0.55f, 0.05f, 0.05f, 0.92f});
    engine::Text* text = scenes::AddLabel("Text", back->gameObject(), "", {0.0f, 0.0f}, {870.0f, 80.0f}, 34);
    auto* component = notice->AddComponent<CSSaveNotice>();
    component->strip = back->gameObject();
    component->label = text;
    // Hides the strip, not `notice`: the component sits on `notice`, which stays active so that
    // Show() can bring the strip back.
    back->gameObject()->SetActive(false);
}

}  // namespace app
