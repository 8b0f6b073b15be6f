#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SingleInstance.h"

// The background scene loader: first releases the assets nothing refers to, then loads the
// target scene in the background with its activation held until it is ready, and reports the
// combined progress (0 to 0.5 for the release, 0.5 to 1 for the scene) to the caller every frame.
// One per process; it survives scene changes.
class CSSceneManager : public engine::Component {
public:
    // Told the progress (0 to 1) and whether the load is complete; never called for completion.
    using Callback = std::function<void(float progress, bool completed)>;

    static inline engine::SingleInstance<CSSceneManager> instance;

    // Minimum seconds a load lasts before it counts as complete.
    float _minsec = 0.0f;

    // Starts a background load of a registered scene; ignored for an unknown name or while a
    // load runs.
    void LoadScene(const std::string& sceneName, Callback callback);
    // The same by index into the registered scenes (engine::SceneManager::RegisteredScenes());
    // an index no scene has is refused with a log line.
    void LoadScene(int idx, Callback callback);

    void StartLoad();
    void EndLoad();
    // The steps of one frame: the asset release, the start of the scene load, the scene load.
    void PurgeAssets();
    void Next();
    void LoadScene();
    bool IsComplete();
    void Tick();
    void Loaded() {}

    // A load is running.
    bool enable() const { return _enable; }
    const std::string& sceneName() const { return _sceneName; }

    void Awake() override;
    void Update() override;

private:
    Callback _callback;
    std::shared_ptr<engine::AsyncOperation> _sceneAsync;
    std::shared_ptr<engine::AsyncOperation> _assetAsync;
    float _elapsed = 0.0f;
    std::string _sceneName;
    int _sceneIdx = -1;
    float _sceneProgress = 0.0f;
    float _assetProgress = 0.0f;
    bool _sceneComplete = false;
    bool _assetComplete = false;
    bool _enable = false;
};
