/*
 * Tracks playback by the clock instead of asking the device. Play notes the real time of position
 * 0, and isPlaying and time derive the rest from that and the clip's length. A voice id of 0 means
 * no device sound: backend calls are skipped and the position still advances. Play, Stop and the
 * destructor all give the old voice back through Release, so a source holds at most one.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace engine {

AudioSource::AudioSource(const AudioSource& other)
    : Cloneable<AudioSource>(other),
      clipName_(other.clipName_),
      loop_(other.loop_),
      volume_(other.volume_),
      playOnAwake_(other.playOnAwake_) {}

AudioSource::~AudioSource() { Release(); }

void AudioSource::set_clip(std::string name) {
    if (name == clipName_) return;
    Stop();
    clipName_ = std::move(name);
    clip_.reset();
}

void AudioSource::set_volume(float value) {
    // NaN is unequal to itself and becomes 0; 1.7 is clamped to 1.
    volume_ = value == value ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    if (voice_) Audio::backend().SetVolume(voice_, volume_);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("Can not play a disabled audio source");
        return;
    }
    // Comes before the clip checks, so a Play that finds no clip still ends the earlier sound.
    Stop();
    if (clipName_.empty()) return;
    if (!clip_ || clip_->name != clipName_) clip_ = AudioClips::Find(clipName_);
    if (!clip_) return;
    voice_ = Audio::backend().Start(*clip_, loop_, volume_);
    state_ = State::Playing;
    playingLoop_ = loop_;
    startedAt_ = Time::unscaledTimeAsDouble();
    AudioPlayLog::Record(clipName_, Time::time());
}

void AudioSource::Stop() {
    Release();
    state_ = State::Stopped;
}

void AudioSource::Pause() {
    // Nothing resets state_ when a clip runs out, so Finished() has to be asked as well.
    if (state_ != State::Playing || Finished()) return;
    state_ = State::Paused;
    pausedAt_ = Time::unscaledTimeAsDouble();
    if (voice_) Audio::backend().Pause(voice_);
}

void AudioSource::UnPause() {
    if (state_ != State::Paused) return;
    state_ = State::Playing;
    // Started at 10, paused at 12, resumed at 20: startedAt_ becomes 18 and the position is still
    // 2.
    startedAt_ += Time::unscaledTimeAsDouble() - pausedAt_;
    if (voice_) Audio::backend().Resume(voice_);
}

bool AudioSource::isPlaying() const { return state_ == State::Playing && !Finished(); }

float AudioSource::time() const {
    if (state_ == State::Stopped || Finished()) return 0.0f;
    const double elapsed = Elapsed();
    const double length = clip_->length;
    // Finished() has ruled out a null clip and a zero length. A looping 2 s clip reads 1 after 5
    // s.
    return static_cast<float>(playingLoop_ ? std::fmod(elapsed, length) : elapsed);
}

float AudioSource::clipLength() const {
    const auto clip = clip_ && clip_->name == clipName_ ? clip_ : AudioClips::Find(clipName_);
    return clip ? clip->length : 0.0f;
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && !clipName_.empty()) Play();
}

// A source that is switched off or leaves the scene falls silent.
void AudioSource::OnDisable() { Stop(); }

double AudioSource::Elapsed() const {
    const double now = state_ == State::Paused ? pausedAt_ : Time::unscaledTimeAsDouble();
    return std::max(0.0, now - startedAt_);
}

bool AudioSource::Finished() const {
    if (state_ == State::Stopped || !clip_) return true;
    if (!(clip_->length > 0.0f)) return true;
    return !playingLoop_ && Elapsed() >= clip_->length;
}

void AudioSource::Release() {
    if (voice_) Audio::backend().Stop(voice_);
    voice_ = 0;
}

}  // namespace engine
