#pragma once
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SingleInstance.h"
#include "platform/ui/Camera.h"
#include "platform/ui/GUI.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

// Fits every scene to screens narrower than the 9:16 layout, so its full width stays visible:
// orthographic cameras see more height, UI scalers match the width. Each object
// is fitted once in its life, however often the scenes are scanned. One per process.
class ScreenScaler : public engine::Component {
public:
    static ScreenScaler* instance() { return _instance.get(); }

    float aspectRatioOriginal = 0.5625f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnSceneLoaded(const std::string& scene);
    void OnClickScale() { ScaleAll(); }
    void ScaleAll();
    void ScaleCamera(engine::Camera* camera);
    void FitToAspectRatio(engine::CanvasScaler* scaler);
    // Forgets objects that no longer exist, then answers whether `object` has been fitted.
    bool isScaled(const engine::Object* object);

private:
    static inline engine::SingleInstance<ScreenScaler> _instance;
    std::vector<engine::Ref<engine::Object>> _listScaled;
};

// Marks an object whose UI scaler is never fitted.
class ScreenScalerIgnore : public engine::Component {};

// Chooses the UI scaler's match by the device: iPads match the width, iPhones the height.
class CSGameScaler : public engine::Component {
public:
    void Awake() override;
};

// Turns its rectangle about the depth axis, `speed` degrees per second.
class UIRotate : public engine::Component {
public:
    engine::Ref<engine::RectTransform> rect;
    float speed = -20.0f;

    void Awake() override;
    void Update() override;
};

// The smoothed frame time, drawn in immediate mode as "12.3 ms (81 fps)" across the top of
// the screen, over everything (the `--fps` option shows it).
class CSFPSDisplay : public engine::GUIComponent {
public:
    float deltaTime = 0.0f;

    // The overlay's text for the current deltaTime ("" before the first frame).
    std::string Text() const;
    void Update() override;
    void OnGUI() override;
};
