#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace engine {

// Handle of one playing sound in a backend (0: none).
using VoiceId = std::uint64_t;

// What actually makes the noise. Timing never comes from here: sources keep their own
// position on the engine's real time, so every backend looks the same to game logic.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::string_view name() const = 0;
    // Starts a clip from its beginning; 0 when it cannot be played.
    virtual VoiceId Start(const AudioClip& clip, bool loop, float volume) = 0;
    // These ignore voices that have ended or never existed.
    virtual void Stop(VoiceId voice) = 0;
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual void SetMasterVolume(float volume) = 0;
};

// Picks and owns the backend. Until Open() (and after Close()) the silent backend serves,
// which is what tests, --headless and automation use.
class Audio {
public:
    // With `useDevice`, tries SDL2_mixer on the default output device; when that fails
    // (no device, no driver, built without the mixer) it logs why and stays silent. Never
    // throws, never fails the game.
    static void Open(bool useDevice);
    // Stops every voice and goes back to the silent backend.
    static void Close();
    static AudioBackend& backend();
    static std::string_view backendName() { return backend().name(); }
};

// The master volume over every source, 0 to 1 (values outside are clamped).
class AudioListener {
public:
    static float volume();
    static void set_volume(float value);
};

// Every sound that started playing: its name and the game time at the start. Kept for
// tools (the automation driver's `sounds`); holds the latest entries only, so a long
// session cannot grow it without bound. Cleared by Engine::Reset.
struct PlayedSound {
    std::string name;
    float time = 0.0f;
};

class AudioPlayLog {
public:
    static constexpr std::size_t Capacity = 4096;
    static void Record(std::string name, float gameTime);
    // The entries since the last Take(), oldest first; then forgets them.
    static std::vector<PlayedSound> Take();
    static std::vector<PlayedSound> Peek();
    static void Clear();
};

// The device backend, when this build has SDL2_mixer; null when it cannot open (`why` says
// why). Used by Audio::Open.
std::unique_ptr<AudioBackend> OpenMixerBackend(std::string& why);

}  // namespace engine
