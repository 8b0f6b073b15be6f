/*
 * Finds the folder the game keeps its files in, builds checked file names inside it, and guards it
 * with an flock on a file there. Path() works the folder out afresh on every call, from the
 * override or else the environment, and File() and Lock() both build on it. The override, the lock
 * descriptor and the folder it belongs to live in one process-wide state behind a mutex. That
 * mutex is not recursive and Path() takes it, so Path() must not be called while it is held.
 */
#include "platform/storage/DataFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/engine/Log.h"
#include "platform/storage/Persistence.h"

namespace engine {
namespace {

struct FolderState {
    std::mutex mutex;
    // Empty means no override, and Path() then falls back to DefaultPath().
    std::filesystem::path override;
    // The flock lasts as long as this descriptor stays open; -1 means no lock is held.
    int lockFd = -1;
    std::filesystem::path locked;
};

FolderState& state() {
    static FolderState s;
    return s;
}

// An empty HOME counts as unset. The user's password entry comes next, and the current directory
// is the last resort.
std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return std::filesystem::current_path();
}

// A file an atomic write leaves behind when its process dies between writing and renaming:
// "<name>.<pid>.tmp", or "<name>.tmp" from versions that named them per file only.
bool IsLeftoverTemporary(const std::filesystem::directory_entry& e) {
    // The size test leaves a file named just ".tmp" alone.
    const std::string name = e.path().filename().string();
    std::error_code ec;
    return name.size() > 4 && name.ends_with(".tmp") && e.is_regular_file(ec);
}

void RemoveLeftoverTemporaries(const std::filesystem::path& folder) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        if (!IsLeftoverTemporary(e)) continue;
        std::error_code removeError;
        if (std::filesystem::remove(e.path(), removeError))
            Debug::Log("removed " + e.path().filename().string() + " left by an interrupted save");
    }
}

}  // namespace

DataFolder::LockStatus DataFolder::Lock(std::string* error) {
    const std::filesystem::path folder = Path();
    auto& s = state();
    {
        std::lock_guard lock(s.mutex);
        // An flock belongs to the open file, not to the process, so opening and locking the same
        // file again would clash with our own lock and report Busy.
        if (s.lockFd >= 0 && s.locked == folder) return LockStatus::Locked;
    }
    if (Persistence::HeldElsewhere()) return LockStatus::Busy;
    const std::filesystem::path file = folder / LockFileName;
    // O_CLOEXEC keeps the descriptor out of programs the game starts, which could otherwise hold
    // the lock after the game has ended.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    // A read-only folder may still hold the file; a read-only descriptor can be locked too.
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (error) *error = std::strerror(errno);
        return LockStatus::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close() may change errno.
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return LockStatus::Busy;
        if (error) *error = std::strerror(err);
        return LockStatus::Unavailable;
    }
    {
        std::lock_guard lock(s.mutex);
        // When the folder has changed, the old lock is dropped only now, so a failed attempt above
        // leaves it held.
        if (s.lockFd >= 0) ::close(s.lockFd);
        s.lockFd = fd;
        s.locked = folder;
    }
    RemoveLeftoverTemporaries(folder);
    return LockStatus::Locked;
}

void DataFolder::Unlock() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.lockFd >= 0) ::close(s.lockFd);
    s.lockFd = -1;
    s.locked.clear();
}

std::filesystem::path DataFolder::DefaultPath() {
    // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        const std::filesystem::path base(xdg);
        if (base.is_absolute()) return base / GameName;
    }
    return homeFolder() / ".local" / "share" / GameName;
}

void DataFolder::SetOverride(const std::filesystem::path& path) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Made absolute here so that a later change of the current directory does not move the folder.
    s.override = path.empty() ? path : std::filesystem::absolute(path);
}

std::filesystem::path DataFolder::Path() {
    std::filesystem::path folder;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        folder = s.override;
    }
    if (folder.empty()) folder = DefaultPath();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        Debug::LogError("DataFolder: cannot create " + folder.string() + ": " + ec.message());
    return folder;
}

std::filesystem::path DataFolder::File(std::string_view name) {
    // The search for ".." matches anywhere in the name, so "a..b" is refused too.
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos ||
        name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos || std::filesystem::path(name).is_absolute())
        throw std::invalid_argument("DataFolder: not a plain file name: " + std::string(name));
    return Path() / std::filesystem::path(name);
}

}  // namespace engine
