/*
 * Turns asset names into paths under one root folder and reads picture sizes from the files
 * themselves. Path refuses names that fail Inside, and Exists builds on Path, so NativeSize opens
 * a file only after both checks. The root and the size cache are function-local statics shared by
 * every call without a lock; changing the root empties the cache.
 */
#include "platform/ui/Assets.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>

namespace engine {

namespace {

std::string& Root() {
    static std::string root = "assets";
    return root;
}

// The transparent std::less<> lets NativeSize look up a string_view without building a string
// first.
std::map<std::string, Vec2, std::less<>>& SizeCache() {
    static std::map<std::string, Vec2, std::less<>> cache;
    return cache;
}

// Needs just the first 24 bytes: the 8-byte signature, the length and type of the first chunk,
// then width at offset 16 and height at 20. Both are big-endian, so bytes 00 00 01 00 read as 256.
Vec2 PngSize(std::ifstream& in) {
    unsigned char header[24];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return {};
    static constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i)
        if (header[i] != signature[i]) return {};
    auto be32 = [&](int at) {
        return static_cast<float>((static_cast<unsigned long>(header[at]) << 24) | (header[at + 1] << 16) |
                                  (header[at + 2] << 8) | header[at + 3]);
    };
    return {be32(16), be32(20)};
}

// Reads a length attribute of the <svg> element ("120", "120px", "120.5"); other units are
// ignored because a picture sized in cm or em has no pixel size of its own.
bool SvgLength(const std::string& tag, const char* name, float& out) {
    // The whitespace before the name keeps "width" from matching inside "stroke-width".
    const std::regex re(std::string("\\s") + name + "\\s*=\\s*[\"']\\s*([0-9.]+)\\s*(px)?\\s*[\"']");
    std::smatch m;
    if (!std::regex_search(tag, m, re)) return false;
    out = std::strtof(m[1].str().c_str(), nullptr);
    return out > 0.0f;
}

Vec2 SvgSize(std::ifstream& in) {
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto start = text.find("<svg");
    if (start == std::string::npos) return {};
    const auto end = text.find('>', start);
    if (end == std::string::npos) return {};
    const std::string tag = text.substr(start, end - start);
    float w = 0.0f, h = 0.0f;
    // Both lengths must be usable; with one missing or zero, the viewBox supplies both. A viewBox
    // of "0 0 64 32" gives 64 x 32.
    if (SvgLength(tag, "width", w) && SvgLength(tag, "height", h)) return {w, h};
    const std::regex viewBox(R"re(viewBox\s*=\s*["']\s*([-0-9.]+)[\s,]+([-0-9.]+)[\s,]+([0-9.]+)[\s,]+([0-9.]+))re");
    std::smatch m;
    if (std::regex_search(tag, m, viewBox))
        return {std::strtof(m[3].str().c_str(), nullptr), std::strtof(m[4].str().c_str(), nullptr)};
    return {};
}

}  // namespace

void Assets::SetRoot(std::string path) {
    // Cached sizes are keyed by relative name, so they would describe the old folder's files if
    // they survived this.
    Root() = std::move(path);
    ClearCache();
}

const std::string& Assets::root() { return Root(); }

bool Assets::Inside(std::string_view relative) {
    if (relative.empty() || relative.find('\0') != std::string_view::npos) return false;
    // Normalising first lets "a/../b" through as "b", while "a/../../b" becomes "../b" and is
    // refused.
    const std::filesystem::path p = std::filesystem::path(relative).lexically_normal();
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    return p.empty() || *p.begin() != "..";
}

std::string Assets::Path(std::string_view relative) {
    if (!Inside(relative)) return {};
    return (std::filesystem::path(Root()) / std::filesystem::path(relative)).string();
}

bool Assets::Exists(std::string_view relative) {
    const std::string path = Path(relative);
    if (path.empty()) return false;
    // Only regular files: a FIFO would block its reader, a device never end.
    std::error_code ec;
    // When file_size fails it returns the largest uintmax_t, so the size test fails as well.
    return std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) <= MaxFileBytes && !ec;
}

Vec2 Assets::NativeSize(std::string_view relative) {
    auto& cache = SizeCache();
    if (auto it = cache.find(relative); it != cache.end()) return it->second;
    Vec2 size;
    if (Exists(relative)) {
        std::ifstream in(Path(relative), std::ios::binary);
        if (in) {
            const std::string ext = std::filesystem::path(relative).extension().string();
            size = (ext == ".svg" || ext == ".SVG") ? SvgSize(in) : PngSize(in);
        }
    }
    // Failures are cached as zero too, so a picture that appears later is noticed only after
    // ClearCache.
    cache.emplace(std::string(relative), size);
    return size;
}

void Assets::ClearCache() { SizeCache().clear(); }

}  // namespace engine
