/*
 * Turns a path, a width and a height into a file in the cache folder, and moves pixels between
 * that file and SDL surfaces. Both reading and writing go through FileFor, which hashes the SVG's
 * present state, so an edited picture simply leads to another name. Store packs header, path and
 * pixels into one buffer, renames the finished file into place and then has the folder trimmed;
 * Load checks the same fields in turn and gives null at the first mismatch. The folder, the
 * capacity and the running byte count are process-wide statics without a lock.
 */
#include "platform/render/RasterDiskCache.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace engine {

namespace {

// Header is written as raw memory, so a change to its fields or their order needs a new value
// here; otherwise older files would be read with the wrong layout.
constexpr char kMagic[8] = {'S', 'L', 'R', 'A', 'S', 'T', 'R', '1'};

// What a kept raster was made from.
struct Source {
    std::string path;
    std::uint64_t size = 0;
    std::int64_t mtime = 0;  // nanoseconds
};

// Nothing is returned when the path can't be read or isn't a regular file. stat follows links, so
// an SVG reached through a link counts, with the size and time of its target.
std::optional<Source> SourceOf(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    Source s;
    s.path = path;
    s.size = static_cast<std::uint64_t>(st.st_size);
    s.mtime = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

// Passing an earlier result as `h` continues that hash, which is how FileFor folds several fields
// into one value. With n = 0 the result is `h` unchanged.
std::uint64_t Fnv(const void* data, std::size_t n, std::uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// A checksum over the pixels, eight bytes at a time.
std::uint64_t Checksum(const unsigned char* p, std::size_t n) {
    // The length is part of the seed. Whole words go through the loop and the rest through Fnv: a
    // 3 x 1 picture has 12 bytes, so one word and then 4 single bytes. Words are read in the
    // machine's byte order, as the header's numbers are.
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ n;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        // Copied rather than read through a cast pointer, since p + i need not be aligned for a
        // 64-bit read.
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        h ^= h >> 29;
    }
    return Fnv(p + i, n - i, h);
}

// The header: magic, format, the size asked for, the picture's size (within it), source size, source mtime, path length, checksum; then the
// path, then w * h * 4 bytes of pixels, rows top down.
struct Header {
    char magic[8];
    std::uint32_t format, askedW, askedH, w, h, pathLength;
    std::uint64_t sourceSize;
    std::int64_t sourceMtime;
    std::uint64_t checksum;
};

// Four formats of 4 bytes per pixel; the size sums in Load and Store count on that.
bool Known(std::uint32_t format) {
    return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_ABGR8888 ||
           format == SDL_PIXELFORMAT_RGBA8888 || format == SDL_PIXELFORMAT_BGRA8888;
}

// A variable that is unset, empty or not an absolute path is passed over. With neither usable the
// folder is empty, which turns the cache off.
std::string DefaultFolder() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/slots/rasters";
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return std::string(home) + "/.cache/slots/rasters";
    return "";
}

// The environment is read at the first call only; later changes to it have no effect, while
// SetFolder does.
std::string& FolderSetting() {
    static std::string folder = DefaultFolder();
    return folder;
}

std::uint64_t& CapacitySetting() {
    static std::uint64_t bytes = 128ull << 20;
    return bytes;
}

// What this process knows of the folder's size: scanned at its first write, then counted up.
struct Usage {
    bool known = false;
    std::uint64_t bytes = 0;
};
Usage& FolderUsage() {
    static Usage u;
    return u;
}

// The cache's own names: 16 hex digits and ".raster", or that and ".tmp..." while written.
bool OwnName(const std::string& name) {
    // 16 digits and the 7 characters of ".raster" make 23, the shortest name accepted. Anything
    // longer must go on with ".tmp", so temporary files left behind by a broken-off write are
    // counted and deleted too.
    if (name.size() < 23 || name.compare(16, 7, ".raster") != 0) return false;
    for (int i = 0; i < 16; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[static_cast<std::size_t>(i)]))) return false;
    return name.size() == 23 || name.compare(23, 4, ".tmp") == 0;
}

struct Kept {
    std::string path;
    std::uint64_t bytes = 0;
    std::int64_t used = 0;  // modification time, nanoseconds
};

// Errors end the listing instead of throwing: a folder that doesn't exist gives an empty list, and
// a failure midway gives what was found so far. lstat keeps links out, even those with a fitting
// name.
std::vector<Kept> KeptFiles(const std::string& folder) {
    std::vector<Kept> out;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!OwnName(name)) continue;
        struct stat st {};
        if (lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        out.push_back({it->path().string(), static_cast<std::uint64_t>(st.st_size),
                       static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec});
    }
    return out;
}

