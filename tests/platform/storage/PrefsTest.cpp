/*
 * Checks the settings store, which keeps integers and strings by key in one JSON file behind a
 * static interface. Because that state outlives a test, the fixture points the data folder at a
 * fresh directory and drops what was loaded. ReloadForTesting also plays the part of a restart:
 * the next access reads the file again. The tests cover normal persistence first, then files that
 * are damaged, half written or unreadable, where play must go on without losing the old data.
 */
#include "platform/storage/Prefs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/DeviceClock.h"
#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Every test gets its own data folder and starts with nothing loaded.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "slots-prefs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        DataFolder::SetOverride(dir_);
        // Comes after the override, so the first access loads from the new folder and not from
        // values left by an earlier test.
        Prefs::ReloadForTesting();
        DeviceClock::Reset();
        DeviceClock::Freeze(true);
        // Frozen at a fixed time because copies of damaged files carry it in their name, here as
        // 20310203-040506.
        DeviceClock::Set(DateTime(2031, 2, 3, 4, 5, 6, DateTimeKind::Local));
    }
    void TearDown() override {
        // A switch left on would break the writes of later tests.
        AtomicFile::SetCrashBeforeRenameForTesting(false);
        Prefs::ReloadForTesting();
        DataFolder::SetOverride({});
        DeviceClock::Reset();
        fs::remove_all(dir_);
    }
    // Puts bytes on disk behind the store's back; binary mode keeps them exactly as given.
    void writeRaw(const fs::path& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    fs::path file() const { return dir_ / "prefs.json"; }

    fs::path dir_;
};

TEST_F(PrefsTest, ValuesPersistAcrossReload) {
    EXPECT_EQ(Prefs::FilePath(), file());
    Prefs::SetInt("RateUsEventsCounter", 3);
    Prefs::SetInt("low", INT32_MIN);
    Prefs::SetInt("high", INT32_MAX);
    Prefs::SetString("FIRST_LAUNCH_DATE", "2031-02-03T04:05:06");
    Prefs::SetString("name", "Zombieland \xE2\x98\xA0 \"quoted\"\n");
    Prefs::SetString("empty", "");

    Prefs::ReloadForTesting();
    EXPECT_EQ(Prefs::GetInt("RateUsEventsCounter"), 3);
    EXPECT_EQ(Prefs::GetInt("low"), INT32_MIN);
    EXPECT_EQ(Prefs::GetInt("high"), INT32_MAX);
    EXPECT_EQ(Prefs::GetString("FIRST_LAUNCH_DATE"), "2031-02-03T04:05:06");
    EXPECT_EQ(Prefs::GetString("name"), "Zombieland \xE2\x98\xA0 \"quoted\"\n");
    EXPECT_TRUE(Prefs::HasKey("empty"));
    // A stored empty string is a value, so the default must not take its place.
    EXPECT_EQ(Prefs::GetString("empty", "default"), "");
}

TEST_F(PrefsTest, EverySetAndDeleteWritesTheFile) {
    // A missing file is parsed as JSON null, which equals none of the expected objects, so the
    // comparison fails instead of the parser throwing.
    auto onDisk = [&] { return nlohmann::json::parse(AtomicFile::Read(file()).value_or("null")); };
    Prefs::SetInt("a", 1);
    EXPECT_EQ(onDisk(), nlohmann::json({{"a", 1}}));
    Prefs::SetString("b", "x");
    EXPECT_EQ(onDisk(), nlohmann::json({{"a", 1}, {"b", "x"}}));
    Prefs::DeleteKey("a");
    EXPECT_EQ(onDisk(), nlohmann::json({{"b", "x"}}));
    Prefs::DeleteAll();
    EXPECT_EQ(onDisk(), nlohmann::json::object());
    EXPECT_FALSE(fs::exists(AtomicFile::TempPathFor(file())));

    // Save must write even when no value has changed since the file vanished, and an empty store
    // becomes {}.
    fs::remove(file());
    EXPECT_TRUE(Prefs::Save());
    EXPECT_EQ(onDisk(), nlohmann::json::object());
}

TEST_F(PrefsTest, MissingKeysAndTheOtherTypeAnswerTheDefault) {
    EXPECT_EQ(Prefs::GetInt("none"), 0);
    EXPECT_EQ(Prefs::GetInt("none", -5), -5);
    EXPECT_EQ(Prefs::GetString("none"), "");
    EXPECT_EQ(Prefs::GetString("none", "d"), "d");
    EXPECT_FALSE(Prefs::HasKey("none"));
    EXPECT_FALSE(fs::exists(file()));  // reading writes nothing

    Prefs::SetInt("k", 5);
    // A value of the other type is not converted: 5 does not come back as "5".
    EXPECT_EQ(Prefs::GetString("k", "d"), "d");
    Prefs::SetString("k", "text");  // replaces the integer
    EXPECT_EQ(Prefs::GetInt("k", 7), 7);
    EXPECT_EQ(Prefs::GetString("k"), "text");

    Prefs::DeleteKey("k");
    Prefs::SetInt("kept", 1);
    Prefs::ReloadForTesting();
    EXPECT_FALSE(Prefs::HasKey("k"));
    EXPECT_TRUE(Prefs::HasKey("kept"));
    Prefs::DeleteAll();
    Prefs::ReloadForTesting();
    EXPECT_FALSE(Prefs::HasKey("kept"));
}

