/*
 * Makes SDL textures from pictures and text on first request and hands out the same ones
 * afterwards. A sprite request goes from Get through Load to LoadSurface, which for SVGs asks the
 * disk cache before rasterising; a text request goes through Font to SDL_ttf. The caches own the
 * textures and fonts they return, so callers must not destroy them nor use them after Clear.
 * Failures are remembered as well, so that a missing picture or font isn't tried again every
 * frame. The destructors call Clear, so the renderer has to outlive both caches.
 */
#include "platform/render/RenderCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/render/RasterDiskCache.h"
#include "platform/ui/Assets.h"

namespace engine {

namespace {

// Rounds a drawn size up to the next step of 32 pixels (at least 32, at most 2048).
int Bucket(float size) {
    // 100 gives 4 steps, so 128; exactly 32 stays 32; zero or less counts as 1 and gives 32; 3000
    // is cut to 2048, well within the disk cache's largest side.
    const int s = static_cast<int>(std::ceil(std::max(size, 1.0f) / 32.0f)) * 32;
    return std::clamp(s, 32, 2048);
}

// Whether no pixel of the picture lets what is under it show through.
bool IsOpaque(SDL_Surface* s) {
    // Without an alpha channel only a colour key can make pixels clear.
    if (!s->format->Amask) return !SDL_HasColorKey(s);
    // The loop reads 32-bit pixels, so other depths with alpha are reported as not opaque without
    // a look, as is a surface that can't be locked.
    if (s->format->BytesPerPixel != 4) return false;
    if (SDL_LockSurface(s) != 0) return false;
    bool opaque = true;
    const Uint32 mask = s->format->Amask;
    for (int y = 0; y < s->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & mask) != mask) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(s);
    return opaque;
}

// Smears a picture along its height: each pixel becomes the mean of the pixels within a fifth
// of the height around it in its column (outside the picture counts as clear), on premultiplied
// colour so that clear pixels add no colour. Returns a new RGBA surface, or null.
SDL_Surface* BlurVertically(SDL_Surface* source) {
    // Works on a converted copy, so the caller keeps and frees `source`. RGBA32 puts the bytes in
    // the order R, G, B, A on any machine, which makes p[3] the alpha below.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s) return nullptr;
    const int w = s->w, h = s->h;
    // A height of 100 gives a radius of 10 and so a mean over 21 rows; heights below 20 use the
    // smallest radius, 1.
    const int radius = std::max(1, h / 10);
    const float weight = 1.0f / static_cast<float>(2 * radius + 1);
    std::vector<float> column(static_cast<std::size_t>(h) * 4);
    auto* pixels = static_cast<Uint8*>(s->pixels);
    for (int x = 0; x < w; ++x) {
        // The column is copied first because results are written back into the same pixels;
        // reading from them would mix smeared rows into later means.
        for (int y = 0; y < h; ++y) {
            const Uint8* p = pixels + y * s->pitch + x * 4;
            const float a = p[3] / 255.0f;
            float* c = &column[static_cast<std::size_t>(y) * 4];
            c[0] = p[0] * a, c[1] = p[1] * a, c[2] = p[2] * a, c[3] = p[3];
        }
        float sum[4] = {0, 0, 0, 0};
        // Starts the running sum with the rows above `radius`; the loop below adds the missing one
        // at y = 0. With a radius of 10, row 0 sums rows 0 to 10, and row 0 leaves again at y =
        // 11. The cost per pixel is thus the same for any radius.
        for (int y = 0; y < radius && y < h; ++y)
            for (int k = 0; k < 4; ++k) sum[k] += column[static_cast<std::size_t>(y) * 4 + static_cast<std::size_t>(k)];
        for (int y = 0; y < h; ++y) {
            const int in = y + radius, out = y - radius - 1;
            for (int k = 0; k < 4; ++k) {
                if (in < h) sum[k] += column[static_cast<std::size_t>(in) * 4 + static_cast<std::size_t>(k)];
                if (out >= 0) sum[k] -= column[static_cast<std::size_t>(out) * 4 + static_cast<std::size_t>(k)];
            }
            Uint8* p = pixels + y * s->pitch + x * 4;
            // Adding and subtracting floats can leave a sum slightly below zero.
            const float a = std::max(0.0f, sum[3] * weight);
            // Turns the colour back to unpremultiplied, with no division where alpha is almost
            // zero. One opaque white pixel in a clear column, at radius 1, gets alpha 85, and its
            // colour 85 is scaled by 3 back to 255.
            const float unmultiply = a > 0.5f ? 1.0f / (a / 255.0f) : 0.0f;
            for (int k = 0; k < 3; ++k)
                p[k] = static_cast<Uint8>(std::clamp(sum[k] * weight * unmultiply + 0.5f, 0.0f, 255.0f));
            p[3] = static_cast<Uint8>(std::min(255.0f, a + 0.5f));
        }
    }
    return s;
}

}  // namespace

