/*
 * Parses the command line, then either prints a short text and exits or runs the game and returns
 * its result.
 */
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Options.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::string program = argc > 0 ? argv[0] : "slots";
    const app::ParseResult parsed = app::ParseOptions(args);
    // Tested before help and version, so an error wins over both and exits with 2.
    if (!parsed.error.empty()) {
        std::cerr << "slots: " << parsed.error << "\n" << "Try '" << program << " --help'.\n";
        return 2;
    }
    if (parsed.options.help) {
        std::cout << app::HelpText(program);
        return 0;
    }
    if (parsed.options.version) {
        std::cout << "slots " SLOTS_VERSION "\n";
        return 0;
    }
    return app::RunApp(parsed.options);
}
