/*
 * Helpers for save tests: they locate fixtures, read and write raw bytes, and turn a CSGameData
 * record into text. Describe prints the record as a list of lines and Lines splits a text into the
 * same shape, so the two can be compared entry by entry. File access is binary, which keeps line
 * endings as they are on disk.
 */
#pragma once
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "economy/CSGameData.h"
#include "tests/support/TestFiles.h"

namespace save_test {

inline std::filesystem::path DataFile(const std::string& name) {
    return std::filesystem::path(SLOTS_SOURCE_DIR) / "tests" / "data" / "save" / name;
}

// A file that cannot be opened marks the test as failed but does not stop it; the caller then gets
// an empty string.
inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot open " << path;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// ASSERT_TRUE needs a function that returns void, and it leaves only this function, so the caller
// carries on after a failure.
inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out) << "cannot write " << path;
}

// Drops the carriage return of CRLF endings, so both kinds of file give equal lines. Empty lines
// are kept, but a final newline adds no extra entry.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// A float in its shortest round-trip form.
inline std::string Shortest(float v) {
    char buf[64];
    // to_chars writes no terminating null, so the string has to end at r.ptr.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

inline const char* KindName(engine::DateTimeKind kind) {
    switch (kind) {
    case engine::DateTimeKind::Utc: return "Utc";
    case engine::DateTimeKind::Local: return "Local";
    default: return "Unspecified";
    }
}

// The record one field per line, as the reference runtime printed the fixtures.
inline std::vector<std::string> Describe(const CSGameData& d) {
    auto b = [](bool v) { return std::string(v ? "True" : "False"); };
    std::vector<std::string> lines = {
        "sound=" + b(d.sound),
        "music=" + b(d.music),
        "highscore=" + Shortest(d.highscore),
        "playcount=" + std::to_string(d.playcount),
        "ads=" + b(d.ads),
        "coins=" + Shortest(d.coins),
        "installDate.ticks=" + std::to_string(d.installDate.Ticks()) + " kind=" + KindName(d.installDate.Kind()),
        "xp=" + Shortest(d.xp),
        "level=" + std::to_string(d.level),
        "installDays=" + std::to_string(d.installDays),
        "selectedTheme=" + d.selectedTheme,
        "zombielandBetStep=" + std::to_string(d.zombielandBetStep),
        "luckyFarmBetStep=" + std::to_string(d.luckyFarmBetStep),
        "classicSevenBetStep=" + std::to_string(d.classicSevenBetStep),
        "volume=" + Shortest(d.volume),
        "timers=" + std::to_string(d.timers.size()),
    };
    // Prints both the container's key and the one stored in the timer, so a difference between
    // them shows. Lines follow the container's order, which therefore counts in a comparison.
    for (const auto& [key, t] : d.timers) {
        lines.push_back("timer " + key + " key=" + t.key + " start.ticks=" + std::to_string(t.startDate.Ticks()) +
                        " kind=" + KindName(t.startDate.Kind()) + " span.ticks=" + std::to_string(t.time.Ticks()));
    }
    return lines;
}

using test_support::TempFolder;

}  // namespace save_test
