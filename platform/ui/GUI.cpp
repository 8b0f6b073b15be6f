/*
 * Collects the labels that GUI components draw in a frame. Components register on construction,
 * copies included, and leave on destruction. Frame points `drawing` at its own list while OnGUI
 * runs; outside that time it is null and Label drops the call.
 */
#include "platform/ui/GUI.h"

#include <algorithm>

namespace engine {
namespace {

std::vector<GUIComponent*>& Components() {
    static std::vector<GUIComponent*> all;
    return all;
}

std::vector<GUI::LabelCall>* drawing = nullptr;

}  // namespace

GUIComponent::GUIComponent() { Components().push_back(this); }

GUIComponent::GUIComponent(const GUIComponent& other) : Component(other) { Components().push_back(this); }

GUIComponent::~GUIComponent() { std::erase(Components(), this); }

void GUI::Label(Rect position, const std::string& text, const GUIStyle& style) {
    if (drawing) drawing->push_back({position, text, style});
}

std::vector<GUI::LabelCall> GUI::Frame() {
    std::vector<LabelCall> calls;
    // A copy: OnGUI may add or destroy components.
    const std::vector<GUIComponent*> now = Components();
    drawing = &calls;
    // Membership is checked before the pointer is used, since an earlier OnGUI may have destroyed
    // it.
    for (GUIComponent* c : now)
        if (std::find(Components().begin(), Components().end(), c) != Components().end() && c->isActiveAndEnabled())
            c->OnGUI();
    drawing = nullptr;
    return calls;
}

}  // namespace engine
