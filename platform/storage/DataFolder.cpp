#include "platform/storage/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/engine/Log.h"

namespace engine {
namespace {

struct FolderState {
    std::mutex mutex;
    std::filesystem::path override;
};

FolderState& state() {
    static FolderState s;
    return s;
}

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return std::filesystem::current_path();
}

}  // namespace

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
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos ||
        name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos || std::filesystem::path(name).is_absolute())
        throw std::invalid_argument("DataFolder: not a plain file name: " + std::string(name));
    return Path() / std::filesystem::path(name);
}

}  // namespace engine