// After a write of `added` bytes: past the capacity, the least recently used files go.
void Trim(const std::string& folder, std::uint64_t added) {
    Usage& u = FolderUsage();
    const std::uint64_t cap = RasterDiskCache::Capacity();
    // The cheap path: no scan while the count stays within the capacity. Replacing a file adds its
    // full size again, so the count can run high; the next scan puts it right.
    if (u.known && u.bytes + added <= cap) {
        u.bytes += added;
        return;
    }
    // The new file is already in place by now, so the scan includes it and `added` must not be
    // added to the total.
    std::vector<Kept> files = KeptFiles(folder);  // the folder as it is, other games' writes included
    std::uint64_t total = 0;
    for (const Kept& k : files) total += k.bytes;
    if (total > cap) {
        std::sort(files.begin(), files.end(), [](const Kept& a, const Kept& b) { return a.used < b.used; });
        // Going down to three quarters leaves room for further writes before the next scan: with
        // 128 MiB, deletion stops at 96 MiB or less.
        const std::uint64_t target = cap - cap / 4;
        for (const Kept& k : files) {
            if (total <= target) break;
            std::error_code ec;
            // Only a file really removed lowers the total; after a failure the loop goes on to the
            // next oldest.
            if (std::filesystem::remove(k.path, ec)) total -= k.bytes;
        }
    }
    u.known = true;
    u.bytes = total;
}

}  // namespace

const std::string& RasterDiskCache::Folder() { return FolderSetting(); }
void RasterDiskCache::SetFolder(std::string folder) {
    FolderSetting() = std::move(folder);
    // The count belongs to the old folder, so the next write has to scan the new one.
    FolderUsage() = {};
}

std::uint64_t RasterDiskCache::Capacity() { return CapacitySetting(); }
// Takes effect at the next Store; nothing is deleted here.
void RasterDiskCache::SetCapacity(std::uint64_t bytes) { CapacitySetting() = bytes; }

std::string RasterDiskCache::FileFor(const std::string& svgPath, int w, int h) {
    if (Folder().empty()) return "";
    const auto src = SourceOf(svgPath);
    if (!src) return "";
    // Path, size, modification time and raster size are chained into one hash. Two sources could
    // still share a name, which is why Load compares the header as well.
    std::uint64_t k = Fnv(src->path.data(), src->path.size());
    k = Fnv(&src->size, sizeof src->size, k);
    k = Fnv(&src->mtime, sizeof src->mtime, k);
    const std::int32_t size[2] = {w, h};
    k = Fnv(size, sizeof size, k);
    char name[32];
    // Zero-padded to 16 digits, the form OwnName looks for; a name of another shape would never be
    // trimmed.
    std::snprintf(name, sizeof name, "%016llx.raster", static_cast<unsigned long long>(k));
    return Folder() + "/" + name;
}

SDL_Surface* RasterDiskCache::Load(const std::string& svgPath, int w, int h) {
    // Checked before any multiplication: at 4096 x 4096 the pixels take 64 MiB, the most a file
    // can make Load allocate for them.
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return nullptr;
    const std::string file = FileFor(svgPath, w, h);
    if (file.empty()) return nullptr;
    const auto src = SourceOf(svgPath);
    if (!src) return nullptr;
    // Only a regular file (not a link, a device or a folder) of exactly the expected length.
    struct stat st {};
    if (lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    // The picture's real size is known only from the header, so this first bound uses the size
    // asked for; the exact length is checked once the header is read.
    const std::uint64_t largest = sizeof(Header) + src->path.size() + static_cast<std::uint64_t>(w) * h * 4;
    if (static_cast<std::uint64_t>(st.st_size) > largest || static_cast<std::size_t>(st.st_size) < sizeof(Header))
        return nullptr;
    std::ifstream in(file, std::ios::binary);
    Header hd{};
    if (!in.read(reinterpret_cast<char*>(&hd), sizeof hd)) return nullptr;
    // The picture's sides must lie between 1 and the asked ones, and the path length must equal
    // the source's. So the sizes used for the allocations below are bounded by the caller's
    // values, not by what the file claims.
    if (std::memcmp(hd.magic, kMagic, sizeof kMagic) != 0 || !Known(hd.format) ||
        hd.askedW != static_cast<std::uint32_t>(w) || hd.askedH != static_cast<std::uint32_t>(h) || hd.w < 1 ||
        hd.h < 1 || hd.w > hd.askedW || hd.h > hd.askedH || hd.pathLength != src->path.size() ||
        hd.sourceSize != src->size || hd.sourceMtime != src->mtime)
        return nullptr;
    const std::size_t pixels = static_cast<std::size_t>(hd.w) * hd.h * 4;
    // A picture of 256 x 128 kept for 256 x 256 must have exactly 131072 bytes after header and
    // path.
    if (static_cast<std::uint64_t>(st.st_size) != sizeof(Header) + src->path.size() + pixels) return nullptr;
    // From here on w and h are the picture's own size, no longer the one asked for.
    w = static_cast<int>(hd.w);
    h = static_cast<int>(hd.h);
    std::string path(hd.pathLength, '\0');
    if (!in.read(path.data(), static_cast<std::streamsize>(path.size())) || path != src->path) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, hd.format);
    if (!s) return nullptr;
    bool ok = true;
    auto* px = static_cast<unsigned char*>(s->pixels);
    // Rows lie packed in the file, while SDL may pad each surface row, so each is read to its own
    // place by pitch.
    for (int y = 0; y < h && ok; ++y)
        ok = static_cast<bool>(in.read(reinterpret_cast<char*>(px + static_cast<std::ptrdiff_t>(y) * s->pitch),
                                       static_cast<std::streamsize>(w) * 4));
    std::uint64_t sum = 0;
    if (ok) {
        if (s->pitch == w * 4) {
            sum = Checksum(px, pixels);
        } else {
            // Store's checksum covers packed rows, so padding has to be left out before the sums
            // can be compared.
            std::vector<unsigned char> packed(pixels);
            for (int y = 0; y < h; ++y)
                std::memcpy(&packed[static_cast<std::size_t>(y) * w * 4], px + static_cast<std::ptrdiff_t>(y) * s->pitch,
                            static_cast<std::size_t>(w) * 4);
            sum = Checksum(packed.data(), pixels);
        }
    }
    if (!ok || sum != hd.checksum) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    // Used now: renewed at most once an hour, which is all the eviction needs to know.
    if (std::time(nullptr) - st.st_mtim.tv_sec > 3600) utimensat(AT_FDCWD, file.c_str(), nullptr, AT_SYMLINK_NOFOLLOW);
    return s;
}

