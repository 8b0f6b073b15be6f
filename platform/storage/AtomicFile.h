#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Whole-file reads and crash-safe whole-file writes. A write goes to "<name>.<pid>.tmp" in
// the same folder, is flushed to disk, then renamed over the target, so the target always
// holds either the old or the new content, never a mix. The temporary is named per process
// so that no process removes or renames another's.
class AtomicFile {
public:
    // Replaces the file's content with `bytes`. On failure the temporary is removed, an
    // error naming the file and the system's reason is logged, the target is left as it
    // was, and false is returned; `error`, when given, receives the system's error number.
    static bool Write(const std::filesystem::path& path, std::string_view bytes, int* error = nullptr);
    // Reads cap their size: every kind of file has a limit well above what the game writes.
    static constexpr std::size_t DefaultMaxBytes = 16u << 20;
    // Authored game data (machine, lobby, store and ad JSON, pictures).
    static constexpr std::size_t GameDataMaxBytes = 4u << 20;
    // `error` for something that is not a regular file nor a folder (a FIFO, a device, a
    // socket): reading one could block for ever or never end.
    static constexpr int NotARegularFile = -1;

    // The whole content, or nullopt when the file is missing (silently) or unreadable
    // (logged as an error); `error`, when given, receives the system's error number
    // (ENOENT for a missing file, EISDIR for a folder, EFBIG past `maxBytes`) or
    // NotARegularFile. Only regular files are read; opening never blocks.
    static std::optional<std::string> Read(const std::filesystem::path& path, int* error = nullptr,
                                           std::size_t maxBytes = DefaultMaxBytes);
    // Why a Read failed, in words: "is a folder", "is not a regular file", "is larger than
    // N bytes" or "cannot be read (<the system's reason>)".
    static std::string Problem(int error, std::size_t maxBytes = DefaultMaxBytes);

    // Renames `path` to "<path><suffix>", or "<path><suffix>-2", "-3" ... when that name is
    // taken: a copy set aside never replaces an earlier one. Nullopt (with `error`) when
    // it cannot be moved.
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, const std::string& suffix,
                                                          std::string* error = nullptr);

    // The temporary a write to `path` from this process uses. A crash can leave it behind;
    // the next process that locks the data folder removes it.
    static std::filesystem::path TempPathFor(const std::filesystem::path& path);

    // Tests: makes Write stop as a crash would, after the temporary is written and synced
    // and before the rename. The temporary stays, the target is untouched, Write returns
    // false.
    static void SetCrashBeforeRenameForTesting(bool crash);
};

}  // namespace engine
