// The browser's sounds (soundgen --compact, every effect as 4-bit IMA ADPCM at 44.1 kHz): SDL,
// which plays them there, must decode each effect to its whole length, the length of the
// desktop's 16-bit file and of the game's own reading of the header. A decoder drops a shorter
// last block, which would cut one-shots and put a gap into the looping effects.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/audio/AudioClip.h"

#if __has_include(<SDL.h>)
#include <SDL.h>

namespace {

TEST(CompactSounds, SdlDecodesEveryEffectToItsFullLength) {
    const std::filesystem::path desktop = std::filesystem::path(SLOTS_BINARY_DIR) / "assets/sounds";
    const std::filesystem::path compact = std::filesystem::path(SLOTS_BINARY_DIR) / "assets/sounds-compact";
    int effects = 0;
    for (const auto& entry : std::filesystem::directory_iterator(desktop)) {
        if (entry.path().extension() != ".wav") continue;
        const auto pcm = engine::ReadWavClip(entry.path(), "pcm");
        ASSERT_TRUE(pcm) << entry.path();
        if (pcm->bitsPerSample != 16) continue;  // the music is ADPCM in both sets
        ++effects;
        const auto file = compact / entry.path().filename();
        std::string error;
        const auto clip = engine::ReadWavClip(file, "compact", &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->bitsPerSample, 4) << file;
        EXPECT_EQ(clip->frequency, 44100) << file;
        EXPECT_EQ(clip->samples, pcm->samples) << file;

        SDL_AudioSpec spec{};
        Uint8* samples = nullptr;
        Uint32 bytes = 0;
        ASSERT_TRUE(SDL_LoadWAV(file.c_str(), &spec, &samples, &bytes)) << file << ": " << SDL_GetError();
        EXPECT_EQ(spec.format, AUDIO_S16SYS) << file;
        EXPECT_EQ(spec.channels, 1) << file;
        EXPECT_EQ(bytes / 2, pcm->samples) << file << ": SDL decodes a different length";
        SDL_FreeWAV(samples);
    }
    EXPECT_EQ(effects, 17);
}

}  // namespace
#endif
