// What a start prints on the terminal: warnings and errors only, unless --verbose asks for
// every line; the --log file always has every line.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "tests/app/SlotsProcess.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

bool IsWarningOrError(const std::string& line) { return line.rfind("warning: ", 0) == 0 || line.rfind("error: ", 0) == 0; }

}  // namespace

TEST(CommandLine, TheTerminalShowsWarningsAndErrorsUnlessVerbose) {
    for (const bool verbose : {false, true}) {
        slots_test::TempDir dir;
        const auto logFile = dir.path() / "game.log";
        std::vector<std::string> args{"--headless", "--time", "1", "--data-dir", (dir.path() / "data").string(), "--log",
                                      logFile.string()};
        if (verbose) args.push_back("--verbose");
        const auto r = slots_test::Run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::vector<std::string> logged = Lines(slots_test::ReadFile(logFile)), shown = Lines(r.err);
        std::size_t ads = 0;
        for (const std::string& l : logged) ads += l.rfind("### [ADS]: ", 0) == 0;
        EXPECT_GE(ads, 10u) << "the log file has every line";
        const std::string warning = "warning: USE DEFAULT GDPR PULISHER ID";
        EXPECT_EQ(std::count(logged.begin(), logged.end(), warning), 1);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), warning), 1) << "warnings reach the terminal";
        if (verbose) {
            EXPECT_EQ(shown, logged) << "--verbose shows every line";
            continue;
        }
        // The terminal shows the log's warnings and errors, in order, and nothing else of it.
        std::vector<std::string> expected;
        for (const std::string& l : logged)
            if (IsWarningOrError(l)) expected.push_back(l);
        EXPECT_EQ(shown, expected) << r.err;
    }
    EXPECT_NE(slots_test::Run({"--help"}).out.find("--verbose"), std::string::npos);
}
