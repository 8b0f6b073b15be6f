#pragma once
#include <filesystem>
#include <string_view>

namespace engine {

// The game's persistent data folder: $XDG_DATA_HOME/slots/ (by default
// ~/.local/share/slots/), or the folder given on the command line. The folder is created
// the first time it is asked for.
class DataFolder {
public:
    static constexpr std::string_view GameName = "slots";

    // The folder, created when missing. A folder that cannot be created is logged as an
    // error and still returned, so the failure shows up again at the first write.
    static std::filesystem::path Path();
    // A file directly inside the folder. Throws std::invalid_argument for a name that is
    // empty, absolute, ".", contains ".." or a path separator, or a NUL byte.
    static std::filesystem::path File(std::string_view name);

    // Replaces the folder (made absolute against the current directory); an empty path
    // goes back to the default.
    static void SetOverride(const std::filesystem::path& path);
    // The folder the environment names, ignoring any override. Not created.
    static std::filesystem::path DefaultPath();
};

}  // namespace engine
