#pragma once
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace app {

// A request the driver cannot carry out; its text becomes the answer's "error".
class AutomationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The automation driver: one JSON command per line in, one JSON answer per line out
// (docs/AUTOMATION.md). Only here does the game run without its own clock: time moves
// through `step` alone, and the device clock stands still unless `clock` moves it.
class Automation {
public:
    // A command gets the whole request and returns the answer's fields ("ok" is added);
    // it throws AutomationError (or any std::exception) to answer a failure.
    using Handler = std::function<nlohmann::json(const nlohmann::json& request)>;
    // Adds fields to the `state` answer; providers run in the order they were added, after
    // the always-present fields, and may overwrite them (coins, level, xp from the saved
    // record).
    using StateProvider = std::function<void(nlohmann::json& state)>;

    // Registers (or replaces) a command. Game code adds its QA commands (rig, set, ...) here.
    static void AddCommand(const std::string& name, Handler handler);
    static bool HasCommand(const std::string& name);
    static void AddStateProvider(StateProvider provider);
    // Background work that `settle` waits for: a probe answers what of it is still running
    // ("" when nothing is), such as web requests on their worker threads.
    using BusyProbe = std::function<std::string()>;
    static void AddBusyProbe(BusyProbe probe);
    // The `state` answer as it stands now.
    static nlohmann::json State();

    // Answers one request line (never throws). Sets `quit` when the session should end.
    static std::string HandleLine(const std::string& line, bool& quit);
    // Reads lines until `quit`, end of input or `stopRequested` (checked before each line);
    // returns the process exit code.
    static int Run(std::istream& in, std::ostream& out, const std::function<bool()>& stopRequested = {});

    // Installs the built-in commands (once) and takes over the log and the device clock.
    static void Install();

    // Helpers for command handlers: a required argument, or AutomationError naming it.
    static const nlohmann::json& Arg(const nlohmann::json& request, const char* name);
    static std::string StringArg(const nlohmann::json& request, const char* name);
    static double NumberArg(const nlohmann::json& request, const char* name);
};

// The UI commands (tap, press, release, key, find, tree, screenshot); in AutomationUi.cpp.
void InstallUiCommands();

}  // namespace app
