#pragma once
// Immediate-mode drawing: each drawn frame, after every canvas, the renderer asks the enabled
// GUI components what they draw; what they draw lies on top of everything else. For testing
// overlays (a frame-time readout), not for the game's screens.
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/ui/RectTransform.h"

namespace engine {

struct GUIStyle {
    int fontSize = 0;  // screen units; 0: 2 % of the screen height
    Color textColor = Color::white();
};

// A component that draws in immediate mode: OnGUI runs once per drawn frame while the
// component is active and enabled, and calls GUI::Label.
class GUIComponent : public Component {
public:
    GUIComponent();
    GUIComponent(const GUIComponent& other);
    ~GUIComponent() override;
    GUIComponent& operator=(const GUIComponent&) = delete;
    virtual void OnGUI() = 0;
};

class GUI {
public:
    // One line of text in `position` (screen units: origin top-left, y down), from its
    // top-left corner; only valid inside OnGUI.
    static void Label(Rect position, const std::string& text, const GUIStyle& style = {});

    struct LabelCall {
        Rect position;
        std::string text;
        GUIStyle style;
    };
    // Runs OnGUI of every active, enabled GUI component (oldest first) and returns the
    // labels they drew. Called by the renderer for each frame it draws.
    static std::vector<LabelCall> Frame();
};

}  // namespace engine