// The size matters for vectors only; bitmaps come at their own size. The caller frees the surface,
// and null means the file couldn't be read.
SDL_Surface* SpriteCache::LoadSurface(const std::string& full, bool vector, int w, int h) {
    SDL_Surface* surface = nullptr;
    if (vector) {
        // Rasterised on an earlier run, or now (and kept for the next one).
        surface = RasterDiskCache::Load(full, w, h);
        if (!surface)
            if (SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb")) {
                surface = IMG_LoadSizedSVG_RW(rw, w, h);
                // The SVG loader leaves the stream open, so it is closed here whether or not it
                // succeeded.
                SDL_RWclose(rw);
                if (surface) RasterDiskCache::Store(full, w, h, surface);
            }
    } else {
        surface = IMG_Load(full.c_str());
    }
    return surface;
}

// The sharp surface isn't kept after its texture is made, so the blurred version starts from the
// file or the disk cache again.
SDL_Texture* SpriteCache::Load(const std::string& full, bool vector, int w, int h, bool blurred) {
    SDL_Surface* surface = LoadSurface(full, vector, w, h);
    if (!surface) return nullptr;
    if (blurred) {
        SDL_Surface* smeared = BlurVertically(surface);
        SDL_FreeSurface(surface);
        if (!smeared) return nullptr;
        surface = smeared;
    }
    // Judged after the smear, since that clears the edges: in an opaque picture 100 high, the top
    // row averages 11 filled rows of 21 and ends at alpha 134. It must also come before the
    // surface is freed.
    const bool opaque = IsOpaque(surface);
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    if (tex && opaque) opaque_.insert(tex);
    return tex;
}

SDL_Texture* SpriteCache::Get(std::string_view path, float w, float h, bool blurred) {
    auto it = paths_.find(path);
    if (it == paths_.end()) {
        PathEntry entry;
        const std::string ext = std::filesystem::path(path).extension().string();
        entry.vector = ext == ".svg" || ext == ".SVG";
        // Looked up once per path; a file that appears later is found only after Clear.
        entry.missing = !Assets::Exists(path);
        if (entry.missing) Debug::LogWarning("Missing sprite: " + std::string(path));
        it = paths_.emplace(std::string(path), std::move(entry)).first;
    }
    PathEntry& entry = it->second;
    if (entry.missing) return nullptr;
    // Each side is rounded on its own, so an SVG drawn at 100 x 40 uses the 128 x 64 entry.
    // Bitmaps all use 0 x 0 and so have one entry whatever the drawn size.
    const int bw = entry.vector ? Bucket(w) : 0;
    const int bh = entry.vector ? Bucket(h) : 0;
    Entry* found = nullptr;
    for (Entry& e : entry.sizes)
        if (e.bucketW == bw && e.bucketH == bh) found = &e;
    if (!found) {
        SDL_Texture* tex = Load(Assets::Path(path), entry.vector, bw, bh, false);
        if (!tex) {
            Debug::LogWarning("Unreadable sprite: " + std::string(path) + " (" + IMG_GetError() + ")");
            // One failed size marks the whole path: later calls return null for every size, though
            // textures already made stay owned until Clear.
            entry.missing = true;
            return nullptr;
        }
        entry.sizes.push_back({bw, bh, tex});
        // The pointer holds because nothing is added to `sizes` before the function returns.
        found = &entry.sizes.back();
    }
    if (!blurred) return found->texture;
    if (!found->blurred) found->blurred = Load(Assets::Path(path), entry.vector, bw, bh, true);
    // Should the smear fail, the sharp picture stands in.
    return found->blurred ? found->blurred : found->texture;
}

