#pragma once
#include <memory>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/engine/Object.h"

namespace engine {

// One player for one named sound, attached to a scene object. Its position runs on the
// engine's real time (so a time scale of 0 does not freeze it), whether or not a device
// makes the sound audible: `isPlaying` stays true for the clip's length, or until stopped
// when looping, with every backend alike.
class AudioSource : public Cloneable<AudioSource> {
public:
    AudioSource() = default;
    // A copy takes the settings, not the playback.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    // The sound's name ("reel_spin"); its file is "<name>.wav" in the sounds folder.
    // Changing it stops what is playing.
    const std::string& clip() const { return clipName_; }
    void set_clip(std::string name);
    // Takes effect at the next Play().
    bool loop() const { return loop_; }
    void set_loop(bool value) { loop_ = value; }
    // 0 to 1, applied at once.
    float volume() const { return volume_; }
    void set_volume(float value);
    // Starts the clip when the source becomes enabled (on by default, as on the engines the
    // game came from).
    bool playOnAwake() const { return playOnAwake_; }
    void set_playOnAwake(bool value) { playOnAwake_ = value; }

    // Starts the clip from the beginning (restarting it when already playing) and records
    // it in the play log. Nothing happens without a clip, or on a disabled source (logged).
    void Play();
    // Stops and rewinds.
    void Stop();
    // Holds the position; only a playing source pauses.
    void Pause();
    // Goes on from where Pause() held it.
    void UnPause();

    // Playing and not paused, and the clip not yet over.
    bool isPlaying() const;
    // Position within the clip in seconds (0 when stopped or finished).
    float time() const;
    // Length of the clip in seconds (0 without a readable clip).
    float clipLength() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    enum class State { Stopped, Playing, Paused };
    double Elapsed() const;
    bool Finished() const;
    void Release();

    std::string clipName_;
    bool loop_ = false;
    float volume_ = 1.0f;
    bool playOnAwake_ = true;

    std::shared_ptr<const AudioClip> clip_;
    State state_ = State::Stopped;
    bool playingLoop_ = false;  // loop_ as it was at Play()
    VoiceId voice_ = 0;
    double startedAt_ = 0.0;  // real time at which position 0 was (moves on across pauses)
    double pausedAt_ = 0.0;   // real time of the pause
};

}  // namespace engine
