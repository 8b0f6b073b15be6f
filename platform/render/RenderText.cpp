// Labels: laying out their runs (wrapping, best fit, inline pictures) and drawing them.
#include "platform/render/RendererImpl.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Assets.h"

namespace engine {

using namespace render_detail;

// Turns a label's runs into placed pieces and records their quads. DrawText picks a raster scale,
// asks LayoutFor for the pieces and flushes one quad per piece; LayoutFor keeps results in the
// shared layouts map and calls Layout when a stored input has changed. Layout works in raster
// pixels, y down from the top-left corner, breaking between words; LayoutFor then aligns the lines
// and divides by the scale to reach label units. DrawGUI skips layout and draws immediate-mode
// labels as single clipped textures.
Vec2 Renderer::Impl::Layout(const Text& text, int px, float maxWidth, bool wrap, std::vector<TextItem>& out, float& lineHeight) {
    out.clear();
    const bool labelBold = text.fontStyle == FontStyle::Bold;
    TTF_Font* font = texts->Font(px, labelBold);
    lineHeight = (font ? static_cast<float>(TTF_FontLineSkip(font)) : static_cast<float>(px) * 1.17f) * text.lineSpacing;
    float x = 0.0f, widest = 0.0f;
    int line = 0;
    std::size_t lineStart = 0;
    // Closes the current line, taking its width from the furthest right edge of its items. An
    // empty line still counts, so two breaks in a row leave a blank line.
    auto newLine = [&] {
        // Trailing spaces do not count for alignment.
        while (out.size() > lineStart && out.back().kind == TextRun::Kind::Text &&
               std::all_of(out.back().text.begin(), out.back().text.end(), IsSpace))
            out.pop_back();
        float w = 0.0f;
        for (std::size_t i = lineStart; i < out.size(); ++i) w = std::max(w, out[i].x + out[i].w);
        widest = std::max(widest, w);
        ++line;
        x = 0.0f;
        lineStart = out.size();
    };
    const auto& pictures = text.spriteList();
    for (const TextRun& run : text.runs()) {
        if (run.kind == TextRun::Kind::LineBreak) {
            newLine();
            continue;
        }
        if (run.kind == TextRun::Kind::Sprite) {
            // A picture is as tall as the raster size and keeps its proportions: at 20 px a 64x32
            // picture becomes 40x20. A bad index or unknown size leaves a square.
            float h = static_cast<float>(px), w = h;
            if (run.sprite >= 0 && static_cast<std::size_t>(run.sprite) < pictures.size()) {
                const Vec2 n = Assets::NativeSize(pictures[static_cast<std::size_t>(run.sprite)]);
                if (n.x > 0 && n.y > 0) w = h * n.x / n.y;
            }
            // At x = 0 there is no wrap, or a picture wider than the whole line would leave an
            // empty line above itself.
            if (wrap && x > 0 && x + w > maxWidth) newLine();
            TextItem item;
            item.kind = TextRun::Kind::Sprite;
            item.sprite = run.sprite;
            item.x = x;
            item.y = static_cast<float>(line) * lineHeight + (lineHeight - h) * 0.5f;
            item.w = w;
            item.h = h;
            out.push_back(std::move(item));
            x += w;
            continue;
        }
        const bool bold = labelBold || run.bold;
        // Words and the spaces between them, so that lines can break between words.
        std::size_t i = 0;
        const std::string& s = run.text;
        while (i < s.size()) {
            std::size_t j = i;
            const bool space = IsSpace(s[i]);
            while (j < s.size() && IsSpace(s[j]) == space) ++j;
            const std::string_view piece(s.data() + i, j - i);
            i = j;
            // This also skips spaces after an explicit line break, since the test sees just x and
            // the line number; the first line keeps its leading spaces.
            if (space && x == 0.0f && line > 0) continue;  // no leading spaces on wrapped lines
            float w = static_cast<float>(texts->Measure(piece, px, bold));
            if (wrap && !space && x > 0 && x + w > maxWidth) {
                newLine();
            }
            // Joins the piece to the previous item of the same style on this line.
            if (out.size() > lineStart && out.back().kind == TextRun::Kind::Text && out.back().bold == bold &&
                out.back().hasColor == run.hasColor && (!run.hasColor || out.back().color == run.color)) {
                // The joined text is measured afresh, because kerning can make it differ from the
                // sum of its pieces. After a wrap lineStart equals out.size(), so pieces never
                // join across lines.
                TextItem& last = out.back();
                last.text.append(piece);
                last.w = static_cast<float>(texts->Measure(last.text, px, bold));
                x = last.x + last.w;
                continue;
            }
            TextItem item;
            item.text = std::string(piece);
            item.bold = bold;
            item.hasColor = run.hasColor;
            item.color = run.color;
            item.x = x;
            item.y = static_cast<float>(line) * lineHeight;
            item.w = w;
            item.h = lineHeight;
            out.push_back(std::move(item));
            x += w;
        }
    }
    newLine();
    return {widest, static_cast<float>(line) * lineHeight};
}

// Returns a label's pieces from the cache when the owner and the stored inputs match. The map is
// keyed by address, hence the owner check. The reference stays valid until its entry is erased;
// growth of an unordered_map does not move it.
const TextLayout& Renderer::Impl::LayoutFor(Text& text, Rect r, float pxScale) {
    TextLayout& L = layouts[&text];
    // Stamped on hits as well, or Render's sweep would drop layouts still in use.
    L.usedFrame = frame;
    const bool wrap = text.horizontalOverflow == HorizontalWrapMode::Wrap;
    const bool truncate = text.verticalOverflow == VerticalWrapMode::Truncate;
    const bool bold = text.fontStyle == FontStyle::Bold;
    if (L.owner.get() == &text && L.text == text.text() && L.width == r.width && L.height == r.height &&
        L.pxScale == pxScale && L.fontSize == text.fontSize && L.bestFit == text.resizeTextForBestFit &&
        L.minSize == text.resizeTextMinSize && L.maxSize == text.resizeTextMaxSize && L.bold == bold &&
        L.wrap == wrap && L.truncate == truncate && L.lineSpacing == text.lineSpacing &&
        L.alignment == text.alignment)
        return L;
    L.owner = &text;
    L.text = text.text();
    L.width = r.width;
    L.height = r.height;
    L.pxScale = pxScale;
    L.fontSize = text.fontSize;
    L.bestFit = text.resizeTextForBestFit;
    L.minSize = text.resizeTextMinSize;
    L.maxSize = text.resizeTextMaxSize;
    L.bold = bold;
    L.wrap = wrap;
    L.truncate = truncate;
    L.lineSpacing = text.lineSpacing;
    L.alignment = text.alignment;

    auto rasterPx = [&](int size) { return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * pxScale))); };
    const float maxW = r.width * pxScale, maxH = r.height * pxScale;
    float lineH = 0.0f;
    int size = text.fontSize;
    Vec2 block;
    if (text.resizeTextForBestFit) {
        const int lo = std::min(text.resizeTextMinSize, text.resizeTextMaxSize);
        // Best fit goes from the largest size down to the first whose block fits both ways;
        // fontSize plays no part. Swapped limits still work: min 40 and max 10 try size 10 alone.
        for (size = std::max(text.resizeTextMaxSize, lo); size >= lo; --size) {
            block = Layout(text, rasterPx(size), maxW, wrap, L.items, lineH);
            if (block.x <= maxW + 0.5f && block.y <= maxH + 0.5f) break;
        }
        if (size < lo) size = lo;
    }
    L.px = rasterPx(size);
    block = Layout(text, L.px, maxW, wrap, L.items, lineH);
    // Lines below the rectangle are cut (the first line always stays).
    if (truncate && lineH > 0) {
        // With maxH 100 and lineH 30, 100.5 / 30 gives 3 lines: text at y 60 stays, text at y 90
        // goes. The block height shrinks too, so that vertical alignment sees the kept lines.
        const int lines = std::max(1, static_cast<int>((maxH + 0.5f) / lineH));
        std::erase_if(L.items, [&](const TextItem& it) { return static_cast<int>(it.y / lineH + 0.01f) >= lines; });
        block.y = std::min(block.y, static_cast<float>(lines) * lineH);
    }
    // Alignment: each line horizontally, the block vertically; then into local units.
    const int col = static_cast<int>(text.alignment) % 3, row = static_cast<int>(text.alignment) / 3;
    // The anchor's value splits into row and column: 5 gives row 1 and column 2, so middle and
    // right. A centred block taller than the rectangle spills over evenly at both ends.
    const float offY = row == 0 ? 0.0f : (row == 1 ? (maxH - block.y) * 0.5f : maxH - block.y);
    std::size_t i = 0;
    while (i < L.items.size()) {
        std::size_t j = i;
        float lineW = 0.0f;
        // Items are stored line by line, so one line is a run of equal line numbers; the 0.01
        // absorbs rounding and the 1e-3 avoids dividing by a zero line height.
        const float y0 = std::floor(L.items[i].y / std::max(lineH, 1e-3f) + 0.01f);
        while (j < L.items.size() && std::floor(L.items[j].y / std::max(lineH, 1e-3f) + 0.01f) == y0) {
            lineW = std::max(lineW, L.items[j].x + L.items[j].w);
            ++j;
        }
        const float offX = col == 0 ? 0.0f : (col == 1 ? (maxW - lineW) * 0.5f : maxW - lineW);
        for (std::size_t k = i; k < j; ++k) {
            // The whole line is measured before its items change, because this replaces pixels
            // with label units: at pxScale 1.5, x 20 with offset 10 becomes 20.
            L.items[k].x = (L.items[k].x + offX) / pxScale;
            L.items[k].y = (L.items[k].y + offY) / pxScale;
            L.items[k].w /= pxScale;
            L.items[k].h /= pxScale;
        }
        i = j;
    }
    return L;
}

