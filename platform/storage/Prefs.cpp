/*
 * Keeps the settings in memory as a map of integers and texts, read from a JSON file at first use
 * and written back whole after each change. The public methods take the one mutex and, apart from
 * the test reset, go through loaded(), which reads the file if that has not happened yet. A broken
 * file is moved aside and the settings start empty. If the file cannot be read or moved, changes
 * live in memory for that run and the file is left alone.
 */
#include "platform/storage/Prefs.h"

#include <unistd.h>  // link, unlink

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <variant>

#include "platform/engine/DeviceClock.h"
#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"

namespace engine {
namespace {

constexpr const char* kFileName = "prefs.json";

using Value = std::variant<std::int32_t, std::string>;

struct PrefsState {
    std::mutex mutex;
    bool loaded = false;
    // False when a file is still in place whose contents could not be taken in; saving would
    // replace it with near-empty settings.
    bool writable = true;
    std::filesystem::path file;
    std::map<std::string, Value> values;
};

// Built on the first call, so it also works when another static object asks for settings during
// start-up.
PrefsState& state() {
    static PrefsState s;
    return s;
}

// Renames without ever replacing an existing file. True on success.
bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to, int& err) {
    // A hard link refuses an existing name atomically; then the old name goes.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    err = errno;
    // The caller tells a taken name from a real failure by this code, so it must come back
    // unchanged.
    if (err == EEXIST) return false;
    // These codes mean that linking is not possible here, so a plain rename is worth trying; other
    // failures are returned as they are.
    if (err != EPERM && err != ENOSYS && err != EOPNOTSUPP && err != EMLINK && err != EXDEV) return false;
    // The file system has no hard links: check first (single process).
    std::error_code ec;
    // A check that itself fails counts as a taken name, because rename would silently replace
    // whatever is there.
    if (std::filesystem::exists(to, ec) || ec) {
        err = EEXIST;
        return false;
    }
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    err = errno;
    return false;
}

// Moves an unusable settings file aside under a name no other file has.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file, int& err) {
    const DateTime now = DeviceClock::Now();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.Year(), now.Month(),
                  now.Day(), now.Hour(), now.Minute(), now.Second());
    std::filesystem::path base = file;
    base += std::string(".corrupt-") + stamp;
    // The plain name is tried first, then endings .1 to .999. Only a taken name moves on to the
    // next; any other error ends the search with err set for the log.
    for (int n = 0; n < 1000; ++n) {
        std::filesystem::path aside = base;
        if (n > 0) aside += "." + std::to_string(n);
        if (renameNoReplace(file, aside, err)) return aside;
        if (err != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

// Parses the file's text; nullopt when it is not one JSON object of int32 numbers and texts.
std::optional<std::map<std::string, Value>> parse(const std::string& text, std::string& reason) {
    // With exceptions off, bad text yields a discarded value, which the next test catches.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        reason = "is not valid JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        reason = "is not a JSON object";
        return std::nullopt;
    }
    std::map<std::string, Value> values;
    for (const auto& [key, value] : doc.items()) {
        if (value.is_string()) {
            values.emplace(key, value.get<std::string>());
        } else if (value.is_number_integer()) {
            // Unsigned numbers are compared as unsigned: 18446744073709551615 read as int64 would
            // become -1 and seem to fit.
            const bool fits =
                value.is_number_unsigned()
                    ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX)
                    : value.get<std::int64_t>() >= INT32_MIN && value.get<std::int64_t>() <= INT32_MAX;
            if (!fits) {
                reason = "holds an integer out of range at key \"" + key + "\"";
                return std::nullopt;
            }
            values.emplace(key, static_cast<std::int32_t>(value.get<std::int64_t>()));
        } else {
            // Fractions, booleans, null and nested values end here. One such entry rejects the
            // whole file, so settings are never half loaded.
            reason = "holds a value that is neither an integer nor a text at key \"" + key + "\"";
            return std::nullopt;
        }
    }
    return values;
}

