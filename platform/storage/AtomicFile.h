#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Whole-file reads and crash-safe whole-file writes. A write goes to "<name>.tmp" in the
// same folder, is flushed to disk, then renamed over the target, so the target always holds
// either the old or the new content, never a mix.
class AtomicFile {
public:
    // Replaces the file's content with `bytes`. On failure the temporary is removed, an
    // error naming the file and the system's reason is logged, the target is left as it
    // was, and false is returned; `error`, when given, receives the system's error number.
    static bool Write(const std::filesystem::path& path, std::string_view bytes, int* error = nullptr);
    // The whole content, or nullopt when the file is missing (silently) or unreadable
    // (logged as an error); `error`, when given, receives the system's error number
    // (ENOENT for a missing file).
    static std::optional<std::string> Read(const std::filesystem::path& path, int* error = nullptr);

    // The temporary a write to `path` uses. A crash can leave it behind; the next write
    // to the same path replaces it.
    static std::filesystem::path TempPathFor(const std::filesystem::path& path);

    // Tests: makes Write stop as a crash would, after the temporary is written and synced
    // and before the rename. The temporary stays, the target is untouched, Write returns
    // false.
    static void SetCrashBeforeRenameForTesting(bool crash);
};

}  // namespace engine
