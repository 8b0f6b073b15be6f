/*
 * Saves, loads and damages settings.dat in a temporary folder and checks what becomes of the file,
 * the record and the messages. Load tells four outcomes apart: no file, a good record, a damaged
 * file that is renamed out of the way, and a file the system will not read, which blocks saving.
 * In the three cases without a record, the caller gets a default one. The device clock is frozen
 * because its time becomes part of the name of a file set aside.
 */
#include "economy/CSSaveFile.h"

#include <gtest/gtest.h>

#include <cstring>

#include <limits>

#include "SaveTestSupport.h"
#include "platform/engine/DeviceClock.h"
#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/NrbfWriter.h"

using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;
using save_test::DataFile;
using save_test::Describe;
using save_test::Lines;
using save_test::ReadBytes;
using save_test::TempFolder;
using save_test::WriteBytes;
namespace fs = std::filesystem;

namespace {

// Appears in the expected file names as 20261223-101500, so changing it means changing those
// strings too.
const DateTime kNow(2026, 12, 23, 10, 15, 0, DateTimeKind::Local);

// Each test has a folder of its own and a clock that stands still, so two loads in one test fall
// in the same second.
class CSSaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::DeviceClock::Freeze(true);
        engine::DeviceClock::Set(kNow);
    }
    void TearDown() override {
        // The crash switch and the clock outlive a test. Both are reset here because this also
        // runs when an ASSERT has left the test early.
        engine::AtomicFile::SetCrashBeforeRenameForTesting(false);
        engine::DeviceClock::Reset();
    }

    // Must stay above file: members are initialised in the order they are declared, and file takes
    // its path from the folder.
    TempFolder folder;
    CSSaveFile file{folder.path()};
};

// Builds a record with values unlike the defaults. Each timer differs in time, span and key:
// timer1 gets 10:16 and 31 minutes, so mixed-up or lost timers show in a comparison.
CSGameData WithTimers(int count) {
    CSGameData d;
    d.coins = 1234.5f;
    d.level = 7;
    d.selectedTheme = "LuckyFarm";
    for (int i = 0; i < count; ++i) {
        const std::string key = "timer" + std::to_string(i);
        d.timers.emplace(key, CSTimerData(kNow.AddMinutes(i), TimeSpan::FromMinutes(30 + i), key));
    }
    return d;
}

TEST_F(CSSaveFileTest, NoFileIsAFirstStart) {
    const auto result = file.Load();
    EXPECT_EQ(result.status, CSSaveFile::LoadStatus::Missing);
    EXPECT_TRUE(result.data == CSGameData());
    // Loading must not create the file, or the next start would no longer count as the first.
    EXPECT_TRUE(folder.Entries().empty());
    EXPECT_EQ(file.path(), folder.path() / "settings.dat");
}

TEST_F(CSSaveFileTest, SavedRecordLoadsBack) {
    const CSGameData saved = WithTimers(2);
    ASSERT_TRUE(file.Save(saved));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"settings.dat"});
    // Read through a new object, so nothing the saving one may remember can stand in for the file.
    const auto result = CSSaveFile(folder.path()).Load();
    EXPECT_EQ(result.status, CSSaveFile::LoadStatus::Loaded);
    EXPECT_EQ(Describe(result.data), Describe(saved));
}

TEST_F(CSSaveFileTest, ShorterRecordOverALongerFileLoadsNormally) {
    // The runtime's own file: a record with one timer written over one with two.
    WriteBytes(file.path(), ReadBytes(DataFile("shorter_with_trailing_bytes.dat")));
    auto result = file.Load();
    ASSERT_EQ(result.status, CSSaveFile::LoadStatus::Loaded);
    EXPECT_EQ(Describe(result.data), Lines(ReadBytes(DataFile("shorter_with_trailing_bytes.expected.txt"))));

    // The same with our own streams.
    const std::string longer = WithTimers(3).ToNrbf();
    const std::string shorter = WithTimers(1).ToNrbf();
    // Without a real difference in length there would be no old tail, and the case below would
    // test nothing.
    ASSERT_LT(shorter.size(), longer.size());
    // Builds what is left when a file is overwritten without being cut: the new bytes, then the
    // old ones from that offset on. A 300-byte record over a 500-byte one leaves 200 stale bytes,
    // which the reader must ignore.
    WriteBytes(file.path(), shorter + longer.substr(shorter.size()));
    result = file.Load();
    ASSERT_EQ(result.status, CSSaveFile::LoadStatus::Loaded);
    EXPECT_EQ(Describe(result.data), Describe(WithTimers(1)));
}

