#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SingleInstance.h"

// One named sound effect of the game's sound list. `clip` names the sound ("reel_spin"); its
// file is found by the audio layer. The player is attached by the sound manager at start.
struct Sound {
    std::string clip;
    bool loop = false;
    // A background loop: the sound manager starts, fades and stops it itself (see PlayMusic).
    bool music = false;
    engine::Ref<engine::AudioSource> source;
    float volume = 1.0f;

    const std::string& name() const { return clip; }
    bool isPlaying() const { return source && source->isPlaying(); }

    // Takes `player` as this entry's source: it gets the clip, volume and loop flag and does
    // not start by itself.
    void AddSource(engine::AudioSource* player);

    void Play();
    void Stop();
    void Pause();
    void UnPause();
};

// Owns every sound effect as a named entry and plays, stops and pauses them by name, honouring
// the player's sound switch. One per process; it survives scene changes.
class CSSoundManager : public engine::Component {
public:
    static inline engine::SingleInstance<CSSoundManager> instance;

    // Seconds a cross-fade between two music loops takes (real time: a frozen game keeps its music).
    static constexpr float kMusicFade = 1.2f;

    std::vector<Sound> sounds;
    std::string _playingMusic;

    // The game's sound list: every name the game plays, with "reel_spin" and "bicycle_wheel"
    // looping, and the music loops of the lobby and each machine. Scene builders install it with
    // `manager->sounds = CSSoundManager::DefaultSounds();`.
    static std::vector<Sound> DefaultSounds();
    // The music loop of a scene ("music_lobby" for "GameLobby", "music_zombieland" ...), empty for
    // a scene without its own.
    static std::string MusicForScene(const std::string& sceneName);

    // The player's switches and volume in the saved record (writing saves the file). Without
    // a saved record the switches read as off, so nothing plays. Writing the volume leaves the
    // master listener volume alone.
    bool sound() const;
    void set_sound(bool value);
    bool music() const;
    void set_music(bool value);
    float volume() const;
    void set_volume(float value);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // Moves the music's fades on, on real time.
    void Update() override;

    // Attaches one audio player per entry of `sounds`, in order, to this object.
    void Loaded();
    // Calls `callback` with the first entry named `name`; does nothing when there is none.
    void ClipForName(const std::string& name, const std::function<void(Sound&)>& callback);

    // Plays the named entry while the sound switch is on.
    void Play(const std::string& effect);
    // Stop and pause work whatever the switches say.
    void Stop(const std::string& effect);
    void Pause(const std::string& effect);
    // Makes `name` the music of the screen: it fades in over kMusicFade while any other loop
    // fades out. The music follows the music switch alone (not the sound switch): with it off
    // the loop is remembered and starts when the switch comes on.
    void PlayMusic(const std::string& name);
    // Fades the music out.
    void StopMusic();
    // How loud a music loop plays now, 0 to 1 of its volume (the fade's level).
    float musicLevel(const std::string& name) const;
    // The tap sound of buttons and toggles.
    void Tap();
    // Holds the reel sound while true, resumes it when false; nothing else is touched.
    void PauseAll(bool value);

private:
    // The fade level of every music entry, by its index in `sounds`.
    std::vector<float> _musicLevels;
};
