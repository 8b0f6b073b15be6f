/*
 * Turns the command line into an Options value, or into an error text, and writes the help. The
 * parser looks up each argument in one table to learn whether it takes a value, then converts and
 * checks the values that must have a certain form. The first fault ends the parse and is returned
 * in the result's error, not thrown. Options stored before the fault stay set, so a caller has to
 * look at the error before it uses them.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/net/Http.h"

namespace app {
namespace {

// One row of the option table. An empty arg marks a switch without a value; otherwise arg is the
// placeholder shown in the help and in errors. A new row also needs a branch in ParseOptions,
// because a listed name without one is accepted and then does nothing.
struct OptionDoc {
    const char* name;
    const char* arg;
    const char* text;
};

// Every option the game takes; the parser and --help both read this table.
constexpr OptionDoc kOptions[] = {
    {"--help", "", "print this help and exit"},
    {"--version", "", "print the version and exit"},
    {"--headless", "", "run without a window and without sound"},
    {"--data-dir", "DIR", "keep saved data in DIR instead of the default data folder"},
    {"--culture", "NAME", "show numbers in culture NAME (en-US, en-GB, en-IN, de-DE, fr-FR, ru-RU) from now on"},
    {"--seed", "N", "seed the random generator with N (0 to 4294967295) to replay a session"},
    {"--scene", "NAME", "open scene NAME first (default: the lobby, GameLobby)"},
    {"--screenshot", "FILE", "render the scene offscreen to the PNG FILE and exit (no display needed)"},
    {"--time", "SECONDS", "with --screenshot: step the game this long first; with --headless: run this long, then exit"},
    {"--size", "WxH", "logical screen size in pixels (default 1080x1920)"},
    {"--fps", "", "show the frame time and frame rate across the top of the screen"},
    {"--automation", "", "read JSON commands on stdin, answer on stdout (see docs/AUTOMATION.md)"},
    {"--log", "FILE", "also write the whole log to FILE"},
    {"--verbose", "", "show every log line on the terminal (default: warnings and errors only)"},
    {"--assets", "DIR", "read the game's assets from DIR"},
    {"--sounds", "DIR", "read the game's sounds (<name>.wav) from DIR"},
    {"--ask-consent", "", "without a window too: ask for privacy consent as a first start does (default: nothing allowed)"},
    {"--remote-config", "URL", "fetch the remote configuration from URL (https; kept in the settings; none forgets it)"},
    {"--stats-url", "URL", "send the stats reports to URL (https; kept in the settings; none forgets it)"},
    {"--analytics-url", "URL", "post the analytics events to the collector at URL too (https; kept in the settings; none forgets it)"},
};

bool ParseUint32(const std::string& text, std::uint32_t& out) {
    const char* end = text.data() + text.size();
    // from_chars skips no spaces and accepts no sign, and it reports an error above 4294967295. It
    // stops quietly at the first other character, so 12x is caught only by comparing p with the
    // end.
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && !text.empty();
}

bool ParseSeconds(const std::string& text, float& out) {
    try {
        std::size_t used = 0;
        // stof throws when there is no number or it is out of range, and the catch turns both into
        // a refusal. It ignores trailing text, so 1.5s uses 3 of 4 characters and fails the size
        // test; inf and nan parse but are not finite.
        out = std::stof(text, &used);
        return used == text.size() && std::isfinite(out) && out >= 0.0f;
    } catch (const std::exception&) {
        return false;
    }
}

// Why a service address given on the command line is refused ("" when it is good, and for
// "none"). The address itself is never echoed: it may carry a password.
std::string AddressRefusal(const std::string& option, const std::string& url) {
    // The word none is not an address, so it skips both tests and is stored as it stands.
    if (url == "none") return "";
    // This goes before the general check so that such an address gets a message made from the
    // option name alone.
    if (net::HasUserInfo(url))
        return option + ": an address with a user name or password is refused; give the server's address alone";
    if (const std::string why = net::Http::Refusal(url); !why.empty()) return option + ": " + why;
    return "";
}

bool ParseSize(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    // The split is at the first x: 1080x1920 gives 1080 and 1920. A second x stays in the right
    // part and fails there as a number, and so does an empty side.
    if (x == std::string::npos) return false;
    std::uint32_t a = 0, b = 0;
    if (!ParseUint32(text.substr(0, x), a) || !ParseUint32(text.substr(x + 1), b)) return false;
    if (a < 16 || b < 16 || a > 8192 || b > 8192) return false;
    // The outputs are written only after both sides have passed, so a refused size leaves the
    // caller's width and height unchanged.
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

}  // namespace

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool inlineValue = false;
        // rfind from position 0 can match only at the start, so just names with two dashes are
        // split. The cut is at the first equals sign: --log=a=b gives the value a=b.
        if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        const OptionDoc* doc = nullptr;
        for (const auto& d : kOptions)
            if (name == d.name) doc = &d;
        // A bare word ends up here too, as the parser takes no positional arguments.
        if (!doc) {
            r.error = "unknown option " + args[i];
            return r;
        }
        const bool takesValue = doc->arg[0] != '\0';
        if (takesValue && !inlineValue) {
            if (i + 1 >= args.size()) {
                r.error = name + " needs " + doc->arg;
                return r;
            }
            // The next argument is taken whatever it looks like, so --log --fps sets the log file
            // to --fps. Moving i on keeps the loop from reading it again as an option.
            value = args[++i];
        } else if (!takesValue && inlineValue) {
            r.error = name + " takes no value";
            return r;
        }
        // Catches both --log= and an empty argument after the name.
        if (takesValue && value.empty()) {
            r.error = name + " needs a non-empty " + doc->arg;
            return r;
        }

        // A repeated option overwrites its earlier value, so the last one counts. Help and version
        // only set a flag here; parsing goes on, and a fault later in the line is still reported.
        if (name == "--help") {
            o.help = true;
        } else if (name == "--version") {
            o.version = true;
        } else if (name == "--headless") {
            o.headless = true;
        } else if (name == "--automation") {
            o.automation = true;
        } else if (name == "--data-dir") {
            o.dataDir = value;
        } else if (name == "--culture") {
            o.culture = value;
        } else if (name == "--seed") {
            std::uint32_t seed = 0;
            if (!ParseUint32(value, seed)) {
                r.error = "--seed needs a whole number from 0 to 4294967295, not " + value;
                return r;
            }
            o.seed = seed;
        } else if (name == "--scene") {
            o.scene = value;
        } else if (name == "--screenshot") {
            o.screenshot = value;
        } else if (name == "--time") {
            float t = 0.0f;
            if (!ParseSeconds(value, t)) {
                r.error = "--time needs seconds (a number >= 0), not " + value;
                return r;
            }
            o.time = t;
        } else if (name == "--size") {
            if (!ParseSize(value, o.width, o.height)) {
                r.error = "--size needs WIDTHxHEIGHT (16 to 8192 each), not " + value;
                return r;
            }
        } else if (name == "--fps") {
            o.fps = true;
        } else if (name == "--log") {
            o.logFile = value;
        } else if (name == "--assets") {
            o.assetsDir = value;
        } else if (name == "--sounds") {
            o.soundsDir = value;
        } else if (name == "--ask-consent") {
            o.askConsent = true;
        } else if (name == "--verbose") {
            o.verbose = true;
        } else if (name == "--remote-config" || name == "--stats-url" || name == "--analytics-url") {
            // Three options share this check; the choice below picks the field that receives the
            // address.
            if (std::string why = AddressRefusal(name, value); !why.empty()) {
                r.error = std::move(why);
                return r;
            }
            (name == "--remote-config" ? o.remoteConfigUrl : name == "--stats-url" ? o.statsUrl : o.analyticsUrl) = value;
        }
    }
    // Tested after the loop so that the options may come in either order.
    if (o.time && o.screenshot.empty() && !o.headless)
        r.error = "--time goes with --screenshot or --headless";
    return r;
}

std::string HelpText(const std::string& program) {
    std::ostringstream out;
    out << "Usage: " << program << " [options]\n"
        << "Starts the slot game in a window. Options:\n";
    for (const auto& d : kOptions) {
        std::string left = std::string("  ") + d.name + (d.arg[0] ? std::string(" ") + d.arg : "");
        // Short entries are padded to 24 characters to line up the texts: the 16 of --culture NAME
        // with its indent get 8 spaces. An entry of 24 or more gets two spaces instead, so it
        // never runs into its text.
        if (left.size() < 24) left.resize(24, ' ');
        else left += "  ";
        out << left << d.text << "\n";
    }
    out << "Exit codes: 0 done, 1 a failure while running, 2 a bad command line or no display,\n"
        << "3 game data that cannot be found or used, 4 the game is already running with the\n"
        << "same data folder.\n";
    return out.str();
}

}  // namespace app
