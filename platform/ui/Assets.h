#pragma once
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
    // Full path of an asset; absolute paths are returned unchanged.
    static std::string Path(std::string_view relative);
    static bool Exists(std::string_view relative);
    // Pixel size a picture was authored at: the PNG header, or the SVG's width/height
    // (its viewBox when those are missing). Zero when the file is missing or unreadable.
    // Results are cached per path; ClearCache forgets them.
    static Vec2 NativeSize(std::string_view relative);
    static void ClearCache();
};

}  // namespace engine
