#include <string>

#include "platform/audio/Audio.h"

#if SLOTS_AUDIO_MIXER
#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <atomic>
#include <map>
#include <cmath>

#include "platform/engine/Log.h"

namespace engine {
namespace {

constexpr int kChannels = 32;

// Which voice each mixer channel plays (0: free). The mixer clears an entry from its own
// thread when a sound ends, so a stale voice id can never touch a reused channel.
std::array<std::atomic<VoiceId>, kChannels> g_owner{};

void ChannelFinished(int channel) {
    if (channel >= 0 && channel < kChannels) g_owner[static_cast<std::size_t>(channel)].store(0);
}

int ToMixVolume(float v) {
    if (!(v > 0.0f)) return 0;
    return v >= 1.0f ? MIX_MAX_VOLUME : static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

class MixerBackend final : public AudioBackend {
public:
    ~MixerBackend() override {
        Mix_HaltChannel(-1);
        Mix_ChannelFinished(nullptr);
        for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    std::string_view name() const override { return "SDL2_mixer"; }

    VoiceId Start(const AudioClip& clip, bool loop, float volume) override {
        Mix_Chunk* chunk = Load(clip);
        if (!chunk) return 0;
        // The channel is chosen here and its owner set before it starts, so even a sound that
        // ends at once leaves no stale owner behind.
        int channel = -1;
        for (int i = 0; i < kChannels && channel < 0; ++i)
            if (!Mix_Playing(i)) channel = i;
        if (channel < 0) return 0;  // every channel busy: this one is dropped, as a phone's mixer would
        const VoiceId id = ++last_;
        auto& owner = g_owner[static_cast<std::size_t>(channel)];
        owner.store(id);
        Mix_Volume(channel, ToMixVolume(volume));
        if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
            owner.store(0);
            return 0;
        }
        return id;
    }
    void Stop(VoiceId voice) override {
        if (int ch = ChannelOf(voice); ch >= 0) Mix_HaltChannel(ch);
    }
    void Pause(VoiceId voice) override {
        if (int ch = ChannelOf(voice); ch >= 0) Mix_Pause(ch);
    }
    void Resume(VoiceId voice) override {
        if (int ch = ChannelOf(voice); ch >= 0) Mix_Resume(ch);
    }
    void SetVolume(VoiceId voice, float volume) override {
        if (int ch = ChannelOf(voice); ch >= 0) Mix_Volume(ch, ToMixVolume(volume));
    }
    void SetMasterVolume(float volume) override { Mix_MasterVolume(ToMixVolume(volume)); }

private:
    static int ChannelOf(VoiceId voice) {
        if (voice == 0) return -1;
        for (int i = 0; i < kChannels; ++i)
            if (g_owner[static_cast<std::size_t>(i)].load() == voice) return i;
        return -1;
    }
    Mix_Chunk* Load(const AudioClip& clip) {
        const std::string key = clip.path.string();
        if (auto it = chunks_.find(key); it != chunks_.end()) return it->second;
        Mix_Chunk* chunk = Mix_LoadWAV(key.c_str());
        if (!chunk) Debug::LogWarning("Audio: cannot load " + key + ": " + Mix_GetError());
        chunks_.emplace(key, chunk);  // a failed load is not retried every play
        return chunk;
    }

    std::map<std::string, Mix_Chunk*> chunks_;
    VoiceId last_ = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> OpenMixerBackend(std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        why = Mix_GetError();
        // The audio subsystem stays up until SDL_Quit: shutting it down here waits for SDL's
        // device watcher to wake, a tenth of a second that a start with no sound device would
        // spend before its first frame.
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    for (auto& owner : g_owner) owner.store(0);
    Mix_ChannelFinished(ChannelFinished);
    return std::make_unique<MixerBackend>();
}

}  // namespace engine

#else

namespace engine {
std::unique_ptr<AudioBackend> OpenMixerBackend(std::string& why) {
    why = "built without SDL2_mixer";
    return nullptr;
}
}  // namespace engine

#endif