void Renderer::Impl::DrawText(Text& text, const Affine& m, Rect r, float alpha) {
    Color base = Mul(text.color(), text.tint());
    base.a *= alpha;
    if (base.a <= 0.0f || text.text().empty()) return;
    ++stats.texts;
    // The floor keeps a label scaled to zero from causing a division by zero further down.
    const float pxScale = std::max(m.scaleY() * outScale, 1e-3f);
    // Raster sizes go in steps, so that a label being scaled does not make a texture per frame.
    float stepped = pxScale;
    if (static_cast<float>(text.fontSize) * pxScale > 24.0f) {
        const float px = static_cast<float>(text.fontSize) * pxScale;
        // Font size 20 at scale 1.53 wants 30.6 px, which rounds to 32 and gives 1.6. Since the
        // layout comes back in label units, m still draws the label at its true size.
        stepped = std::round(px / 4.0f) * 4.0f / static_cast<float>(text.fontSize);
    }
    const TextLayout& L = LayoutFor(text, r, stepped);
    const auto& pictures = text.spriteList();
    const float top = r.y + r.height;
    for (const TextItem& it : L.items) {
        if (it.kind == TextRun::Kind::Sprite) {
            if (it.sprite < 0 || static_cast<std::size_t>(it.sprite) >= pictures.size()) continue;
            const Rect q{r.x + it.x, top - it.y - it.h, it.w, it.h};
            Color c = base;
            c.r = c.g = c.b = 1.0f;  // inline pictures keep their own colours
            const std::string& path = pictures[static_cast<std::size_t>(it.sprite)];
            SDL_Texture* tex = sprites->Get(path, it.w * pxScale, it.h * pxScale);
            if (!tex) {
                ++stats.missing;
                c = {1.0f, 0.0f, 1.0f, base.a};
            }
            Quad(m, q, 0, 0, 1, 1, ToSdl(c));
            Flush(tex);
            continue;
        }
        const TextCache::Texture tex = texts->Get(it.text, L.px, it.bold);
        if (!tex.texture) continue;
        // The texture was made at the stepped scale, so dividing by stepped, not pxScale, gives
        // label units.
        const float w = static_cast<float>(tex.w) / stepped, h = static_cast<float>(tex.h) / stepped;
        const Rect q{r.x + it.x, top - it.y - h, w, h};
        // A run's own colour replaces the label's colour and tint, but the alphas multiply: 0.5 in
        // a label at 0.5 gives 0.25.
        Color c = it.hasColor ? Color{it.color.r, it.color.g, it.color.b, it.color.a * base.a} : base;
        Quad(m, q, 0, 0, 1, 1, ToSdl(c));
        Flush(tex.texture);
    }
}

