/*
 * Turns a label's source string into a flat list of runs: styled text, sprites and line breaks.
 * Parsing is lazy: set_text stores the string and marks the cache stale, and the next runs() call
 * rebuilds it through the virtual Parse, which is the point where RichText swaps in its markup
 * reader. Plain and marked-up text both go through AddPlain, which splits at newlines and joins
 * neighbouring text of the same style. Code that writes text_ directly must also get the cache
 * marked stale, or runs() keeps returning the old content.
 */
#include "platform/ui/Text.h"

#include <cstdlib>

namespace engine {

namespace {

// Extends the last run when the style matches, so text fed in pieces still ends up as one run:
// "a", "<i>" and "b" become a single "a<i>b". A sprite or line break in between stops the joining.
void AddText(std::vector<TextRun>& out, std::string_view text, bool bold, bool hasColor, const Color& color) {
    if (text.empty()) return;
    if (!out.empty()) {
        TextRun& last = out.back();
        // Colours are compared only when hasColor is set; without it the run takes the label's
        // colour and its own field doesn't matter.
        if (last.kind == TextRun::Kind::Text && last.bold == bold && last.hasColor == hasColor &&
            (!hasColor || last.color == color)) {
            last.text.append(text);
            return;
        }
    }
    TextRun run;
    run.text = std::string(text);
    run.bold = bold;
    run.hasColor = hasColor;
    run.color = color;
    out.push_back(std::move(run));
}

void AddBreak(std::vector<TextRun>& out) {
    TextRun run;
    run.kind = TextRun::Kind::LineBreak;
    out.push_back(std::move(run));
}

// Text with "\n" line breaks.
void AddPlain(std::vector<TextRun>& out, std::string_view text, bool bold, bool hasColor, const Color& color) {
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = text.find('\n', start);
        // Empty pieces are dropped by AddText, so "a\n\nb" gives text, break, break, text, and a
        // trailing newline ends the list with a break.
        AddText(out, text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start), bold,
                hasColor, color);
        if (nl == std::string_view::npos) break;
        AddBreak(out);
        start = nl + 1;
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA".
bool ParseHexColor(std::string_view s, Color& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    // Alpha starts at 1, so the six-digit form is opaque.
    float ch[4] = {1, 1, 1, 1};
    // The accepted lengths are odd, so after '#' the digits pair up and s[i + 1] stays in range.
    // "#FF8000" gives 1, 128/255 (about 0.502), 0 and alpha 1.
    for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        ch[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

}  // namespace

void Text::set_text(std::string value) {
    // Setting an equal string keeps the parsed runs.
    if (value == text_) return;
    text_ = std::move(value);
    parsed_ = false;
}

// The returned reference is to the cache, whose contents are replaced when runs() is next called
// after a text change.
const std::vector<TextRun>& Text::runs() const {
    if (!parsed_) {
        runs_.clear();
        Parse(text_, runs_);
        parsed_ = true;
    }
    return runs_;
}

const std::vector<std::string>& Text::spriteList() const {
    static const std::vector<std::string> none;
    return none;
}

void Text::Parse(std::string_view source, std::vector<TextRun>& out) const {
    AddPlain(out, source, false, false, Color::white());
}

// Walks the source tag by tag, keeping a depth counter for bold and a stack for colours, so nested
// spans return to the enclosing style when they close.
std::vector<TextRun> RichText::ParseMarkup(std::string_view s) {
    std::vector<TextRun> out;
    std::vector<Color> colours;
    int bold = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t open = s.find('<', i);
        const std::size_t stop = open == std::string_view::npos ? s.size() : open;
        // The style is taken before the tag is read, so text in front of a tag keeps the style
        // that was in force there.
        const bool hasColor = !colours.empty();
        const Color colour = hasColor ? colours.back() : Color::white();
        AddPlain(out, s.substr(i, stop - i), bold > 0, hasColor, colour);
        if (open == std::string_view::npos) break;
        const std::size_t close = s.find('>', open);
        // A '<' with no '>' after it can't be a tag, so the rest of the source is shown as
        // written.
        if (close == std::string_view::npos) {
            AddPlain(out, s.substr(open), bold > 0, hasColor, colour);
            break;
        }
        const std::string_view tag = s.substr(open + 1, close - open - 1);
        bool known = true;
        if (tag == "br" || tag == "br/" || tag == "br /") {
            AddBreak(out);
        } else if (tag == "b") {
            ++bold;
        } else if (tag == "/b") {
            // A closing tag with nothing open is swallowed without effect; the check keeps the
            // counter from going negative.
            if (bold > 0) --bold;
        } else if (tag == "/color") {
            if (!colours.empty()) colours.pop_back();
        } else if (tag.starts_with("color=")) {
            std::string_view value = tag.substr(6);
            // The length check stops a lone quote from counting as both the opening and the
            // closing one.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            Color c;
            if (ParseHexColor(value, c))
                colours.push_back(c);
            else
                known = false;
        } else if (tag.starts_with("sprite=")) {
            const std::string digits(tag.substr(7));
            char* end = nullptr;
            const long index = std::strtol(digits.c_str(), &end, 10);
            // The number must reach the end of the tag: "3x" stops at 'x' and "-1" is negative, so
            // both are shown as written.
            if (!digits.empty() && end && *end == '\0' && index >= 0) {
                TextRun run;
                run.kind = TextRun::Kind::Sprite;
                run.sprite = static_cast<int>(index);
                out.push_back(std::move(run));
            } else {
                known = false;
            }
        } else {
            known = false;
        }
        if (!known) AddPlain(out, s.substr(open, close - open + 1), bold > 0, hasColor, colour);
        i = close + 1;
    }
    return out;
}

void RichText::Parse(std::string_view source, std::vector<TextRun>& out) const {
    out = ParseMarkup(source);
}

// Works from the cached runs, so "a<sprite=0><br>b" gives "a", a newline and "b".
std::string RichText::plainText() const {
    std::string s;
    for (const auto& run : runs()) {
        if (run.kind == TextRun::Kind::Text) s += run.text;
        if (run.kind == TextRun::Kind::LineBreak) s += '\n';
    }
    return s;
}

}  // namespace engine
