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
#include "tests/support/EngineFixture.h"

namespace econ_test {

// A short silent 16-bit mono PCM WAV file.
inline void WriteWav(const std::filesystem::path& path, float seconds) {
    const std::uint32_t rate = 8000;
    const std::uint32_t frames = static_cast<std::uint32_t>(seconds * static_cast<float>(rate));
    const std::uint32_t dataBytes = frames * 2;
    std::string b;
    auto u32 = [&b](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&b](std::uint16_t v) {
        b.push_back(static_cast<char>(v & 0xFF));
        b.push_back(static_cast<char>(v >> 8));
    };
    b += "RIFF";
    u32(36 + dataBytes);
    b += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    b += "data";
    u32(dataBytes);
    b.append(dataBytes, '\0');
    save_test::WriteBytes(path, b);
}

// A fresh process on a temp data folder: the saved record, the sound manager with the game's
// sound list (2-second clips in the folder's "sounds"), and the play log to check sounds.
class EconomyTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::DataFolder::SetOverride(folder.path());
        const auto sounds = folder.path() / "sounds";
        std::filesystem::create_directories(sounds);
        for (const Sound& s : CSSoundManager::DefaultSounds()) WriteWav(sounds / (s.name() + ".wav"), 2.0f);
        engine::AudioClips::SetFolder(sounds);
        settings = engine::Object::Create("Settings")->AddComponent<CSGameSettings>();
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::AudioClips::SetFolder({});
        engine::DataFolder::SetOverride({});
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
