#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SaveTestSupport.h"
#include "economy/CSGameSettings.h"
#include "economy/CSSaveFile.h"
#include "economy/CSSoundManager.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Object.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Prefs.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestFiles.h"

namespace econ_test {

using test_support::WriteSilentWav;

// A fresh process on a temp data folder: the saved record, the sound manager with the game's
// sound list (2-second clips in the folder's "sounds"), and the play log to check sounds.
class EconomyTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::DataFolder::SetOverride(folder.path());
        engine::Prefs::ReloadForTesting();
        const auto sounds = folder.path() / "sounds";
        std::filesystem::create_directories(sounds);
        for (const Sound& s : CSSoundManager::DefaultSounds()) WriteSilentWav(sounds / (s.name() + ".wav"), 2.0f);
        engine::AudioClips::SetFolder(sounds);
        settings = engine::Object::Create("Settings")->AddComponent<CSGameSettings>();
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::AudioClips::SetFolder({});
        engine::DataFolder::SetOverride({});
        engine::Prefs::ReloadForTesting();
    }

    CSSoundManager* CreateSoundManager(const char* name = "SoundManager") {
        engine::BuildScope scope;  // the sound list is in place before the manager wakes
        auto* manager = engine::Object::Create(name)->AddComponent<CSSoundManager>();
        manager->sounds = CSSoundManager::DefaultSounds();
        return manager;
    }

    // What is on disk, not what is in memory.
    CSGameData Saved() const { return CSSaveFile(folder.path()).Load().data; }

    static std::vector<std::string> PlayedNames() {
        std::vector<std::string> names;
        for (const auto& p : engine::AudioPlayLog::Peek()) names.push_back(p.name);
        return names;
    }

    save_test::TempFolder folder;
    CSGameSettings* settings = nullptr;
};

}  // namespace econ_test
