/*
 * Replaces, sets aside and reads whole files so that an interrupted write leaves the old content
 * in place. Write fills a temporary file beside the target, flushes it to disk, renames it over
 * the target and then syncs the folder; that order is what makes the replacement atomic and
 * durable. MoveAside gives a file a new, unused name without overwriting another. Read accepts
 * only regular files up to a size cap. Failures are returned to the caller, with an optional error
 * output.
 */
#include "platform/storage/AtomicFile.h"

#include "platform/storage/Persistence.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/engine/Log.h"

namespace engine {
namespace {

std::atomic<bool> crashBeforeRename{false};

std::string errnoText(int err) { return std::strerror(err); }

void logFailure(const char* action, const std::filesystem::path& path, int err) {
    Debug::LogError(std::string("AtomicFile: cannot ") + action + " " + path.string() + ": " +
                    errnoText(err));
}

// Makes a finished rename durable; a failure here does not undo the write, so it is ignored.
void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

// For process 4242, "save.json" gives "save.json.4242.tmp". Staying in the same folder keeps the
// rename within one file system, where it is atomic, and the process id keeps two processes off
// the same temporary file.
std::filesystem::path AtomicFile::TempPathFor(const std::filesystem::path& path) {
    std::filesystem::path temp = path;
    temp += "." + std::to_string(::getpid()) + ".tmp";
    return temp;
}

void AtomicFile::SetCrashBeforeRenameForTesting(bool crash) { crashBeforeRename = crash; }

bool AtomicFile::Write(const std::filesystem::path& path, std::string_view bytes, int* error) {
    const std::filesystem::path temp = TempPathFor(path);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (error) *error = errno;
        logFailure("write", path, errno);
        return false;
    }
    // Takes the error number by value, because close and unlink may change errno before it is
    // reported. `stillOpen` is false once close has been called, so the descriptor is not closed
    // twice.
    auto fail = [&](int err, bool stillOpen) {
        if (stillOpen) ::close(fd);
        ::unlink(temp.c_str());
        if (error) *error = err;
        logFailure("write", path, err);
        return false;
    };

    const char* data = bytes.data();
    std::size_t left = bytes.size();
    // write() may take only part of the data: of 10000 bytes, a first call that takes 4096 leaves
    // 5904 for the next. Empty input skips the loop and produces an empty file.
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            // A signal interrupted the call before anything was written, so the same bytes are
            // tried again.
            if (errno == EINTR) continue;
            return fail(errno, true);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // Must come before the rename; otherwise a power loss could leave the final name on a file
    // whose data never reached the disk.
    if (::fsync(fd) != 0) return fail(errno, true);
    if (::close(fd) != 0) return fail(errno, false);

    // Leaves the temporary file behind and the target untouched, as a crash here would. Neither
    // `error` nor the log is written.
    if (crashBeforeRename) return false;

    if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errno, false);
    syncFolder(path.parent_path());
    Persistence::Written();
    return true;
}

std::optional<std::filesystem::path> AtomicFile::MoveAside(const std::filesystem::path& path, const std::string& suffix,
                                                           std::string* error) {
    // With the suffix ".bad" the names tried are "save.json.bad", "save.json.bad-2" and so on up
    // to "-1000". Between link and unlink the file has both names, so a stop there loses nothing.
    for (int n = 1; n <= 1000; ++n) {
        std::filesystem::path aside = path;
        aside += suffix + (n == 1 ? std::string() : "-" + std::to_string(n));
        // link() never replaces an existing name, so two copies can never meet on one name.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            ::unlink(path.c_str());
            Persistence::Written();
            return aside;
        }
        if (errno == EEXIST) continue;
        // A file system without hard links: check, then rename (the folder's lock keeps
        // other game processes out).
        std::error_code ec;
        // symlink_status does not follow links, so even a dangling link counts as a taken name
        // instead of being replaced by the rename.
        if (std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) continue;
        std::filesystem::rename(path, aside, ec);
        if (!ec) {
            Persistence::Written();
            return aside;
        }
        // Also the end for a missing source file: link fails, the rename fails too, and no further
        // names are tried.
        if (error) *error = ec.message();
        return std::nullopt;
    }
    if (error) *error = "no free name";
    return std::nullopt;
}

std::string AtomicFile::Problem(int error, std::size_t maxBytes) {
    if (error == EISDIR) return "is a folder, not a file";
    if (error == NotARegularFile) return "is not a regular file";
    if (error == EFBIG) return "is larger than " + std::to_string(maxBytes) + " bytes";
    return std::string("cannot be read (") + (error == 0 ? "unknown error" : errnoText(error)) + ")";
}

// A missing file sets `error` but is not logged, unlike the other failures. An empty file is a
// success and returns an empty string.
std::optional<std::string> AtomicFile::Read(const std::filesystem::path& path, int* error, std::size_t maxBytes) {
    auto refuse = [&](int err, int fd) -> std::optional<std::string> {
        if (fd >= 0) ::close(fd);
        if (error) *error = err;
        if (err != ENOENT)
            Debug::LogError("AtomicFile: cannot read " + path.string() + ": " + Problem(err, maxBytes));
        return std::nullopt;
    };
    // Non-blocking, so that a FIFO in the file's place cannot hold the open until a writer comes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return refuse(errno, -1);
    // Examines the open descriptor, not the path, so the file checked is the file read even if the
    // name is replaced meanwhile.
    struct stat st {};
    if (::fstat(fd, &st) != 0) return refuse(errno, fd);
    if (S_ISDIR(st.st_mode)) return refuse(EISDIR, fd);
    if (!S_ISREG(st.st_mode)) return refuse(NotARegularFile, fd);
    // A file of exactly maxBytes passes; one byte more is refused. Checking first also bounds the
    // reserve below.
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return refuse(EFBIG, fd);
    std::string out;
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return refuse(errno, fd);
        }
        if (n == 0) break;
        // A file that grows while it is read stays under the cap too.
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) return refuse(EFBIG, fd);
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

}  // namespace engine
