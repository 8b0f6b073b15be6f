#pragma once
// Small builders shared by the scene files: centred rectangles, pictures and bold labels.
#include <algorithm>
#include <string>
#include <utility>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace app::scenes {

// A UI object of `size` whose centre sits at `position` from its parent's centre.
inline engine::Object* Node(const char* name, engine::Object* parent, engine::Vec2 position, engine::Vec2 size) {
    engine::Object* o = engine::CreateUIObject(name, parent);
    engine::RectTransform::Of(o)->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    return o;
}

inline engine::Image* AddImage(const char* name, engine::Object* parent, std::string sprite, engine::Vec2 position,
                               engine::Vec2 size, bool raycastTarget = true) {
    auto* image = Node(name, parent, position, size)->AddComponent<engine::Image>();
    image->set_sprite(std::move(sprite));
    image->raycastTarget = raycastTarget;
    return image;
}

// A label that shrinks its text to fit (down to a third of `fontSize`) and never takes input.
template <typename T = engine::Text>
T* AddLabel(const char* name, engine::Object* parent, std::string text, engine::Vec2 position, engine::Vec2 size,
            int fontSize, engine::Color color = engine::Color::white(), bool bold = true) {
    auto* label = Node(name, parent, position, size)->template AddComponent<T>();
    label->set_text(std::move(text));
    label->fontSize = fontSize;
    label->resizeTextForBestFit = true;
    label->resizeTextMaxSize = fontSize;
    label->resizeTextMinSize = std::max(10, fontSize / 3);
    label->fontStyle = bold ? engine::FontStyle::Bold : engine::FontStyle::Normal;
    label->set_color(color);
    label->raycastTarget = false;
    return label;
}

}  // namespace app::scenes
