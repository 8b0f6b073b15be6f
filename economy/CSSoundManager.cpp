/*
 * Keeps one audio source per entry of the sound list and drives effects and music in different
 * ways. Effects are played, stopped and paused at once by name through ClipForName. Music is only
 * chosen by PlayMusic or StopMusic; Update then moves each loop's level toward 1 or 0 and starts
 * or stops its source to match. Awake must claim the single instance and attach the sources before
 * a scene event or Start picks the music. The switches and volume live in CSGameSettings, not
 * here.
 */
#include "economy/CSSoundManager.h"

#include <algorithm>

#include "economy/CSGameSettings.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

void Sound::AddSource(engine::AudioSource* player) {
    if (!player) return;
    player->set_playOnAwake(false);
    player->set_clip(clip);
    player->set_volume(volume);
    player->set_loop(loop);
    source = player;
}

void Sound::Play() {
    if (source) source->Play();
}
void Sound::Stop() {
    if (source) source->Stop();
}
void Sound::Pause() {
    if (source) source->Pause();
}
void Sound::UnPause() {
    if (source) source->UnPause();
}

std::vector<Sound> CSSoundManager::DefaultSounds() {
    const struct {
        const char* name;
        bool loop;
    } table[] = {
        {"move", false},      {"reel_spin", true},   {"spin_start", false},    {"reel_stop", false},
        {"spin_stop", false}, {"Win_0", false},      {"Win_1", false},         {"slot_coins", false},
        {"levelup", false},   {"bicycle_wheel", true}, {"card_place", false},
        {"big_win", false},   {"mega_win", false},     {"epic_win", false},
        {"Win_2", false},     {"Win_3", false},        {"anticipation", false},
    };
    std::vector<Sound> list;
    for (const auto& entry : table) {
        Sound s;
        s.clip = entry.name;
        s.loop = entry.loop;
        list.push_back(std::move(s));
    }
    // The music sits under the effects.
    for (const char* name : {"music_lobby", "music_zombieland", "music_luckyfarm", "music_sevenslots"}) {
        Sound s;
        s.clip = name;
        s.loop = true;
        s.music = true;
        s.volume = 0.6f;
        list.push_back(std::move(s));
    }
    return list;
}

// An empty result means no change: the callers then leave the current music playing.
std::string CSSoundManager::MusicForScene(const std::string& sceneName) {
    if (sceneName == "GameLobby") return "music_lobby";
    if (sceneName == "Zombieland") return "music_zombieland";
    if (sceneName == "LuckyFarm") return "music_luckyfarm";
    if (sceneName == "SevenSlots") return "music_sevenslots";
    return {};
}

bool CSSoundManager::sound() const { return CSGameSettings::instance && CSGameSettings::instance->sound(); }
void CSSoundManager::set_sound(bool value) {
    if (CSGameSettings::instance) CSGameSettings::instance->set_sound(value);
}
bool CSSoundManager::music() const { return CSGameSettings::instance && CSGameSettings::instance->music(); }
void CSSoundManager::set_music(bool value) {
    if (CSGameSettings::instance) CSGameSettings::instance->set_music(value);
}
float CSSoundManager::volume() const {
    return CSGameSettings::instance ? CSGameSettings::instance->volume() : 0.0f;
}
void CSSoundManager::set_volume(float value) {
    if (CSGameSettings::instance) CSGameSettings::instance->set_volume(value);
}

void CSSoundManager::Awake() {
    // A second manager stops here, so it attaches no sources and does not listen for scenes.
    if (!instance.Claim(this)) return;
    Loaded();
    // Each screen brings its own music; the loading screens between them keep what plays.
    const engine::Ref<CSSoundManager> self(this);
    engine::SceneManager::sceneLoaded().Subscribe(this, [self](const std::string& scene) {
        if (!self) return;
        if (std::string name = MusicForScene(scene); !name.empty()) self->PlayMusic(name);
    });
}

void CSSoundManager::Start() {
    if (instance.get() != this) return;
    // Covers a scene that was active before the subscription; music already chosen is kept.
    if (std::string name = MusicForScene(engine::SceneManager::activeSceneName()); !name.empty() && _playingMusic.empty())
        PlayMusic(name);
}

void CSSoundManager::OnDestroy() { engine::SceneManager::sceneLoaded().Unsubscribe(this); }

void CSSoundManager::Loaded() {
    for (Sound& s : sounds) s.AddSource(gameObject()->AddComponent<engine::AudioSource>());
    // Levels share their index with sounds, and the loops start silent.
    _musicLevels.assign(sounds.size(), 0.0f);
}

void CSSoundManager::Update() {
    if (_musicLevels.size() != sounds.size()) _musicLevels.resize(sounds.size(), 0.0f);
    // The share of a full fade that falls in this frame: 0.06 s / 1.2 s = 0.05, so 20 such frames
    // go from silent to full.
    const float step = engine::Time::unscaledDeltaTime() / kMusicFade;
    const bool on = music();
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        Sound& s = sounds[i];
        if (!s.music || !s.source) continue;
        float& level = _musicLevels[i];
        // Only the chosen loop aims at 1, and only with the music switch on; the switch is read
        // each frame, so turning it off fades the loop out.
        const float target = on && s.name() == _playingMusic ? 1.0f : 0.0f;
        // The min and max stop the level at its target: from 0.98 a step of 0.05 ends at 1, not
        // 1.03.
        level = target > level ? std::min(target, level + step) : std::max(target, level - step);
        if (level > 0.0f && !s.source->isPlaying()) s.Play();
        // A loop that has faded out is stopped, so it goes through Play again when next chosen.
        if (level <= 0.0f && s.source->isPlaying()) s.Stop();
        // The entry's own volume caps the fade: 0.6 at level 0.5 plays at 0.3.
        s.source->set_volume(s.volume * level);
    }
}

float CSSoundManager::musicLevel(const std::string& name) const {
    for (std::size_t i = 0; i < sounds.size() && i < _musicLevels.size(); ++i)
        if (sounds[i].music && sounds[i].name() == name) return _musicLevels[i];
    return 0.0f;
}

void CSSoundManager::ClipForName(const std::string& name, const std::function<void(Sound&)>& callback) {
    for (Sound& s : sounds) {
        if (s.name() == name) {
            callback(s);
            return;
        }
    }
}

void CSSoundManager::Play(const std::string& effect) {
    // The switch is tested only on starting, so turning it off does not stop an effect that is
    // already playing.
    if (!sound()) return;
    ClipForName(effect, [](Sound& s) { s.Play(); });
}

void CSSoundManager::Stop(const std::string& effect) {
    ClipForName(effect, [](Sound& s) { s.Stop(); });
}

void CSSoundManager::Pause(const std::string& effect) {
    ClipForName(effect, [](Sound& s) { s.Pause(); });
}

void CSSoundManager::PlayMusic(const std::string& name) { _playingMusic = name; }

void CSSoundManager::StopMusic() { _playingMusic.clear(); }

void CSSoundManager::Tap() { Play("move"); }

// Works even with the sound switch off, since neither branch goes through Play.
void CSSoundManager::PauseAll(bool value) {
    if (value)
        Pause("reel_spin");
    else
        ClipForName("reel_spin", [](Sound& s) { s.UnPause(); });
}
