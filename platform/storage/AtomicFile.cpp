#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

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

std::filesystem::path AtomicFile::TempPathFor(const std::filesystem::path& path) {
    std::filesystem::path temp = path;
    temp += ".tmp";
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
    auto fail = [&](int err, bool stillOpen) {
        if (stillOpen) ::close(fd);
        ::unlink(temp.c_str());
        if (error) *error = err;
        logFailure("write", path, err);
        return false;
    };

    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno, true);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) return fail(errno, true);
    if (::close(fd) != 0) return fail(errno, false);

    if (crashBeforeRename) return false;

    if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errno, false);
    syncFolder(path.parent_path());
    return true;
}

std::optional<std::string> AtomicFile::Read(const std::filesystem::path& path, int* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = errno;
        if (errno != ENOENT) logFailure("read", path, errno);
        return std::nullopt;
    }
    std::string out;
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            if (error) *error = err;
            logFailure("read", path, err);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

}  // namespace engine
