#include "economy/CSSoundManager.h"

#include "economy/CSGameSettings.h"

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
    };
    std::vector<Sound> list;
    for (const auto& entry : table) {
        Sound s;
        s.clip = entry.name;
        s.loop = entry.loop;
        list.push_back(std::move(s));
    }
    return list;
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
    if (!instance.Claim(this)) return;
    Loaded();
}

void CSSoundManager::Loaded() {
    for (Sound& s : sounds) s.AddSource(gameObject()->AddComponent<engine::AudioSource>());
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
    if (!sound()) return;
    ClipForName(effect, [](Sound& s) { s.Play(); });
}

void CSSoundManager::Stop(const std::string& effect) {
    ClipForName(effect, [](Sound& s) { s.Stop(); });
}

void CSSoundManager::Pause(const std::string& effect) {
    ClipForName(effect, [](Sound& s) { s.Pause(); });
}

void CSSoundManager::PlayMusic(const std::string& name) {
    if (!music() || name == _playingMusic) return;
    _playingMusic = name;
    Play(name);
}

void CSSoundManager::StopMusic() {
    if (_playingMusic.empty()) return;
    Stop(_playingMusic);
    _playingMusic.clear();
}

void CSSoundManager::Tap() { Play("move"); }

void CSSoundManager::PauseAll(bool value) {
    if (value)
        Pause("reel_spin");
    else
        ClipForName("reel_spin", [](Sound& s) { s.UnPause(); });
}