TEST_F(CSSaveFileTest, UnreadableFilesAreKeptAsideAndTheGameStartsFresh) {
    const std::string played = ReadBytes(DataFile("played_two_timers.dat"));
    engine::nrbf::Graph other;
    // A well-formed stream whose root is a string, so reading it succeeds and the check of the
    // root type has to refuse it.
    const std::string wrongRoot = engine::nrbf::Write(other.AddString("not a record"));
    std::string flipped = played;
    flipped[0x60] = 'X';  // the length of the root class name
    // The writer refuses such values, so a marker is written and its four bytes patched.
    const auto patched = [](auto set, float value) {
        // The first match is the one patched, so the marker must be a value that no other field of
        // a default record holds.
        constexpr float kMarker = 12345.678f;
        CSGameData d;
        set(d, kMarker);
        std::string bytes = d.ToNrbf();
        const auto at = bytes.find(std::string(reinterpret_cast<const char*>(&kMarker), 4));
        // An EXPECT, because an ASSERT returns without a value and does not compile in a lambda
        // that returns a string.
        EXPECT_NE(at, std::string::npos);
        // Same length, so every offset and length in the stream stays valid and only the value
        // itself is at fault.
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    const std::string infinite =
        patched([](CSGameData& d, float v) { d.coins = v; }, std::numeric_limits<float>::infinity());
    const std::string notANumber =
        patched([](CSGameData& d, float v) { d.xp = v; }, std::numeric_limits<float>::quiet_NaN());
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not a stream", "coins=2500\nlevel=3\n"},
        {"corrupt", flipped},
        {"truncated", played.substr(0, played.size() - 40)},
        {"wrong root", wrongRoot},
        {"infinite coins", infinite},
        {"xp not a number", notANumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A file left from the previous case would take the expected name, and this one would get
        // a suffix instead.
        for (const auto& e : fs::directory_iterator(folder.path())) fs::remove(e.path());
        WriteBytes(file.path(), c.bytes);
        // Opened after the file is written, so the single line counted below comes from the load.
        engine::LogCapture log;

        const auto result = CSSaveFile(folder.path()).Load();

        EXPECT_EQ(result.status, CSSaveFile::LoadStatus::SetAside);
        EXPECT_TRUE(result.data == CSGameData());
        EXPECT_EQ(result.setAsidePath, folder.path() / "settings.dat.corrupt-20261223-101500");
        // The file is renamed, not copied: settings.dat is gone and the next save starts with a
        // free path.
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"settings.dat.corrupt-20261223-101500"});
        // Kept byte for byte, so a player's record could still be examined or recovered by hand.
        EXPECT_EQ(ReadBytes(result.setAsidePath), c.bytes);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains("settings.dat could not be read (")) << log.lines()[0];
        EXPECT_TRUE(log.contains("kept it as settings.dat.corrupt-20261223-101500")) << log.lines()[0];
    }
}

TEST_F(CSSaveFileTest, ASecondUnreadableFileInTheSameSecondDoesNotReplaceTheFirst) {
    WriteBytes(file.path(), "first");
    ASSERT_EQ(file.Load().status, CSSaveFile::LoadStatus::SetAside);
    WriteBytes(file.path(), "second");
    const auto result = file.Load();
    ASSERT_EQ(result.status, CSSaveFile::LoadStatus::SetAside);
    // The time in the name is only exact to the second. When that name is taken a counter starting
    // at 2 is added, as a rename onto the first file would destroy it.
    EXPECT_EQ(result.setAsidePath.filename(), "settings.dat.corrupt-20261223-101500-2");
    EXPECT_EQ(ReadBytes(folder.path() / "settings.dat.corrupt-20261223-101500"), "first");
    EXPECT_EQ(ReadBytes(result.setAsidePath), "second");

    // Saving the fresh record afterwards leaves both alone.
    ASSERT_TRUE(file.Save(result.data));
    // The two files set aside and the new settings.dat. Once the damaged file is out of the way,
    // saving is allowed again.
    EXPECT_EQ(folder.Entries().size(), 3u);
    EXPECT_EQ(file.Load().status, CSSaveFile::LoadStatus::Loaded);
}

