#include "platform/audio/Audio.h"

#include <algorithm>
#include <deque>
#include <mutex>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace engine {
namespace {

// Plays nothing; hands out voice ids so sources behave exactly as with a device.
class SilentBackend final : public AudioBackend {
public:
    std::string_view name() const override { return "silent"; }
    // Incremented before use, so the first id is 1 and 0 keeps its meaning of no voice.
    VoiceId Start(const AudioClip&, bool, float) override { return ++last_; }
    void Stop(VoiceId) override {}
    void Pause(VoiceId) override {}
    void Resume(VoiceId) override {}
    void SetVolume(VoiceId, float) override {}
    void SetMasterVolume(float) override {}

private:
    VoiceId last_ = 0;
};

struct AudioState {
    SilentBackend silent;
    std::unique_ptr<AudioBackend> device;
    float masterVolume = 1.0f;
};

AudioState& state() {
    // Never destroyed: sources torn down during static destruction may still call the backend.
    static auto* s = new AudioState;
    return *s;
}

struct PlayLogState {
    std::mutex mutex;
    std::deque<PlayedSound> entries;
    bool hooked = false;
};

PlayLogState& playLog() {
    static PlayLogState s;
    return s;
}

}  // namespace

void Audio::Open(bool useDevice) {
    auto& s = state();
    // An open device is kept, so a repeated call changes nothing; after a failed attempt a later
    // call tries again.
    if (s.device) return;
    if (!useDevice) return;
    std::string why;
    s.device = OpenMixerBackend(why);
    if (s.device) {
        // Hands over a volume chosen while no device was open.
        s.device->SetMasterVolume(s.masterVolume);
        Debug::Log("Audio: playing through " + std::string(s.device->name()));
    } else {
        Debug::Log("Audio: no sound device (" + why + "), sounds are silent");
    }
}

void Audio::Close() { state().device.reset(); }

// Fetch it anew for each use: Close destroys the device, and a reference kept from before would
// dangle.
AudioBackend& Audio::backend() {
    auto& s = state();
    if (s.device) return *s.device;
    return s.silent;
}

float AudioListener::volume() { return state().masterVolume; }

void AudioListener::set_volume(float value) {
    auto& s = state();
    // NaN is the one value unequal to itself, and clamp would let it through. So 1.5 becomes 1, -2
    // becomes 0 and NaN becomes 0.
    s.masterVolume = value == value ? std::clamp(value, 0.0f, 1.0f) : 0.0f;  // NaN mutes
    Audio::backend().SetMasterVolume(s.masterVolume);
}

void AudioPlayLog::Record(std::string name, float gameTime) {
    auto& s = playLog();
    std::lock_guard lock(s.mutex);
    // The first record subscribes the reset handler, once. That handler locks this same
    // non-recursive mutex, so it must not run while Record holds it.
    if (!s.hooked) {
        s.hooked = true;
        Engine::onReset().Subscribe(&s, [] { AudioPlayLog::Clear(); });
    }
    s.entries.push_back({std::move(name), gameTime});
    while (s.entries.size() > Capacity) s.entries.pop_front();
}

std::vector<PlayedSound> AudioPlayLog::Take() {
    auto& s = playLog();
    std::lock_guard lock(s.mutex);
    // Copied and cleared under one lock, so a sound recorded from another thread lands in this
    // result or the next, never in neither.
    std::vector<PlayedSound> out(s.entries.begin(), s.entries.end());
    s.entries.clear();
    return out;
}

std::vector<PlayedSound> AudioPlayLog::Peek() {
    auto& s = playLog();
    std::lock_guard lock(s.mutex);
    return {s.entries.begin(), s.entries.end()};
}

void AudioPlayLog::Clear() {
    auto& s = playLog();
    std::lock_guard lock(s.mutex);
    s.entries.clear();
}

}  // namespace engine
