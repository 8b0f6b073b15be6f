#pragma once
#include "app/Options.h"

namespace app {

// Runs the game as the options say; returns the process exit code:
// 0 done, 1 a failure while running (a screenshot that could not be written),
// 2 a bad command line or no display for the window, 3 game data that cannot be found (the
// message names the places searched) or used (the message names the file and the field),
// 4 another game process already runs with the same data folder.
constexpr int kBadGameData = 3;
constexpr int kDataFolderInUse = 4;
int RunApp(const Options& options);

}  // namespace app
