#pragma once
#include <filesystem>
#include <string>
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

    // One game process per data folder: the process holds an advisory lock on the file
    // "slots.lock" in the folder for the rest of its run (the system drops it when the process
    // ends, a kill included). Taking it also removes the temporaries that earlier, interrupted
    // processes left in the folder: only the lock's holder may, since another live process's
    // temporary is its save in progress.
    static constexpr std::string_view LockFileName = "slots.lock";
    enum class LockStatus {
        Locked,       // this process holds the folder
        Busy,         // another process holds it
        Unavailable,  // the lock file cannot be opened or locked (a read-only folder)
    };
    // Locks the folder Path() names now; `error` receives the system's reason when Unavailable.
    static LockStatus Lock(std::string* error = nullptr);
    // Lets the lock go (tests; the end of the process does it otherwise).
    static void Unlock();
};

}  // namespace engine
