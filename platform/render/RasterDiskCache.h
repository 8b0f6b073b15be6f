#pragma once
// Rasterised SVGs kept on disk between runs, so that a second start does not rasterise again.
#include <SDL.h>

#include <cstdint>
#include <string>

namespace engine {

// One file per picture and size in the user's cache folder ($XDG_CACHE_HOME/slots/rasters, by
// default ~/.cache/slots/rasters). A file is named by a hash of the picture's path, its size
// and modification time, and the raster size, and repeats all of them in its header, so an
// edited SVG is never served from an old file. Reading takes only regular files of exactly the
// expected length (bounded), with the right header and a checksum over the pixels; anything
// else is a miss. Writes go to a temporary file renamed into place; failures are misses later.
// The folder is bounded: once a write takes the kept files past the capacity, the least recently
// used ones (by modification time, renewed when a file is read and its time is an hour old) are
// deleted until a quarter of the capacity is free again. Only the cache's own files (regular
// files named as it names them) are counted or deleted.
class RasterDiskCache {
public:
    // The folder in use; empty turns the cache off. Defaults to the user's cache folder.
    static const std::string& Folder();
    static void SetFolder(std::string folder);

    // The picture at `svgPath` rasterised for w x h (it may be smaller, as the rasteriser keeps
    // the picture's aspect), or null when no good file is kept.
    static SDL_Surface* Load(const std::string& svgPath, int w, int h);
    // Keeps `surface` (a 32-bit picture, at most w x h) as the raster of `svgPath` for w x h.
    static void Store(const std::string& svgPath, int w, int h, SDL_Surface* surface);
    // The file a raster is kept in ("" when the cache is off or the SVG cannot be read).
    static std::string FileFor(const std::string& svgPath, int w, int h);

    // Bytes the kept files may take (128 MiB by default).
    static std::uint64_t Capacity();
    static void SetCapacity(std::uint64_t bytes);

    static constexpr int kMaxSide = 4096;
};

}  // namespace engine
