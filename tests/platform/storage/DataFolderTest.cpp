/*
 * Exercises the process-wide data folder: how its default path follows the environment, how an
 * override replaces it, which file names it accepts and how one process claims it with a lock. The
 * fixture gives each test a fresh temporary directory and clears the static override before and
 * after, so tests in one process do not disturb each other. ScopedEnv points the environment
 * variables into that directory, and OtherHolder plays a competing process by opening the lock
 * file a second time.
 */
#include "platform/storage/DataFolder.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Sets (or with nullptr unsets) an environment variable until the end of the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied because the pointer from getenv may become invalid once setenv
        // runs. An unset variable leaves saved_ empty, which is distinct from one set to "".
        if (const char* old = std::getenv(name)) saved_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (saved_)
            ::setenv(name_, saved_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> saved_;
};

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "slots-folder-XXXXXX").string();
        // mkdtemp replaces the trailing X's inside tmpl itself, so dir_ can be taken from it only
        // afterwards.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        DataFolder::SetOverride({});
    }
    void TearDown() override {
        // The lock and the override are dropped first, so the static state no longer refers to the
        // folder when it is deleted.
        DataFolder::Unlock();
        DataFolder::SetOverride({});
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(DataFolderTest, DefaultFollowsXdgDataHomeThenHome) {
    const ScopedEnv home("HOME", (dir_ / "home").c_str());
    {
        const ScopedEnv xdg("XDG_DATA_HOME", (dir_ / "xdg").c_str());
        EXPECT_EQ(DataFolder::DefaultPath(), dir_ / "xdg" / "slots");
        EXPECT_FALSE(fs::exists(dir_ / "xdg"));  // only asking does not create it
        EXPECT_EQ(DataFolder::Path(), dir_ / "xdg" / "slots");
        EXPECT_TRUE(fs::is_directory(dir_ / "xdg" / "slots"));
    }
    const fs::path fallback = dir_ / "home" / ".local" / "share" / "slots";
    // An empty or relative value counts as unset, so all three lead to the HOME path. The cast
    // gives the list a single element type; a bare nullptr beside string literals would not
    // deduce.
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/path"}) {
        const ScopedEnv env("XDG_DATA_HOME", xdg);
        EXPECT_EQ(DataFolder::DefaultPath(), fallback) << (xdg ? xdg : "(unset)");
    }
    EXPECT_FALSE(fs::exists(fallback));
    const ScopedEnv unset("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(DataFolder::File("prefs.json"), fallback / "prefs.json");
    EXPECT_TRUE(fs::is_directory(fallback));
}

TEST_F(DataFolderTest, OverrideIsCreatedOnFirstUseAndCanBeCleared) {
    const ScopedEnv xdg("XDG_DATA_HOME", (dir_ / "xdg").c_str());
    const fs::path custom = dir_ / "a" / "b";
    DataFolder::SetOverride(custom);
    EXPECT_FALSE(fs::exists(custom));
    EXPECT_EQ(DataFolder::Path(), custom);
    EXPECT_TRUE(fs::is_directory(custom));
    EXPECT_EQ(DataFolder::File("settings.dat"), custom / "settings.dat");

    // A relative folder is pinned to the directory current when it is given.
    const fs::path cwd = fs::current_path();
    fs::current_path(dir_);
    // Read back rather than built from dir_, because the system may report the directory with
    // symbolic links resolved.
    const fs::path expected = fs::current_path() / "relative-data";
    DataFolder::SetOverride("relative-data");
    // The old directory is restored before Path() is asked, so the check below passes only if
    // SetOverride itself resolved the relative path.
    fs::current_path(cwd);
    EXPECT_EQ(DataFolder::Path(), expected);
    EXPECT_TRUE(fs::is_directory(expected));

    DataFolder::SetOverride({});
    EXPECT_EQ(DataFolder::Path(), dir_ / "xdg" / "slots");
}

TEST_F(DataFolderTest, FileRejectsAnythingButAPlainName) {
    DataFolder::SetOverride(dir_);
    // The explicit length 3 keeps the embedded NUL; without it the string would end after "a".
    const std::string withNul("a\0b", 3);
    // "a..b" is refused although it would stay inside the folder, while the single leading dot of
    // ".hidden" passes below.
    const std::string bad[] = {"", ".", "..", "../prefs.json", "a..b", "sub/file", "/etc/passwd",
                               "dir\\file", withNul};
    for (const auto& name : bad) EXPECT_THROW(DataFolder::File(name), std::invalid_argument) << name;
    for (const char* name : {"prefs.json", "settings.dat", ".hidden", "analytics.jsonl"})
        EXPECT_EQ(DataFolder::File(name), dir_ / name);
}

// Another process's lock, as the system sees it: a separate open of the lock file.
class OtherHolder {
public:
    explicit OtherHolder(const fs::path& folder) {
        // An flock belongs to the open file description, not to the process, so this second open
        // conflicts with DataFolder's lock just as another process would. O_CREAT is needed
        // because Lock() may not have made the file yet.
        fd_ = ::open((folder / DataFolder::LockFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
    }
    ~OtherHolder() { Release(); }
    void Release() {
        // Closing the only descriptor drops the flock. The -1 turns the destructor's later call
        // into a no-op after an explicit Release.
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

TEST_F(DataFolderTest, OneProcessHoldsTheFolderAndOnlyItRemovesLeftoverTemporaries) {
    DataFolder::SetOverride(dir_);
    // A save in progress in the other process, and one a killed process left behind.
    for (const char* name : {"settings.dat.4242.tmp", "prefs.json.tmp"}) std::ofstream(dir_ / name) << "half";
    std::ofstream(dir_ / "settings.dat") << "record";

    OtherHolder other(dir_);
    // While another holder exists, a temporary may be its save in progress, so a Busy answer must
    // leave both files in place.
    EXPECT_EQ(DataFolder::Lock(), DataFolder::LockStatus::Busy);
    EXPECT_TRUE(fs::exists(dir_ / "settings.dat.4242.tmp")) << "removed under the holder's feet";
    EXPECT_TRUE(fs::exists(dir_ / "prefs.json.tmp"));

    // The holder ends (a kill included): the system drops its lock, the next one takes it.
    other.Release();
    EXPECT_EQ(DataFolder::Lock(), DataFolder::LockStatus::Locked);
    EXPECT_EQ(DataFolder::Lock(), DataFolder::LockStatus::Locked) << "asking again while holding it";
    EXPECT_FALSE(fs::exists(dir_ / "settings.dat.4242.tmp"));
    EXPECT_FALSE(fs::exists(dir_ / "prefs.json.tmp"));
    EXPECT_TRUE(fs::exists(dir_ / "settings.dat"));
    // The probe is a new open, so its non-blocking flock is refused while Lock() still holds its
    // own descriptor, also after the repeated call above.
    const int probe = ::open((dir_ / DataFolder::LockFileName).c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0) << "the lock is not held";
    ::close(probe);
}

}  // namespace
}  // namespace engine