TEST_F(PrefsTest, UnusableFileIsKeptAsideAndPlayGoesOnEmpty) {
    // Covers text that is not complete JSON, a top level that is not an object, value types other
    // than integer and string, integers one past either end of 32 bits, and a byte that never
    // occurs in UTF-8. In the last one "ok" is fine by itself but is dropped as well: one bad
    // entry rejects the whole file.
    const char* contents[] = {
        "",
        "not json",
        "{\"a\": 1",
        "[1, 2]",
        "\"text\"",
        "{\"a\": 1.5}",
        "{\"a\": null}",
        "{\"a\": true}",
        "{\"a\": [1]}",
        "{\"a\": {\"b\": 1}}",
        "{\"a\": 2147483648}",
        "{\"a\": -2147483649}",
        "{\"ok\": 1, \"bad\": \"\xff\"}",
    };
    const fs::path aside = dir_ / "prefs.json.corrupt-20310203-040506";
    for (const char* text : contents) {
        SCOPED_TRACE(text);
        writeRaw(file(), text);
        Prefs::ReloadForTesting();

        std::vector<std::pair<LogLevel, std::string>> lines;
        // Loading waits for the first access, so a sink installed after the reload still catches
        // the warning.
        auto previous = Debug::SetSink([&](LogLevel level, const std::string& line) {
            lines.emplace_back(level, line);
        });
        EXPECT_FALSE(Prefs::HasKey("a"));
        EXPECT_FALSE(Prefs::HasKey("ok"));
        // Restored before the ASSERT below, which can leave the function while the sink still
        // refers to the local lines.
        Debug::SetSink(std::move(previous));

        // Two lookups but one line: the file is loaded and reported once, not per access.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].first, LogLevel::Warning);
        EXPECT_NE(lines[0].second.find(file().string() + " "), std::string::npos) << lines[0].second;
        EXPECT_NE(lines[0].second.find(aside.string()), std::string::npos) << lines[0].second;
        EXPECT_EQ(AtomicFile::Read(aside), text);
        EXPECT_FALSE(fs::exists(file()));

        // The game writes a fresh file; the kept copy stays as it was.
        Prefs::SetInt("after", 1);
        Prefs::ReloadForTesting();
        EXPECT_EQ(Prefs::GetInt("after"), 1);
        EXPECT_EQ(AtomicFile::Read(aside), text);
        // The clock stands still, so the next round needs the same name; a copy left here would
        // push it on to a numbered one.
        fs::remove(aside);
    }
}

TEST_F(PrefsTest, KeptAsideCopiesAreNeverOverwritten) {
    const fs::path base = dir_ / "prefs.json.corrupt-20310203-040506";
    writeRaw(base, "first");
    writeRaw(fs::path(base.string() + ".1"), "second");
    // The plain name and ".1" are both taken, so this content has to land in ".2".
    writeRaw(file(), "third");

    LogCapture log;
    // This first access triggers the load, and with it the move.
    EXPECT_EQ(Prefs::GetInt("a", 9), 9);
    EXPECT_EQ(AtomicFile::Read(base), "first");
    EXPECT_EQ(AtomicFile::Read(fs::path(base.string() + ".1")), "second");
    EXPECT_EQ(AtomicFile::Read(fs::path(base.string() + ".2")), "third");
    EXPECT_TRUE(log.contains(base.string() + ".2"));
}

TEST_F(PrefsTest, InterruptedWriteKeepsThePreviousSettings) {
    Prefs::SetInt("coins_shown", 1);
    AtomicFile::SetCrashBeforeRenameForTesting(true);
    // This write stops after the temporary is made and before the rename, so prefs.json still
    // holds 1.
    Prefs::SetInt("coins_shown", 2);
    AtomicFile::SetCrashBeforeRenameForTesting(false);

    // Restart: the leftover temporary is ignored and the last complete file is read.
    Prefs::ReloadForTesting();
    EXPECT_EQ(Prefs::GetInt("coins_shown"), 1);
    Prefs::SetInt("coins_shown", 3);
    // The next complete write must also clear away the leftover temporary.
    EXPECT_FALSE(fs::exists(AtomicFile::TempPathFor(file())));
    Prefs::ReloadForTesting();
    EXPECT_EQ(Prefs::GetInt("coins_shown"), 3);
}

TEST_F(PrefsTest, UnreadableFileIsLeftAloneAndNotOverwritten) {
    // A folder in the way of the file cannot be read as settings nor moved aside as corrupt.
    fs::create_directory(file());
    writeRaw(file() / "inside", "keep");

    LogCapture log;
    EXPECT_EQ(Prefs::GetInt("a", 4), 4);
    EXPECT_TRUE(log.contains(file().string()));
    Prefs::SetInt("a", 5);
    EXPECT_EQ(Prefs::GetInt("a"), 5);  // play goes on in memory
    // The failure is reported to the caller, although the value remains usable in memory.
    EXPECT_FALSE(Prefs::Save());
    // The file inside is still at its old path, so the folder was neither moved nor replaced.
    EXPECT_EQ(AtomicFile::Read(file() / "inside"), "keep");
    EXPECT_FALSE(fs::exists(AtomicFile::TempPathFor(file())));
}

}  // namespace
}  // namespace engine
