#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// What the command line asked for.
struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool automation = false;
    std::string dataDir;
    std::string culture;  // number culture to use from now on (kept in the settings)
    std::optional<std::uint32_t> seed;
    std::string scene;          // first scene to open (empty: the default scene)
    std::string screenshot;     // PNG to write after `time` seconds, then exit
    std::optional<float> time;  // seconds to step before the screenshot (or before a headless run ends)
    std::string logFile;
    bool verbose = false;       // every log line on the terminal, not only warnings and errors
    std::string assetsDir;
    std::string soundsDir;
    bool askConsent = false;    // offscreen runs ask for consent too
    bool fps = false;           // the frame-time overlay
    std::string remoteConfigUrl;
    std::string statsUrl;
    std::string analyticsUrl;
    int width = 1080;           // logical screen size (portrait 9:16)
    int height = 1920;

    // Anything that runs without a window or a sound device.
    bool offscreen() const { return headless || automation || !screenshot.empty(); }
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was good
};

ParseResult ParseOptions(const std::vector<std::string>& args);
// The --help text: every option with its argument and meaning.
std::string HelpText(const std::string& program);

}  // namespace app
