#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Event.h"

namespace engine {

// Progress of a background load. `progress` climbs to 0.9 while loading and stays there until
// `allowSceneActivation` is true; the switch then happens at the end of a frame and `isDone`
// turns true with progress 1.
class AsyncOperation {
public:
    float progress = 0.0f;
    bool isDone = false;
    bool allowSceneActivation = true;
    Event<> completed;
};

// Scenes are registered by name with a builder that creates their objects. Loading a scene
// destroys every object that is not persistent, then builds the new one; the new objects'
// Awake/OnEnable run once the whole scene exists, their Start on the next frame.
class SceneManager {
public:
    using Builder = std::function<void()>;

    static void Register(const std::string& name, Builder builder);
    static bool IsRegistered(const std::string& name);
    static std::vector<std::string> RegisteredScenes();

    // Switches at the end of the current frame. An unknown name logs an error and does nothing.
    static void LoadScene(const std::string& name);
    // Loads over several frames (see SetBackgroundLoadSeconds); null for an unknown name.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    // Releases assets no scene object refers to; done after one frame.
    static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();

    static const std::string& activeSceneName();
    // How long a background load takes before it can activate (real seconds).
    static void SetBackgroundLoadSeconds(float seconds);

    // Fired after a scene has been built and its objects woken, with the scene's name.
    static Event<const std::string&>& sceneLoaded();
    // Hook for whoever caches assets (the renderer): called by UnloadUnusedAssets.
    static void SetUnloadHook(std::function<void()> hook);

    // Engine frame hooks.
    static void AdvanceLoads(float unscaledDelta);
    static void ApplyPendingLoad();
    static void Clear();
};

}  // namespace engine