void RasterDiskCache::Store(const std::string& svgPath, int askedW, int askedH, SDL_Surface* surface) {
    // A surface larger than asked or in another format would be turned down by Load, so it is not
    // written at all.
    if (!surface || surface->w > askedW || surface->h > askedH || !Known(surface->format->format)) return;
    if (askedW <= 0 || askedH <= 0 || askedW > kMaxSide || askedH > kMaxSide) return;
    const int w = surface->w, h = surface->h;
    if (w <= 0 || h <= 0) return;
    const std::string file = FileFor(svgPath, askedW, askedH);
    const auto src = SourceOf(svgPath);
    if (file.empty() || !src) return;
    std::error_code ec;
    std::filesystem::create_directories(Folder(), ec);
    if (ec) return;
    // The whole file in one buffer, written at once: written piece by piece through a stream's
    // small buffer, a file held in memory (the browser's) is grown and copied for every piece.
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    const std::size_t pixelBytes = row * static_cast<std::size_t>(h);
    const std::size_t start = sizeof(Header) + src->path.size();
    std::vector<unsigned char> bytes(start + pixelBytes);
    unsigned char* pixels = bytes.data() + start;
    if (SDL_LockSurface(surface) != 0) return;
    // Copies w * 4 bytes of each row and drops the padding, so the file doesn't depend on the
    // surface's pitch.
    for (int y = 0; y < h; ++y)
        std::memcpy(pixels + static_cast<std::size_t>(y) * row,
                    static_cast<const unsigned char*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch, row);
    SDL_UnlockSurface(surface);
    Header hd{};
    std::memcpy(hd.magic, kMagic, sizeof kMagic);
    hd.format = surface->format->format;
    hd.askedW = static_cast<std::uint32_t>(askedW);
    hd.askedH = static_cast<std::uint32_t>(askedH);
    hd.w = static_cast<std::uint32_t>(w);
    hd.h = static_cast<std::uint32_t>(h);
    hd.pathLength = static_cast<std::uint32_t>(src->path.size());
    hd.sourceSize = src->size;
    hd.sourceMtime = src->mtime;
    hd.checksum = Checksum(pixels, pixelBytes);
    std::memcpy(bytes.data(), &hd, sizeof hd);
    std::memcpy(bytes.data() + sizeof hd, src->path.data(), src->path.size());
    // The temporary file lies in the same folder, so the rename stays within one file system.
    // Clock and surface address make it unlikely that two writers pick the same name.
    const std::string tmp = file + ".tmp" + std::to_string(static_cast<unsigned long>(SDL_GetTicks64() ^ reinterpret_cast<std::uintptr_t>(surface)));
    std::FILE* out = std::fopen(tmp.c_str(), "wb");
    const bool written = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose is tested before `written` so that an opened file is closed in either case; its own
    // result matters, because buffered bytes may fail only when flushed.
    if (!out || std::fclose(out) != 0 || !written) {
        std::filesystem::remove(tmp, ec);
        return;
    }
    // Replaces an earlier file of that name in one step, so a reader finds the old file or the
    // complete new one, never half of one.
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return;
    }
    Trim(Folder(), bytes.size());
}

}  // namespace engine
