/*
 * Loads and saves the game record while keeping a record that could not be read from being
 * overwritten. Load tells apart a missing file, one the system will not let it read, and one whose
 * content does not decode; the last is moved or copied aside. When the old bytes can be kept only
 * by leaving the file alone, keepUnreadable_ is set and Save refuses to write. Load sets that
 * flag, so it has to run before the first Save. The text in problem_ says why progress is not
 * being saved.
 */
#include "economy/CSSaveFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <system_error>

#include "economy/CSTime.h"
#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/NrbfValue.h"

namespace {

// A record is a few kilobytes; a file far past that is not one (a link to /dev/zero, say).
constexpr std::size_t kMaxRecordBytes = 4u << 20;

std::string ReadReason(int error) {
    if (error == engine::AtomicFile::NotARegularFile) return "not a regular file";
    if (error == EFBIG) return "larger than " + std::to_string(kMaxRecordBytes) + " bytes";
    return std::strerror(error);
}

std::string NotSaving(const std::string& why) { return "Progress is not being saved: " + why + "."; }

// Year first and zero-padded, so names with this stamp sort by time.
std::string Stamp(engine::DateTime t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", t.Year(), t.Month(), t.Day(), t.Hour(), t.Minute(),
                  t.Second());
    return buf;
}

}  // namespace

CSSaveFile::CSSaveFile(std::filesystem::path folder) : path_(std::move(folder) / FileName) {}

CSSaveFile::LoadResult CSSaveFile::Load() {
    LoadResult result;
    std::error_code ec;
    // Only a definite "does not exist" counts as missing. If the check itself fails, the read
    // below goes ahead and supplies the reason.
    if (!std::filesystem::exists(path_, ec) && !ec) {
        result.status = LoadStatus::Missing;
        return result;
    }
    int error = 0;
    const std::optional<std::string> bytes = engine::AtomicFile::Read(path_, &error, kMaxRecordBytes);
    // The file can disappear between the check above and the read.
    if (!bytes && error == ENOENT) {
        result.status = LoadStatus::Missing;
        return result;
    }
    if (!bytes) {
        // Not corruption: the record may be fine once the system lets it be read again.
        keepUnreadable_ = true;
        problem_ = NotSaving(path_.filename().string() + " cannot be read (" + ReadReason(error) + ")");
        engine::Debug::LogError(path_.filename().string() + " cannot be read (" + ReadReason(error) +
                                "); it stays untouched and the game runs on a fresh record without saving");
        result.status = LoadStatus::Unreadable;
        return result;
    }
    try {
        result.data = CSGameData::FromNrbf(*bytes);
        result.status = LoadStatus::Loaded;
        return result;
    } catch (const engine::nrbf::Error& e) {
        result.status = LoadStatus::SetAside;
        // The path is empty when the record could be neither moved nor copied; the status is
        // SetAside even then.
        result.setAsidePath = SetAside(*bytes, e.what());
    }
    return result;
}

std::filesystem::path CSSaveFile::SetAside(const std::string& bytes, const std::string& reason) {
    const std::string base = path_.filename().string() + ".corrupt-" + Stamp(CSTime::Now());
    std::filesystem::path target;
    std::error_code ec;
    // A second bad record within the same second gets "-2", then "-3" and so on. A name whose
    // check fails is skipped as if taken, because a rename could replace an existing file.
    for (int n = 1; n <= 1000; ++n) {
        const std::filesystem::path candidate = path_.parent_path() / (n == 1 ? base : base + "-" + std::to_string(n));
        if (!std::filesystem::exists(candidate, ec) && !ec) {
            target = candidate;
            break;
        }
    }
    if (!target.empty()) {
        std::filesystem::rename(path_, target, ec);
        if (!ec) {
            engine::Debug::LogError(path_.filename().string() + " could not be read (" + reason + "); kept it as " +
                                    target.filename().string() + " and started from a fresh record");
            return target;
        }
        // Cannot move it (a read-only folder entry, say): keep a copy instead.
        if (engine::AtomicFile::Write(target, bytes)) {
            engine::Debug::LogError(path_.filename().string() + " could not be read (" + reason + "); copied it to " +
                                    target.filename().string() + " and started from a fresh record");
            // The flag keepUnreadable_ stays unset here: the bytes survive in the copy, so the
            // next Save may replace the original.
            return target;
        }
    }
    // Reached when no free name was found, or when both the move and the copy failed. The original
    // is then the only record left, so saving is blocked.
    keepUnreadable_ = true;
    problem_ = NotSaving(path_.filename().string() + " could not be read nor set aside");
    engine::Debug::LogError(path_.filename().string() + " could not be read (" + reason +
                            ") nor set aside; it stays untouched and the game runs on a fresh record without saving");
    return {};
}

bool CSSaveFile::Save(const CSGameData& data) {
    if (keepUnreadable_) {
        engine::Debug::LogError("not saving " + path_.string() + ": it holds a record that could not be read");
        return false;
    }
    // The record is encoded fully in memory first, so an encoding error leaves the stored file as
    // it was.
    std::string bytes;
    try {
        bytes = data.ToNrbf();
    } catch (const engine::nrbf::Error& e) {
        engine::Debug::LogError("could not encode the saved record: " + std::string(e.what()));
        return false;
    }
    int error = 0;
    if (!engine::AtomicFile::Write(path_, bytes, &error)) {
        problem_ = NotSaving("the data folder cannot be written (" + std::string(std::strerror(error)) + ")");
        engine::Debug::LogError("could not save the game record to " + path_.string());
        return false;
    }
    // A successful write withdraws the message of an earlier failed one, for instance once a full
    // disk has space again.
    problem_.clear();
    return true;
}

bool CSSaveFile::Delete() {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    // Tests the error code, not the result of remove, which is also false when there was no file.
    // Deleting a missing record therefore succeeds.
    if (ec) {
        engine::Debug::LogError("could not delete " + path_.string() + ": " + ec.message());
        return false;
    }
    return true;
}
