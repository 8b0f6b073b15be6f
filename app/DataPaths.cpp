/*
 * Finds the assets and sounds folders by walking an ordered list of places and taking the first
 * that passes a folder test. ThisProcessPlaces reads the executable's location and the
 * environment, DataCandidates turns them into paths without touching the disk, and FindDataPaths
 * tests those and fills in what the options left open. A failed search is reported through the
 * error text, not by an exception.
 */
#include "app/DataPaths.h"

#include <cstdlib>
#include <sstream>

namespace app {
namespace {

namespace fs = std::filesystem;

// The error_code overload makes a missing or unreadable path count as no folder instead of
// throwing.
bool IsFolder(const fs::path& p) {
    std::error_code ec;
    return !p.empty() && fs::is_directory(p, ec);
}

// A candidate holds the assets when the machines are there: every scene but the demo needs them.
bool HasAssets(const DataPaths& c) { return IsFolder(c.assets / "machines"); }
bool HasSounds(const DataPaths& c) { return IsFolder(c.sounds); }

DataPaths Installed(const fs::path& share) { return {share / "slots", share / "slots" / "sounds"}; }

std::string Env(const char* name) {
    // getenv gives null for an unset variable, which must not reach std::string; unset and empty
    // look alike from here on.
    const char* v = std::getenv(name);
    return v ? v : "";
}

}  // namespace

std::vector<DataPaths> DataCandidates(const DataPlaces& places) {
    std::vector<DataPaths> out;
    // An executable in /opt/game/bin gives /opt/game/share/slots.
    if (!places.exeDir.empty()) out.push_back(Installed((places.exeDir.parent_path() / "share").lexically_normal()));
    if (!places.exeDir.empty() && !places.buildExeDir.empty() &&
        places.exeDir.lexically_normal() == places.buildExeDir.lexically_normal())
        out.push_back(places.buildTree);

    // XDG base directories: relative entries are invalid and skipped; unset or empty means the default.
    const fs::path dataHome = places.xdgDataHome;
    if (dataHome.is_absolute()) out.push_back(Installed(dataHome));
    else if (fs::path(places.home).is_absolute()) out.push_back(Installed(fs::path(places.home) / ".local/share"));
    std::stringstream dirs(places.xdgDataDirs.empty() ? std::string("/usr/local/share/:/usr/share/") : places.xdgDataDirs);
    // Empty entries are not absolute either, so "/a:b::/c" yields only /a and /c.
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (fs::path(dir).is_absolute()) out.push_back(Installed(fs::path(dir).lexically_normal()));
    return out;
}

DataSearch FindDataPaths(const std::string& assetsOption, const std::string& soundsOption, const DataPlaces& places) {
    DataSearch r;
    r.paths = {assetsOption, soundsOption};
    if (!assetsOption.empty() && !soundsOption.empty()) return r;

    // Assets and sounds come from one place, so an installed game never mixes in a stray folder.
    const bool needAssets = assetsOption.empty();
    const auto candidates = DataCandidates(places);
    for (const auto& c : candidates) {
        // With the assets open, a candidate is judged by its machines folder alone and its sounds
        // path comes along; the sounds folder is the test only when --assets was given.
        if (needAssets ? !HasAssets(c) : !HasSounds(c)) continue;
        if (needAssets) r.paths.assets = c.assets;
        if (soundsOption.empty()) r.paths.sounds = c.sounds;
        return r;
    }
    std::ostringstream e;
    e << "cannot find the game's " << (needAssets ? "assets" : "sounds") << "; looked in:\n";
    for (const auto& c : candidates) e << "  " << (needAssets ? c.assets : c.sounds).string() << "\n";
    e << "Reinstall the game, or name the folder with " << (needAssets ? "--assets DIR" : "--sounds DIR") << ".\n";
    r.error = e.str();
    return r;
}

DataPlaces ThisProcessPlaces() {
    DataPlaces p;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, exeDir stays empty and DataCandidates leaves out its first two
    // places.
    if (!ec) p.exeDir = exe.parent_path();
    p.buildExeDir = SLOTS_BUILD_EXE_DIR;
    p.buildTree = {SLOTS_ASSETS_DIR, SLOTS_SOUNDS_DIR};
    p.home = Env("HOME");
    p.xdgDataHome = Env("XDG_DATA_HOME");
    p.xdgDataDirs = Env("XDG_DATA_DIRS");
    return p;
}

}  // namespace app
