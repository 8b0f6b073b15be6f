#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

// Stored key-value settings: 32-bit integers and texts by key, kept in "prefs.json" in the
// data folder. Loaded on first use; every Set/Delete rewrites the file atomically (the game
// writes these rarely). A key holds one type at a time: setting a text over an integer
// replaces it, and reading a key as the other type answers the default.
//
// A file that cannot be parsed, or is not an object of integers and texts, is renamed to
// "prefs.json.corrupt-<yyyyMMdd-HHmmss>" (with ".1", ".2", ... when that name is taken), a
// warning names both files, and play goes on with empty settings. A file that exists but
// cannot be read is left alone and nothing is written over it for the rest of the run.
class Prefs {
public:
    static std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0);
    static void SetInt(const std::string& key, std::int32_t value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the file now. False when it could not be written (the reason is logged).
    static bool Save();

    // The file the settings were loaded from (loads them when not yet loaded).
    static std::filesystem::path FilePath();
    // Forgets the loaded settings; the next use loads them again from the data folder as
    // it is then (tests point the data folder at a fresh place first).
    static void ReloadForTesting();
};

}  // namespace engine
