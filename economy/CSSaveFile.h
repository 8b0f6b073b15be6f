#pragma once
#include <filesystem>
#include <string>

#include "economy/CSGameData.h"

// The file "settings.dat" in a data folder, holding one CSGameData.
//
// Saving replaces the file atomically (temporary file, then rename), so a crash leaves
// either the previous record or the new one. A file that exists but does not hold a
// readable CSGameData is never deleted or overwritten: it is renamed aside to
// "settings.dat.corrupt-<yyyyMMdd-HHmmss>" (device clock) with one log line, and the game
// goes on from a fresh record. A file the system will not read (no permission, an
// input/output error) is not corrupt: it stays untouched, the game plays on from a fresh
// record without saving, and `problem()` says why for the player.
class CSSaveFile {
public:
    static constexpr const char* FileName = "settings.dat";

    enum class LoadStatus {
        Loaded,    // the record in the file
        Missing,   // no file: a first start
        SetAside,  // the file was unreadable and has been moved aside (or could not be)
        Unreadable,  // the system refused to read the file: kept as it is, nothing saved over it
    };
    struct LoadResult {
        LoadStatus status = LoadStatus::Missing;
        CSGameData data;                    // fresh defaults unless Loaded
        std::filesystem::path setAsidePath; // SetAside: where the unreadable file now is
    };

    explicit CSSaveFile(std::filesystem::path folder);

    const std::filesystem::path& path() const { return path_; }

    // (Temporaries a crash left behind are removed by the process that locks the folder.)
    LoadResult Load();
    // Writes the whole record. A failure is logged as an error and returns false; the
    // caller's record stays as it is.
    bool Save(const CSGameData& data);
    // Removes the file when it exists; false when it exists and cannot be removed.
    bool Delete();
    // Why progress is not being saved, in words for the player; empty while saving works.
    const std::string& problem() const { return problem_; }

private:
    std::filesystem::path SetAside(const std::string& bytes, const std::string& reason);

    std::filesystem::path path_;
    // Set when an unreadable file could be neither moved nor copied aside: saving would
    // destroy it, so saves are refused instead.
    bool keepUnreadable_ = false;
    std::string problem_;
};
