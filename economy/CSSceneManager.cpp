/*
 * Runs one scene load at a time, spread over frames. A LoadScene call with a name or an index
 * records the target and the callback, and StartLoad begins releasing unused assets. From then on
 * Update drives Tick, which polls the release, starts the scene load once the release is done and
 * lets the scene activate once it is loaded. The stored callback doubles as the busy mark, so
 * EndLoad must clear it before another load is accepted.
 */
#include "economy/CSSceneManager.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

void CSSceneManager::Awake() { instance.Claim(this); }

void CSSceneManager::LoadScene(const std::string& sceneName, Callback callback) {
    if (!engine::SceneManager::IsRegistered(sceneName)) return;
    if (_callback) return;
    _sceneName = sceneName;
    _sceneIdx = -1;
    // An empty callback becomes a no-op, because a null _callback would read as idle: Tick would
    // do nothing and a second load could start.
    _callback = callback ? std::move(callback) : [](float, bool) {};
    StartLoad();
}

void CSSceneManager::LoadScene(int idx, Callback callback) {
    // An index no scene has would hold the loader busy for good, refusing every later load.
    if (idx < 0 || idx >= static_cast<int>(engine::SceneManager::RegisteredScenes().size())) {
        engine::Debug::LogWarning("LoadScene: no scene has the index " + std::to_string(idx));
        return;
    }
    if (_callback) return;
    _sceneName.clear();
    _sceneIdx = idx;
    _callback = callback ? std::move(callback) : [](float, bool) {};
    StartLoad();
}

void CSSceneManager::StartLoad() {
    _assetAsync = engine::SceneManager::UnloadUnusedAssets();
    _sceneAsync.reset();
    _elapsed = 0.0f;
    _sceneProgress = 0.0f;
    _assetProgress = 0.0f;
    _sceneComplete = false;
    _assetComplete = false;
    _enable = true;
}

void CSSceneManager::EndLoad() {
    _enable = false;
    _callback = nullptr;
    _sceneAsync.reset();
    _assetAsync.reset();
    _sceneName.clear();
    _sceneIdx = -1;
    _sceneComplete = false;
    _assetComplete = false;
}

void CSSceneManager::PurgeAssets() {
    if (!_assetAsync) return;
    // The release fills half of the bar: a raw progress of 0.45 gives 0.45 / 0.9 * 0.5 = 0.25.
    _assetProgress = Clamp01(_assetAsync->progress / 0.9f) * 0.5f;
    if (_assetAsync->isDone) _assetComplete = true;
    engine::Debug::Log("_assetAsync " + std::to_string(_assetAsync->progress));
}

void CSSceneManager::Next() {
    // Starts the scene load once: a running _sceneAsync blocks a second start, and dropping
    // _assetAsync makes PurgeAssets leave _assetProgress at its last value.
    if (!_assetComplete || _sceneAsync) return;
    _assetAsync.reset();
    if (!_sceneName.empty()) {
        _sceneAsync = engine::SceneManager::LoadSceneAsync(_sceneName);
    } else {
        const auto names = engine::SceneManager::RegisteredScenes();
        if (_sceneIdx >= 0 && _sceneIdx < static_cast<int>(names.size()))
            _sceneAsync = engine::SceneManager::LoadSceneAsync(names[static_cast<std::size_t>(_sceneIdx)]);
    }
    if (_sceneAsync) _sceneAsync->allowSceneActivation = false;
}

void CSSceneManager::LoadScene() {
    if (!_sceneAsync) return;
    _sceneProgress = Clamp01(_sceneAsync->progress / 0.9f) * 0.5f;
    if (_sceneAsync->progress >= 0.9f) {
        _sceneComplete = true;
        _sceneAsync->allowSceneActivation = true;
    }
}

bool CSSceneManager::IsComplete() {
    // Waits for _minsec too, so a quick load keeps reporting progress until that time has passed.
    const bool complete = _elapsed >= _minsec && _assetComplete && _sceneComplete;
    if (complete) engine::Debug::Log("completed");
    return complete;
}

void CSSceneManager::Tick() {
    if (!_callback) return;
    PurgeAssets();
    Next();
    LoadScene();
    _elapsed += engine::Time::deltaTime();
    if (IsComplete()) {
        EndLoad();
        return;
    }
    _callback(Clamp01(_sceneProgress + _assetProgress), false);
}

void CSSceneManager::Update() {
    if (_enable) Tick();
}