TEST_F(CSSaveFileTest, ASaveInterruptedBeforeTheRenameLeavesThePreviousRecord) {
    const CSGameData previous = WithTimers(2);
    ASSERT_TRUE(file.Save(previous));
    // Makes the write stop once the temporary exists but before it takes the place of
    // settings.dat.
    engine::AtomicFile::SetCrashBeforeRenameForTesting(true);
    {
        engine::LogCapture log;
        // A record without timers, so it could not be mistaken for the previous one with two.
        EXPECT_FALSE(file.Save(WithTimers(0)));
        EXPECT_TRUE(log.contains("could not save the game record to " + file.path().string()));
    }
    // Switched off before the retry further down, which would otherwise fail in the same way.
    engine::AtomicFile::SetCrashBeforeRenameForTesting(false);

    const auto result = CSSaveFile(folder.path()).Load();
    ASSERT_EQ(result.status, CSSaveFile::LoadStatus::Loaded);
    EXPECT_EQ(Describe(result.data), Describe(previous));
    // The next save goes through over the leftover temporary.
    ASSERT_TRUE(file.Save(WithTimers(1)));
    EXPECT_EQ(Describe(file.Load().data), Describe(WithTimers(1)));
}

TEST_F(CSSaveFileTest, AFailedSaveIsLoggedAsAnErrorAndToldThePlayer) {
    // Neither folder exists and Save does not create them, so the write fails with the system's
    // own message, which ends up in the text for the player.
    CSSaveFile nowhere(folder.path() / "missing" / "folder");
    engine::LogCapture log;
    EXPECT_EQ(nowhere.problem(), "");
    EXPECT_FALSE(nowhere.Save(CSGameData()));
    EXPECT_TRUE(log.contains("could not save the game record to " + nowhere.path().string()));
    EXPECT_EQ(nowhere.problem(), "Progress is not being saved: the data folder cannot be written (No such file or directory).");
    // The same object is used again: a failed write does not block later ones, and the first that
    // succeeds clears the message.
    fs::create_directories(nowhere.path().parent_path());
    EXPECT_TRUE(nowhere.Save(CSGameData()));
    EXPECT_EQ(nowhere.problem(), "") << "saving works again";
}

// A record the system will not hand over (here: settings.dat is a folder, read fails with
// EISDIR; no permission or an input/output error go the same way) is not corruption: it stays
// as it is, nothing is saved over it and the player is told.
TEST_F(CSSaveFileTest, AFileTheSystemWillNotReadIsKeptAndNotSavedOver) {
    fs::create_directories(file.path());
    // Content that must survive, so the test can tell that the folder was neither removed nor
    // replaced.
    WriteBytes(file.path() / "inside", "record");
    engine::LogCapture log;
    const auto result = file.Load();
    EXPECT_EQ(result.status, CSSaveFile::LoadStatus::Unreadable);
    EXPECT_TRUE(result.data == CSGameData());
    // Refused because of the failed load. What could not be read may be a good record, and a new
    // one would overwrite the player's progress.
    EXPECT_FALSE(file.Save(WithTimers(1)));
    // No set-aside copy and no temporary either, so the refusal came without leaving anything
    // behind.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"settings.dat"});
    EXPECT_EQ(ReadBytes(file.path() / "inside"), "record");
    // Names the reading problem, not the writing one, even though a save was tried last.
    EXPECT_EQ(file.problem(), "Progress is not being saved: settings.dat cannot be read (Is a directory).");
}

// Loading never touches a temporary: it may be another process's save in progress (the
// process that locks the folder removes the leftovers of dead ones).
TEST_F(CSSaveFileTest, LoadingLeavesEveryTemporaryAlone) {
    // The round without a record has to come first, because the folder is not emptied in between.
    for (const bool withRecord : {false, true}) {
        SCOPED_TRACE(withRecord);
        if (withRecord) {
            ASSERT_TRUE(file.Save(WithTimers(1)));
        }
        // Written after the save, which may use and rename a temporary of its own.
        WriteBytes(folder.path() / "settings.dat.tmp", "half a record");
        const auto result = CSSaveFile(folder.path()).Load();
        EXPECT_EQ(result.status, withRecord ? CSSaveFile::LoadStatus::Loaded : CSSaveFile::LoadStatus::Missing);
        const std::vector<std::string> expected =
            withRecord ? std::vector<std::string>{"settings.dat", "settings.dat.tmp"} : std::vector<std::string>{"settings.dat.tmp"};
        EXPECT_EQ(folder.Entries(), expected);
    }
}

TEST_F(CSSaveFileTest, DeleteRemovesOnlyTheRecord) {
    ASSERT_TRUE(file.Save(CSGameData()));
    // Delete reports whether the record is gone, not whether it removed something.
    EXPECT_TRUE(file.Delete());
    EXPECT_TRUE(file.Delete());  // nothing left to delete is not a failure
    EXPECT_EQ(file.Load().status, CSSaveFile::LoadStatus::Missing);
}

}  // namespace
