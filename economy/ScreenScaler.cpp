/*
 * Widens the view on screens narrower than the design aspect: cameras get a larger orthographic
 * size, UI scalers switch to width matching. Scans run at start, on two timed repeats and on scene
 * loads, and each object they fit goes into `_listScaled`. Both fitting methods consult that list
 * first, so a repeated scan cannot enlarge a camera twice. The device-based match, the rotation
 * and the frame-time overlay are separate components that share no state with the scans.
 */
#include "economy/ScreenScaler.h"

#include <algorithm>
#include <cmath>

#include "economy/CSNumberCulture.h"

#include "platform/engine/Application.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

void ScreenScaler::Awake() { _instance.Claim(this); }

void ScreenScaler::Start() {
    // A duplicate that does not hold the claim neither subscribes nor scans.
    if (_instance.get() != this) return;
    engine::Ref<ScreenScaler> self(this);
    engine::SceneManager::sceneLoaded().Subscribe(this, [self](const std::string& scene) {
        if (self) self->OnSceneLoaded(scene);
    });
    ScaleAll();
    // Scans again 0.1 s and 2 s after the start. The reference is a parameter because the
    // coroutine keeps its parameters, while a capture would die with this temporary lambda.
    StartCoroutine([](engine::Ref<ScreenScaler> s) -> engine::Sequence {
        co_await engine::WaitForSeconds(0.1f);
        if (s) s->ScaleAll();
        co_await engine::WaitForSeconds(1.9f);
        if (s) s->ScaleAll();
    }(self));
}

void ScreenScaler::OnDestroy() { engine::SceneManager::sceneLoaded().Unsubscribe(this); }

void ScreenScaler::OnSceneLoaded(const std::string&) { ScaleAll(); }

void ScreenScaler::ScaleAll() {
    for (engine::Camera* camera : engine::FindObjectsOfType<engine::Camera>(true)) ScaleCamera(camera);
    for (engine::CanvasScaler* scaler : engine::FindObjectsOfType<engine::CanvasScaler>(true))
        if (!scaler->gameObject()->GetComponent<ScreenScalerIgnore>()) FitToAspectRatio(scaler);
}

void ScreenScaler::ScaleCamera(engine::Camera* camera) {
    if (!camera || isScaled(camera->gameObject())) return;
    const float aspect = camera->aspect();
    // The negated comparison refuses NaN too, and zero would divide below. A camera skipped here
    // is not recorded, so a later scan measures it again.
    if (!(aspect < aspectRatioOriginal) || aspect <= 0.0f) return;
    // Height grows so that width stays: size 5 at aspect 0.45 becomes 5 x 0.5625 / 0.45 = 6.25,
    // and 6.25 x 0.45 equals 5 x 0.5625.
    camera->orthographicSize = camera->orthographicSize * aspectRatioOriginal / aspect;
    _listScaled.emplace_back(camera->gameObject());
}

void ScreenScaler::FitToAspectRatio(engine::CanvasScaler* scaler) {
    if (!scaler || isScaled(scaler->gameObject())) return;
    const engine::Camera* main = engine::Camera::main();
    const float aspect = main ? main->aspect()
                              : static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    if (!(aspect < aspectRatioOriginal)) return;
    // Matching width keeps the whole design width on screen. Moving the match only part of the
    // way (to aspect x match / design aspect, 0.82 for a height match on 9:19.5) still scaled
    // the layout by the height and cut about 8 % off its sides: the lobby's menu and shop
    // buttons and the machines' top-panel buttons.
    scaler->set_matchWidthOrHeight(0.0f);
    _listScaled.emplace_back(scaler->gameObject());
}

bool ScreenScaler::isScaled(const engine::Object* object) {
    bool found = false;
    // Walks backwards so that an erase shifts only entries already seen, and goes on after a match
    // so that every dead reference is dropped.
    for (std::size_t i = _listScaled.size(); i-- > 0;) {
        if (!_listScaled[i]) {
            _listScaled.erase(_listScaled.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (_listScaled[i].get() == object) found = true;
    }
    return found;
}

void CSGameScaler::Awake() {
    auto* scaler = GetComponent<engine::CanvasScaler>();
    if (!scaler) return;
    const std::string& model = engine::Application::deviceModel();
    // Other models keep the match they were set up with.
    if (model.find("iPad") != std::string::npos) scaler->set_matchWidthOrHeight(0.0f);
    else if (model.find("iPhone") != std::string::npos) scaler->set_matchWidthOrHeight(1.0f);
}

void UIRotate::Awake() { rect = engine::RectTransform::Of(gameObject()); }

void UIRotate::Update() {
    if (rect) rect->set_localEulerZ(rect->localEulerZ() + speed * engine::Time::deltaTime());
}

// Closes a tenth of the gap per frame: from 0, steady 20 ms frames give 2 ms, then 3.8 ms.
void CSFPSDisplay::Update() { deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * 0.1f; }

std::string CSFPSDisplay::Text() const {
    if (deltaTime <= 0.0f) return "";
    const CSNumberCulture& culture = CSNumberCulture::Current();
    return culture.FormatFixed(deltaTime * 1000.0f, 1) + " ms (" + culture.FormatFixed(1.0f / deltaTime, 0) + " fps)";
}

void CSFPSDisplay::OnGUI() {
    // Full width at the top-left; font size and height 2 % of the screen height, in whole pixels.
    const float h = std::round(static_cast<float>(engine::Screen::height()) * 0.02f);
    engine::GUIStyle style;
    style.fontSize = static_cast<int>(h);
    engine::GUI::Label({0.0f, 0.0f, static_cast<float>(engine::Screen::width()), h}, Text(), style);
}
