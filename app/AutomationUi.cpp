// The driver's commands that look at or act on the UI: pointer, keys, objects, screenshots.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Automation.h"
#include "platform/engine/Application.h"
#include "platform/engine/Object.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UI.h"

namespace app {
namespace {

using nlohmann::json;
using engine::Object;

// Looks the object up by the request's "path", inactive ones included, so hidden UI can be
// inspected too. A failed lookup throws, which HandleLine turns into an "ok": false answer, so
// callers never receive null.
Object* ObjectAt(const json& req) {
    const std::string path = Automation::StringArg(req, "path");
    Object* o = engine::FindObjectIncludingInactive(path);
    if (!o) throw AutomationError("no object at \"" + path + "\"");
    return o;
}

json PathOrNull(const Object* o) { return o ? json(o->path()) : json(nullptr); }

// "handled" is true only when the very object named in the request took the event. If a panel
// lying over a button receives the tap, the answer is false with the panel's path as "target"; if
// nothing receives it, "target" is null.
json PointerAnswer(const Object* target, const engine::UIInput::Result& r) {
    return {{"handled", r.receiver == target}, {"target", PathOrNull(r.receiver)}};
}

// Pointer commands act on this screen point, not on the object itself, so whatever lies over the
// centre may be what receives them.
engine::Vec2 Centre(const Object* o) { return engine::ScreenRect(o).center(); }

// Every key is present whatever the object carries: null says the component is missing, while
// false or 0 is a real reading. An empty sprite name is also given as null.
json Describe(Object* o) {
    json out = {{"path", o->path()}, {"name", o->name()}, {"active", o->activeInHierarchy()}};
    const auto* control = o->GetComponent<engine::Selectable>();
    out["interactable"] = control ? json(control->IsInteractable()) : json(nullptr);
    const auto* label = o->GetComponent<engine::Text>();
    out["text"] = label ? json(label->text()) : json(nullptr);
    const auto* image = o->GetComponent<engine::Image>();
    const std::string sprite = image ? image->spriteName() : std::string();
    out["sprite"] = sprite.empty() ? json(nullptr) : json(sprite);
    const engine::Rect r = engine::ScreenRect(o);
    out["rect"] = {r.x, r.y, r.width, r.height};
    const auto* toggle = o->GetComponent<engine::Toggle>();
    out["isOn"] = toggle ? json(toggle->isOn()) : json(nullptr);
    const auto* slider = o->GetComponent<engine::Slider>();
    out["value"] = slider ? json(slider->value()) : json(nullptr);
    // What the eye gets: the canvas groups' alpha times the object's own colour.
    float alpha = engine::EffectiveGroupState(o).alpha;
    // An object without a Graphic reports the group alpha alone. A group at 0.5 and a colour alpha
    // of 0.4 give 0.2.
    if (const auto* g = o->GetComponent<engine::Graphic>()) alpha *= g->color().a;
    out["alpha"] = alpha;
    return out;
}

void AddTree(Object* o, int depth, json& list) {
    json components = json::array();
    for (const auto& c : o->components()) components.push_back(c->typeName());
    list.push_back({{"path", o->path()}, {"active", o->activeInHierarchy()}, {"components", components}});
    if (depth == 0) return;
    // Parents are listed before their children. A depth of -1 is passed on unchanged and so never
    // meets the stop at 0; a depth of 1 lists the object and its direct children.
    for (std::size_t i = 0; i < o->childCount(); ++i) AddTree(o->GetChild(i), depth < 0 ? -1 : depth - 1, list);
}

json Tree(const json& req) {
    int depth = -1;
    if (req.contains("depth")) {
        const json& d = req["depth"];
        // 2.0 is refused because the parser stores it as floating point; an explicit null is
        // refused as well.
        if (!d.is_number_integer() || d.get<long long>() < 0) throw AutomationError("\"depth\" must be a whole number >= 0");
        // Capped before the cast, since a value such as 5000000000 does not fit in an int.
        depth = static_cast<int>(std::min<long long>(d.get<long long>(), 1'000'000));
    }
    json list = json::array();
    if (req.contains("path")) {
        AddTree(ObjectAt(req), depth, list);
    } else {
        for (Object* root : engine::RootObjects()) AddTree(root, depth, list);
    }
    return {{"tree", list}};
}

// One offscreen renderer for the session, remade when the screen size changes.
std::unique_ptr<engine::Renderer>& ShotRenderer() {
    static std::unique_ptr<engine::Renderer> r;
    return r;
}

json Screenshot(const json& req) {
    const std::string file = Automation::StringArg(req, "file");
    auto& r = ShotRenderer();
    const int w = engine::Screen::width(), h = engine::Screen::height();
    if (!r || r->outputWidth() != w || r->outputHeight() != h) {
        std::string error;
        // If creation fails the pointer is left null, so the next screenshot tries again.
        r = engine::Renderer::CreateOffscreen(w, h, &error);
        if (!r) throw AutomationError("cannot render offscreen: " + error);
    }
    r->Render();
    if (!r->SavePNG(file)) throw AutomationError("cannot write \"" + file + "\"");
    return {{"file", file}, {"width", r->outputWidth()}, {"height", r->outputHeight()}};
}

}  // namespace

void InstallUiCommands() {
    Automation::AddCommand("tap", [](const json& req) {
        Object* o = ObjectAt(req);
        return PointerAnswer(o, engine::UIInput::Tap(Centre(o)));
    });
    Automation::AddCommand("press", [](const json& req) {
        Object* o = ObjectAt(req);
        return PointerAnswer(o, engine::UIInput::PointerDown(Centre(o)));
    });
    // The centre is worked out afresh, so if the object moved since `press`, the pointer goes up
    // at the new place.
    Automation::AddCommand("release", [](const json& req) {
        Object* o = ObjectAt(req);
        return PointerAnswer(o, engine::UIInput::PointerUp(Centre(o)));
    });
    Automation::AddCommand("key", [](const json& req) {
        const std::string key = Automation::StringArg(req, "key");
        if (key.empty()) throw AutomationError("\"key\" is empty");
        return json{{"handled", engine::UIInput::Key(key)}};
    });
    Automation::AddCommand("find", [](const json& req) { return json{{"object", Describe(ObjectAt(req))}}; });
    Automation::AddCommand("tree", Tree);
    Automation::AddCommand("screenshot", Screenshot);
}

}  // namespace app