void SpriteCache::Clear() {
    for (auto& [path, entry] : paths_)
        for (const Entry& e : entry.sizes) {
            SDL_DestroyTexture(e.texture);
            if (e.blurred) SDL_DestroyTexture(e.blurred);
        }
    paths_.clear();
    // Has to be emptied along with the textures: SDL may give a new texture the address of a
    // destroyed one, which would then pass for opaque.
    opaque_.clear();
}

// Counts picture and size pairs; a blurred version doesn't count separately.
std::size_t SpriteCache::size() const {
    std::size_t n = 0;
    for (const auto& [path, entry] : paths_) n += entry.sizes.size();
    return n;
}

TTF_Font* TextCache::Font(int px, bool bold) {
    // Clamped before the key is made, so sizes out of range share the font at the limit. 16 pixels
    // has key 32 regular and 33 bold.
    px = std::clamp(px, 1, 512);
    const int key = px * 2 + (bold ? 1 : 0);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont((bold ? boldPath : regularPath).c_str(), px);
    // One message per cache, whatever the size or weight; Clear doesn't reset it.
    if (!font && !fontMissingLogged_) {
        fontMissingLogged_ = true;
        Debug::LogError(std::string("Font not found: ") + (bold ? boldPath : regularPath) + " (" + TTF_GetError() + ")");
    }
    // A null font is stored too, so a failed size isn't opened again until Clear. For the same
    // reason a changed font path reaches sizes already asked for only after Clear.
    fonts_.emplace(key, font);
    return font;
}

TextCache::Texture TextCache::Get(std::string_view text, int px, bool bold) {
    auto it = texts_.find(text);
    if (it != texts_.end())
        for (const Sized& s : it->second)
            if (s.px == px && s.bold == bold) return s.tex;
    Texture result;
    TTF_Font* font = Font(px, bold);
    if (font && !text.empty()) {
        // SDL_ttf wants a terminated string, which a string_view doesn't promise.
        const std::string str(text);
        if (SDL_Surface* surface = TTF_RenderUTF8_Blended(font, str.c_str(), SDL_Color{255, 255, 255, 255})) {
            result.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            result.w = surface->w;
            result.h = surface->h;
            SDL_FreeSurface(surface);
            if (result.texture) SDL_SetTextureBlendMode(result.texture, SDL_BLENDMODE_BLEND);
        }
    }
    // `it` is still valid here, as nothing above changes texts_. Empty text and failed renderings
    // are stored as well, with a null texture, and count in size().
    if (it == texts_.end()) it = texts_.emplace(std::string(text), std::vector<Sized>{}).first;
    it->second.push_back({px, bold, result});
    ++count_;
    return result;
}

// Opens the font if needed but makes no texture and keeps no result, so each call measures anew.
// Empty text or a missing font gives 0.
int TextCache::Measure(std::string_view text, int px, bool bold) {
    TTF_Font* font = Font(px, bold);
    if (!font || text.empty()) return 0;
    int w = 0, h = 0;
    const std::string str(text);
    TTF_SizeUTF8(font, str.c_str(), &w, &h);
    return w;
}

// Closes the fonts too, so pointers from Font end here along with the textures; both are made
// again on demand.
void TextCache::Clear() {
    for (auto& [text, sizes] : texts_)
        for (const Sized& s : sizes)
            if (s.tex.texture) SDL_DestroyTexture(s.tex.texture);
    texts_.clear();
    count_ = 0;
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    fonts_.clear();
}

}  // namespace engine