void Renderer::Impl::DrawGUI() {
    const std::vector<GUI::LabelCall> labels = GUI::Frame();
    if (labels.empty()) return;
    // Screen units (y down) from a y-up space whose origin is the screen's bottom-left corner.
    const Affine screen{1.0f, 0.0f, 0.0f, -1.0f, 0.0f, static_cast<float>(logicalH)};
    const int defaultSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(logicalH) * 0.02f)));
    for (const GUI::LabelCall& call : labels) {
        if (call.text.empty()) continue;
        const int size = call.style.fontSize > 0 ? call.style.fontSize : defaultSize;
        const int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * outScale)));
        const TextCache::Texture tex = texts->Get(call.text, px, false);
        if (!tex.texture) continue;
        ++stats.texts;
        const Rect& at = call.position;
        // Label positions count down from the top: on an 800-unit screen y 100 becomes 700 here,
        // and the screen matrix turns that back into 100.
        const float top = static_cast<float>(logicalH) - at.y;
        PushClip(screen, {at.x, top - at.height, at.width, at.height});
        const float w = static_cast<float>(tex.w) / outScale, h = static_cast<float>(tex.h) / outScale;
        // A soft shadow keeps the text readable over light and dark screens alike.
        Quad(screen, {at.x + 2.0f, top - h - 2.0f, w, h}, 0, 0, 1, 1, ToSdl(Color::black().WithAlpha(0.6f * call.style.textColor.a)));
        Flush(tex.texture);
        Quad(screen, {at.x, top - h, w, h}, 0, 0, 1, 1, ToSdl(call.style.textColor));
        Flush(tex.texture);
        PopClip();
    }
}

}  // namespace engine
