#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Math.h"

namespace engine {

// Where the game's authored files live. Sprite names, sounds and data files are paths relative
// to this folder ("ui/coin.svg"); the app sets it once at start from its command line or
// install layout. Until then it is "assets" relative to the working directory.
class Assets {
public:
    static void SetRoot(std::string path);
    static const std::string& root();
    // Asset files past this size are not used (the largest picture is a few hundred kB).
    static constexpr std::uintmax_t MaxFileBytes = 4u << 20;
    // Whether a name stays inside the assets folder: relative, and no ".." above it.
    static bool Inside(std::string_view relative);
    // Full path of an asset; "" for a name outside the assets folder (absolute, or climbing
    // out with ".."), which no asset lookup ever reads.
    static std::string Path(std::string_view relative);
    // A regular file of at most MaxFileBytes inside the assets folder.
    static bool Exists(std::string_view relative);
    // Pixel size a picture was authored at: the PNG header, or the SVG's width/height
    // (its viewBox when those are missing). Zero when the file is missing or unreadable.
    // Results are cached per path; ClearCache forgets them.
    static Vec2 NativeSize(std::string_view relative);
    static void ClearCache();
};

}  // namespace engine
