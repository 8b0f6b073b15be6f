/*
 * Eight threads write 2000 lines each, and the same 16000 lines are then checked in two places:
 * the in-memory capture and the log file. Each line carries its thread and index, so loss,
 * duplication and mixing can all be told apart.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Log.h"
#include "tests/support/TestFiles.h"

// Services write from their own threads (an SDK's start-up, network workers) while the main
// loop writes too: every line reaches the sink and the log file whole, none lost or mixed.
TEST(Log, LinesFromManyThreadsArriveWholeInTheSinkAndTheFile) {
    test_support::TempFolder folder;
    const auto file = folder.path() / "game.log";
    constexpr int kThreads = 8, kLines = 2000;
    std::vector<std::string> captured;
    {
        engine::LogCapture log;
        // Asserted before any thread starts, since leaving the test with a joinable std::thread
        // would terminate the process.
        ASSERT_TRUE(engine::Debug::SetLogFile(file.string()));
        std::vector<std::thread> writers;
        for (int t = 0; t < kThreads; ++t)
            writers.emplace_back([t] {
                for (int i = 0; i < kLines; ++i) {
                    const std::string line = "thread " + std::to_string(t) + " line " + std::to_string(i) + " " + std::string(40, 'x');
                    if (i % 2) engine::Debug::LogWarning(line);
                    else engine::Debug::Log(line);
                }
            });
        // Joining first means every line has been written before the capture is taken.
        for (auto& w : writers) w.join();
        engine::Debug::SetLogFile("");
        captured = log.take();
    }
    // regex_match has to cover the entire line, so a cut or glued line fails. The digit range 0-7
    // is tied to kThreads.
    const std::regex whole("(warning: )?thread [0-7] line [0-9]+ x{40}");
    // A failed ASSERT returns only from this lambda, so the other destination is still checked.
    auto check = [&](const std::vector<std::string>& lines, const char* where) {
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines)) << where;
        std::set<std::string> distinct;
        for (const std::string& l : lines) {
            EXPECT_TRUE(std::regex_match(l, whole)) << where << ": " << l;
            distinct.insert(l);
        }
        EXPECT_EQ(distinct.size(), lines.size()) << where << ": a line came twice or another went missing";
    };
    check(captured, "sink");
    std::vector<std::string> inFile;
    std::ifstream in(file);
    for (std::string l; std::getline(in, l);) inFile.push_back(l);
    check(inFile, "log file");
}
