#include "app/DataPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> AssetFolders(const app::DataPlaces& places) {
    std::vector<std::string> out;
    for (const auto& c : app::DataCandidates(places)) out.push_back(c.assets.string());
    return out;
}

TEST(DataPaths, CandidatesFollowTheInstallThenTheBuildThenXdg) {
    app::DataPlaces p;
    p.exeDir = "/opt/game/bin";
    p.buildExeDir = "/src/build/app";
    p.buildTree = {"/src/assets", "/src/build/assets/sounds"};
    p.home = "/home/ann";
    // Defaults: no XDG variables.
    EXPECT_EQ(AssetFolders(p), (std::vector<std::string>{"/opt/game/share/slots", "/home/ann/.local/share/slots",
                                                         "/usr/local/share/slots", "/usr/share/slots"}));
    EXPECT_EQ(app::DataCandidates(p)[0].sounds, "/opt/game/share/slots/sounds");

    // The build's own executable also reads the build tree; relative XDG entries are ignored.
    p.exeDir = "/src/build/app";
    p.xdgDataHome = "/data/home";
    p.xdgDataDirs = "/a:relative/dir::/b/";
    EXPECT_EQ(AssetFolders(p), (std::vector<std::string>{"/src/build/share/slots", "/src/assets", "/data/home/slots",
                                                         "/a/slots", "/b/slots"}));
    EXPECT_EQ(app::DataCandidates(p)[1].sounds, "/src/build/assets/sounds");

    // A relative XDG_DATA_HOME is invalid: the default stands in for it.
    p.xdgDataHome = "data";
    EXPECT_EQ(AssetFolders(p)[2], "/home/ann/.local/share/slots");
}

TEST(DataPaths, FindsTheFirstPlaceWithTheGameOrNamesEveryPlaceSearched) {
    test_support::TempFolder tmp;
    const fs::path root = tmp.path();
    auto makeData = [](const fs::path& dir) {
        fs::create_directories(dir / "machines");
        fs::create_directories(dir / "sounds");
    };
    makeData(root / "xdg-b/slots");
    fs::create_directories(root / "xdg-a/slots");  // a save folder, not the game's data
    fs::create_directories(root / "mine/sounds");

    app::DataPlaces p;
    p.exeDir = root / "prefix/bin";
    p.xdgDataHome = (root / "xdg-a").string();
    p.xdgDataDirs = (root / "xdg-b").string();

    // Nothing beside the executable: the data folder in XDG_DATA_DIRS, past the save folder.
    app::DataSearch s = app::FindDataPaths("", "", p);
    ASSERT_EQ(s.error, "");
    EXPECT_EQ(s.paths.assets, root / "xdg-b/slots");
    EXPECT_EQ(s.paths.sounds, root / "xdg-b/slots/sounds");

    // An install beside the executable comes first.
    makeData(root / "prefix/share/slots");
    s = app::FindDataPaths("", "", p);
    EXPECT_EQ(s.paths.assets, root / "prefix/share/slots");

    // Options override; what they leave open still comes from the search.
    s = app::FindDataPaths("", (root / "mine/sounds").string(), p);
    EXPECT_EQ(s.paths.assets, root / "prefix/share/slots");
    EXPECT_EQ(s.paths.sounds, root / "mine/sounds");
    s = app::FindDataPaths((root / "mine").string(), "", p);
    EXPECT_EQ(s.paths.assets, root / "mine");
    EXPECT_EQ(s.paths.sounds, root / "prefix/share/slots/sounds");

    // Nothing anywhere: the message names every place searched and the way out.
    fs::remove_all(root / "prefix");
    fs::remove_all(root / "xdg-b");
    s = app::FindDataPaths("", "", p);
    EXPECT_EQ(s.error, "cannot find the game's assets; looked in:\n  " + (root / "prefix/share/slots").string() + "\n  " +
                           (root / "xdg-a/slots").string() + "\n  " + (root / "xdg-b/slots").string() +
                           "\nReinstall the game, or name the folder with --assets DIR.\n");
    // Both given: no search at all.
    s = app::FindDataPaths((root / "mine").string(), (root / "mine/sounds").string(), p);
    EXPECT_EQ(s.error, "");
}

}  // namespace
