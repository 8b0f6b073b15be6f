#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace app {

// The two folders the game reads at run time: its authored assets and its generated sounds.
struct DataPaths {
    std::filesystem::path assets;
    std::filesystem::path sounds;
};

// What the search looks at, gathered from the running process by ThisProcessPlaces() and made
// up by tests.
struct DataPlaces {
    std::filesystem::path exeDir;       // folder of the running executable; empty when unknown
    std::filesystem::path buildExeDir;  // folder the build writes the executable to
    DataPaths buildTree;                // the source tree's assets and the build's sounds
    std::string home, xdgDataHome, xdgDataDirs;  // the environment's HOME and XDG variables
};

// The places that may hold the game's data, in the order they are tried:
// <exe>/../share/slots (an installed game), the build tree when this is the executable the build
// wrote, then slots/ in $XDG_DATA_HOME (~/.local/share) and in each of $XDG_DATA_DIRS
// (/usr/local/share:/usr/share). An installed data folder holds the assets with sounds/ inside.
std::vector<DataPaths> DataCandidates(const DataPlaces& places);

struct DataSearch {
    DataPaths paths;
    std::string error;  // empty when found; otherwise says what is missing and every place searched
};

// --assets and --sounds (when not empty) are used as given; whatever they leave open comes from
// the first candidate that has it (an assets folder holding machines/, or a sounds folder).
DataSearch FindDataPaths(const std::string& assetsOption, const std::string& soundsOption, const DataPlaces& places);

DataPlaces ThisProcessPlaces();

}  // namespace app