// The caller holds the mutex.
void load(PrefsState& s) {
    // Set before anything can fail, so a bad file is handled and logged once, not at every access.
    s.loaded = true;
    s.writable = true;
    s.values.clear();
    s.file = DataFolder::File(kFileName);

    std::error_code ec;
    const bool exists = std::filesystem::exists(s.file, ec);
    // Only a clear answer that the file is missing counts as a first run; an error while checking
    // goes on to the read.
    if (!exists && !ec) return;  // first run

    // A few hundred values at most; a file far larger is not the game's.
    const std::optional<std::string> text = AtomicFile::Read(s.file, nullptr, 1u << 20);
    if (!text) {
        s.writable = false;
        Debug::LogError("Prefs: cannot read " + s.file.string() +
                        "; settings start empty and will not be saved this run");
        return;
    }
    std::string reason;
    if (auto values = parse(*text, reason)) {
        s.values = std::move(*values);
        return;
    }
    int err = 0;
    // With the broken file out of the way its name is free again, so saving stays enabled.
    if (const auto aside = moveAside(s.file, err)) {
        Debug::LogWarning("Prefs: " + s.file.string() + " " + reason + "; moved it to " +
                          aside->string() + " and started with empty settings");
    } else {
        s.writable = false;
        Debug::LogError("Prefs: " + s.file.string() + " " + reason + " and cannot be moved aside (" +
                        std::strerror(err) + "); settings start empty and will not be saved this run");
    }
}

// Call it with the mutex held. The mutex is not recursive, so public methods use this and must not
// call one another.
PrefsState& loaded() {
    auto& s = state();
    if (!s.loaded) load(s);
    return s;
}

bool write(PrefsState& s) {
    if (!s.writable) return false;
    // Starting from an object makes an empty map come out as {}; a default value would be written
    // as null, which parse refuses.
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : s.values) {
        if (const auto* i = std::get_if<std::int32_t>(&value))
            doc[key] = *i;
        else
            doc[key] = std::get<std::string>(value);
    }
    // Bytes that are not UTF-8 cannot go into JSON text; they are written as U+FFFD.
    const std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    return AtomicFile::Write(s.file, text);
}

}  // namespace

// There is no conversion: a key holding the text "5" gives the default, just like a missing key.
std::int32_t Prefs::GetInt(const std::string& key, std::int32_t defaultValue) {
    std::lock_guard lock(state().mutex);
    auto& s = loaded();
    const auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    const auto* i = std::get_if<std::int32_t>(&it->second);
    return i ? *i : defaultValue;
}

// Replaces a text stored under the same key. The result of the write is dropped, so after a failed
// save the new value still holds in memory; Save() reports whether writing works.
void Prefs::SetInt(const std::string& key, std::int32_t value) {
    std::lock_guard lock(state().mutex);
    auto& s = loaded();
    s.values[key] = value;
    write(s);
}

// An integer under the key also gives the default, not its digits.
std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    std::lock_guard lock(state().mutex);
    auto& s = loaded();
    const auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    const auto* text = std::get_if<std::string>(&it->second);
    return text ? *text : defaultValue;
}

void Prefs::SetString(const std::string& key, const std::string& value) {
    std::lock_guard lock(state().mutex);
    auto& s = loaded();
    s.values[key] = value;
    write(s);
}

// True for either type, so GetInt or GetString may still return its default for a key that exists.
bool Prefs::HasKey(const std::string& key) {
    std::lock_guard lock(state().mutex);
    return loaded().values.count(key) != 0;
}

// The file is written even if the key was absent.
void Prefs::DeleteKey(const std::string& key) {
    std::lock_guard lock(state().mutex);
    auto& s = loaded();
    s.values.erase(key);
    write(s);
}

// The file stays, holding an empty object.
void Prefs::DeleteAll() {
    std::lock_guard lock(state().mutex);
    auto& s = loaded();
    s.values.clear();
    write(s);
}

// The setters have already written their changes; this writes everything once more and returns the
// outcome, false when saving is off for this run.
bool Prefs::Save() {
    std::lock_guard lock(state().mutex);
    return write(loaded());
}

// Goes through loaded() because the path is only set by loading, so asking for it can read the
// file or move it aside.
std::filesystem::path Prefs::FilePath() {
    std::lock_guard lock(state().mutex);
    return loaded().file;
}

// Does not load anything itself: the next access finds the path and reads the file afresh. Values
// that never reached the disk are lost.
void Prefs::ReloadForTesting() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.loaded = false;
    s.writable = true;
    s.values.clear();
    s.file.clear();
}

}  // namespace engine
