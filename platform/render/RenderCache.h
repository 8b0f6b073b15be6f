#pragma once
// Renderer internals: the texture caches for pictures and text.
#include <SDL.h>
#include <SDL_ttf.h>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Pictures by asset path. SVGs are rasterised per size bucket (so a picture drawn larger is
// redrawn sharp, and a scale tween does not make a texture per frame); PNGs load once.
class SpriteCache {
public:
    struct Entry {
        int bucketW = 0, bucketH = 0;  // 0 x 0 for bitmaps
        SDL_Texture* texture = nullptr;
        SDL_Texture* blurred = nullptr;  // the same smeared along its height, made when first asked
    };

    explicit SpriteCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~SpriteCache() { Clear(); }
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // Texture for a picture drawn at about w x h output pixels; null when the file is missing
    // or unreadable (logged once per path). With `blurred`, the picture smeared vertically over
    // a fifth of its height (see Image::motionBlur).
    SDL_Texture* Get(std::string_view path, float w, float h, bool blurred = false);
    void Clear();
    std::size_t size() const;
    // Whether every pixel of a texture this cache made is fully opaque.
    bool Opaque(SDL_Texture* texture) const { return opaque_.count(texture) != 0; }

private:
    struct PathEntry {
        bool vector = false;
        bool missing = false;
        std::vector<Entry> sizes;
    };
    SDL_Surface* LoadSurface(const std::string& full, bool vector, int w, int h);
    SDL_Texture* Load(const std::string& full, bool vector, int w, int h, bool blurred);

    SDL_Renderer* renderer_;
    std::unordered_map<std::string, PathEntry, StringHash, std::equal_to<>> paths_;
    std::unordered_set<SDL_Texture*> opaque_;
};

// The system font (DejaVu Sans, regular and bold) at pixel sizes, and white text textures per
// (text, size, weight); the draw call tints them with the label's colour.
class TextCache {
public:
    explicit TextCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TextCache() { Clear(); }
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    TTF_Font* Font(int px, bool bold);
    struct Texture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
    };
    Texture Get(std::string_view text, int px, bool bold);
    // Width of a text at this size in pixels.
    int Measure(std::string_view text, int px, bool bold);
    void Clear();
    std::size_t size() const { return count_; }

    static inline std::string regularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static inline std::string boldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

private:
    struct Sized {
        int px;
        bool bold;
        Texture tex;
    };
    SDL_Renderer* renderer_;
    std::unordered_map<int, TTF_Font*> fonts_;  // key: px * 2 + bold
    std::unordered_map<std::string, std::vector<Sized>, StringHash, std::equal_to<>> texts_;
    std::size_t count_ = 0;
    bool fontMissingLogged_ = false;
};

}  // namespace engine
