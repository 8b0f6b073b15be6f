#pragma once
// Two building blocks every screen's layout code uses: a centred rectangle and a label that
// fits its text.
#include <algorithm>
#include <string>
#include <utility>

#include "platform/engine/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine {

// A UI object of `size` whose centre sits at `position` from its parent's centre.
inline Object* CreateCentredUIObject(const char* name, Object* parent, Vec2 position, Vec2 size) {
    Object* o = CreateUIObject(name, parent);
    RectTransform::Of(o)->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    return o;
}

// A centred label that shrinks its text to fit (down to a third of `fontSize`) and never takes
// input. `T` is `Text` or a kind of it.
template <typename T = Text>
T* AddFittedLabel(const char* name, Object* parent, std::string text, Vec2 position, Vec2 size, int fontSize,
                  Color color, bool bold) {
    auto* label = CreateCentredUIObject(name, parent, position, size)->template AddComponent<T>();
    label->set_text(std::move(text));
    label->fontSize = fontSize;
    label->resizeTextForBestFit = true;
    label->resizeTextMaxSize = fontSize;
    label->resizeTextMinSize = std::max(10, fontSize / 3);
    label->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
    label->set_color(color);
    label->raycastTarget = false;
    return label;
}

}  // namespace engine
