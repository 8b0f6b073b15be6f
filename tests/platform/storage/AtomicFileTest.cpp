#include "platform/storage/AtomicFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "slots-atomic-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        AtomicFile::SetCrashBeforeRenameForTesting(false);
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(AtomicFileTest, WriteReplacesTheWholeContent) {
    const fs::path file = dir_ / "settings.dat";
    const std::string binary("\x00\x01\xff payload \x00 end", 17);
    ASSERT_TRUE(AtomicFile::Write(file, std::string(5000, 'x')));
    ASSERT_TRUE(AtomicFile::Write(file, binary));  // shorter: nothing of the old one may stay
    EXPECT_EQ(AtomicFile::Read(file), binary);
    EXPECT_EQ(fs::file_size(file), binary.size());
    EXPECT_FALSE(fs::exists(AtomicFile::TempPathFor(file)));

    ASSERT_TRUE(AtomicFile::Write(file, ""));
    EXPECT_EQ(AtomicFile::Read(file), std::string());
    // Named per process: two processes never share a temporary.
    EXPECT_EQ(AtomicFile::TempPathFor(file), dir_ / ("settings.dat." + std::to_string(::getpid()) + ".tmp"));
}

TEST_F(AtomicFileTest, CrashBetweenWriteAndRenameKeepsTheOldContent) {
    const fs::path file = dir_ / "prefs.json";
    const fs::path temp = AtomicFile::TempPathFor(file);
    ASSERT_TRUE(AtomicFile::Write(file, "old content"));

    AtomicFile::SetCrashBeforeRenameForTesting(true);
    EXPECT_FALSE(AtomicFile::Write(file, "new content"));
    EXPECT_EQ(AtomicFile::Read(file), "old content");
    EXPECT_EQ(AtomicFile::Read(temp), "new content");  // the crash left the synced temporary

    // After a restart the next write goes through and takes the leftover with it.
    AtomicFile::SetCrashBeforeRenameForTesting(false);
    EXPECT_TRUE(AtomicFile::Write(file, "newer"));
    EXPECT_EQ(AtomicFile::Read(file), "newer");
    EXPECT_FALSE(fs::exists(temp));
}

TEST_F(AtomicFileTest, FailedWritesAreLoggedAndLeaveNoTemporary) {
    LogCapture log;
    const fs::path missingFolder = dir_ / "missing" / "file.bin";
    EXPECT_FALSE(AtomicFile::Write(missingFolder, "data"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(missingFolder.string()), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("No such file or directory"), std::string::npos) << log.lines()[0];
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    log.take();

    // A folder where the file should be: the temporary is written, the rename is refused.
    const fs::path folder = dir_ / "taken";
    fs::create_directory(folder);
    std::ofstream(folder / "inside") << "keep";
    EXPECT_FALSE(AtomicFile::Write(folder, "data"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(folder.string()), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("Is a directory"), std::string::npos) << log.lines()[0];
    EXPECT_FALSE(fs::exists(AtomicFile::TempPathFor(folder)));
    EXPECT_EQ(AtomicFile::Read(folder / "inside"), "keep");
}

TEST_F(AtomicFileTest, ReadAnswersNothingForMissingOrUnreadableFiles) {
    LogCapture log;
    EXPECT_EQ(AtomicFile::Read(dir_ / "absent"), std::nullopt);
    EXPECT_TRUE(log.lines().empty());  // a missing file is normal, not an error

    EXPECT_EQ(AtomicFile::Read(dir_), std::nullopt);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(dir_.string()), std::string::npos);
}

// Only regular files are read, each kind under a size cap: a FIFO (which would block the open
// for ever), a device (which never ends), a folder or an oversized file answers nothing at once.
TEST_F(AtomicFileTest, ReadTakesOnlyRegularFilesUnderTheirCap) {
    const fs::path fifo = dir_ / "prefs.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const fs::path zero = dir_ / "settings.dat";
    fs::create_symlink("/dev/zero", zero);
    const fs::path big = dir_ / "lobby.json";
    ASSERT_TRUE(AtomicFile::Write(big, std::string(2000, ' ')));
    const struct {
        fs::path path;
        std::size_t cap;
        int error;
        const char* problem;
    } cases[] = {
        {fifo, AtomicFile::DefaultMaxBytes, AtomicFile::NotARegularFile, "is not a regular file"},
        {zero, AtomicFile::DefaultMaxBytes, AtomicFile::NotARegularFile, "is not a regular file"},
        {dir_, AtomicFile::DefaultMaxBytes, EISDIR, "is a folder, not a file"},
        {big, 1000, EFBIG, "is larger than 1000 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        LogCapture log;
        int error = 0;
        EXPECT_EQ(AtomicFile::Read(c.path, &error, c.cap), std::nullopt);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(AtomicFile::Problem(error, c.cap), c.problem);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(c.problem), std::string::npos) << log.lines()[0];
    }
    EXPECT_EQ(AtomicFile::Read(big, nullptr, 2000)->size(), 2000u);
}

}  // namespace
}  // namespace engine
