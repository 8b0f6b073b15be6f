#pragma once
#include <string>

#include "platform/ui/Graphic.h"

namespace engine {

// A picture in a rectangle. The sprite is a path relative to the asset root ("ui/coin.svg");
// empty draws a plain rectangle in the image's colour.
class Image : public Cloneable<Image, Graphic> {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Fill origins: Horizontal uses OriginHorizontal, Vertical OriginVertical, Radial360
    // Origin360 (the edge the sweep starts from).
    enum OriginHorizontal { Left = 0, Right = 1 };
    enum OriginVertical { Bottom = 0, Top = 1 };
    enum Origin360 { Origin360Bottom = 0, Origin360Right = 1, Origin360Top = 2, Origin360Left = 3 };

    // 9-slice borders in source pixels (left, bottom, right, top) for Type::Sliced.
    struct Border {
        float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;
        constexpr bool operator==(const Border&) const = default;
    };

    const std::string& sprite() const { return sprite_; }
    void set_sprite(std::string sprite) { sprite_ = std::move(sprite); }
    // Shown instead of `sprite` while set (a button's sprite swap uses it).
    const std::string& overrideSprite() const { return overrideSprite_; }
    void set_overrideSprite(std::string sprite) { overrideSprite_ = std::move(sprite); }
    // The picture actually drawn.
    const std::string& activeSprite() const { return overrideSprite_.empty() ? sprite_ : overrideSprite_; }
    // File name of the active sprite without folder and extension ("coin"), empty when none.
    std::string spriteName() const;

    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount() const { return fillAmount_; }
    void set_fillAmount(float value);
    // Keeps the sprite's aspect ratio inside the rectangle (centred, letterboxed).
    bool preserveAspect = false;
    Border border;
    // Drawn smeared along its height, as a picture passing fast up or down looks (the reels at
    // speed). The smeared raster is made once per sprite and size, so it draws as cheaply.
    bool motionBlur = false;

    // The sprite's pixel size (zero when there is no readable sprite).
    Vec2 nativeSize() const;
    // Sizes the rectangle to the sprite's pixel size.
    void SetNativeSize();

private:
    std::string sprite_;
    std::string overrideSprite_;
    float fillAmount_ = 1.0f;
};

}  // namespace engine
