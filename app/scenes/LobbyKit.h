#pragma once
// Builders shared by the lobby's scene files.
#include <functional>
#include <string>
#include <utility>

#include "app/scenes/SceneKit.h"
#include "economy/CSButtonTap.h"
#include "platform/ui/Selectable.h"

namespace app::scenes {

// A picture that is a button with the tap sound.
inline engine::Button* AddLobbyButton(const char* name, engine::Object* parent, std::string sprite, engine::Vec2 position,
                                      engine::Vec2 size, std::function<void()> onClick) {
    engine::Image* image = AddImage(name, parent, std::move(sprite), position, size);
    image->preserveAspect = true;
    engine::Object* o = image->gameObject();
    auto* button = o->AddComponent<engine::Button>();
    o->AddComponent<CSButtonTap>();
    if (onClick) button->onClick.Subscribe(o, std::move(onClick));
    return button;
}

}  // namespace app::scenes
