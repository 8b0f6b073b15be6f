#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
enum class FontStyle { Normal, Bold };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

// One piece of a label's content, ready to lay out.
struct TextRun {
    enum class Kind { Text, Sprite, LineBreak };
    Kind kind = Kind::Text;
    std::string text;        // Kind::Text
    int sprite = 0;          // Kind::Sprite: index into the label's sprite list
    bool bold = false;       // from markup; the label's fontStyle applies on top
    bool hasColor = false;   // use `color` instead of the label's colour (alpha still multiplies)
    Color color;
    bool operator==(const TextRun&) const = default;
};

// A plain label with the system font (DejaVu Sans; Bold for FontStyle::Bold). Line breaks are
// "\n". The renderer wraps, aligns and, with best fit, shrinks the size between
// resizeTextMinSize and resizeTextMaxSize until the text fits.
class Text : public Cloneable<Text, Graphic> {
public:
    const std::string& text() const { return text_; }
    virtual void set_text(std::string value);

    int fontSize = 40;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    float lineSpacing = 1.0f;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;

    // The content as runs; a plain label has only text and line breaks.
    const std::vector<TextRun>& runs() const;
    // Sprites that "<sprite=N>" refers to (asset paths); plain labels have none.
    virtual const std::vector<std::string>& spriteList() const;

protected:
    virtual void Parse(std::string_view source, std::vector<TextRun>& out) const;
    std::string text_;

private:
    mutable std::vector<TextRun> runs_;
    mutable bool parsed_ = false;
};

// A label with inline markup: "<sprite=N>" draws sprite N of `sprites` (the coin,
// "ui/coin.svg", by default) at the text's height, "\n" and "<br>" break the line,
// "<color=#RRGGBB>" / "<color=#RRGGBBAA>" ... "</color>" and "<b>" ... "</b>" colour and
// embolden a span. Anything else in angle brackets is shown as written.
class RichText : public Cloneable<RichText, Text> {
public:
    std::vector<std::string> sprites{"ui/coin.svg"};
    const std::vector<std::string>& spriteList() const override { return sprites; }

    // The text without markup, sprites left out (what a reader of the label sees as words).
    std::string plainText() const;

    static std::vector<TextRun> ParseMarkup(std::string_view source);

protected:
    void Parse(std::string_view source, std::vector<TextRun>& out) const override;
};

}  // namespace engine
