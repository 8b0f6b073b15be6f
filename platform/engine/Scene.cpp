/*
 * Keeps the registered scene builders and the queues of requested loads and asset unloads.
 * Requests only join a queue; AdvanceLoads moves the progress of background loads, and
 * ApplyPendingLoad later completes the unloads and switches scenes in request order. All of it
 * works on one shared state object, which Clear puts back to its defaults.
 */
#include "platform/engine/Scene.h"

#include <algorithm>
#include <map>

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"

namespace engine {

namespace {

struct PendingLoad {
    std::string name;
    std::shared_ptr<AsyncOperation> op;  // null for a plain LoadScene
    float elapsed = 0.0f;
};

struct Scenes {
    std::map<std::string, SceneManager::Builder> builders;
    std::string active;
    std::vector<PendingLoad> loads;
    std::vector<std::shared_ptr<AsyncOperation>> unloads;
    std::function<void()> unloadHook;
    float backgroundSeconds = 0.25f;
    Event<const std::string&> loaded;
};

Scenes& S() {
    static Scenes s;
    return s;
}

void Activate(const std::string& name) {
    auto& s = S();
    auto it = s.builders.find(name);
    if (it == s.builders.end()) return;
    World& w = World::Get();
    // Destroys already requested are carried out first, then the old scene's roots go, so the
    // builder starts with only persistent objects left.
    w.ProcessDestroys();
    w.DestroyRoots(/*keepPersistent=*/true);
    s.active = name;
    {
        // The scope must close before `loaded` fires: listeners are promised a scene whose objects
        // have been woken.
        BuildScope scope;
        it->second();
    }
    s.loaded.Invoke(name);
}

bool Known(const std::string& name) {
    if (S().builders.count(name)) return true;
    Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been registered");
    return false;
}

}  // namespace

void SceneManager::Register(const std::string& name, Builder builder) { S().builders[name] = std::move(builder); }
bool SceneManager::IsRegistered(const std::string& name) { return S().builders.count(name) > 0; }

std::vector<std::string> SceneManager::RegisteredScenes() {
    std::vector<std::string> names;
    for (const auto& [name, builder] : S().builders) names.push_back(name);
    return names;
}

void SceneManager::LoadScene(const std::string& name) {
    if (!Known(name)) return;
    S().loads.push_back({name, nullptr, 0.0f});
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    if (!Known(name)) return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    S().loads.push_back({name, op, 0.0f});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadUnusedAssets() {
    auto op = std::make_shared<AsyncOperation>();
    S().unloads.push_back(op);
    return op;
}

const std::string& SceneManager::activeSceneName() { return S().active; }
void SceneManager::SetBackgroundLoadSeconds(float seconds) { S().backgroundSeconds = std::max(0.0f, seconds); }
Event<const std::string&>& SceneManager::sceneLoaded() { return S().loaded; }
void SceneManager::SetUnloadHook(std::function<void()> hook) { S().unloadHook = std::move(hook); }

void SceneManager::AdvanceLoads(float unscaledDelta) {
    auto& s = S();
    // Every queued background load advances, not just the front one. With 0.25 s configured and
    // 0.1 s elapsed the ratio is 0.4 and progress 0.36. A full ratio gives exactly 0.9f, the value
    // ApplyPendingLoad compares against.
    for (auto& load : s.loads) {
        if (!load.op) continue;
        load.elapsed += unscaledDelta;
        const float ratio = s.backgroundSeconds <= 0.0f ? 1.0f : std::min(1.0f, load.elapsed / s.backgroundSeconds);
        load.op->progress = 0.9f * ratio;
    }
}

void SceneManager::ApplyPendingLoad() {
    auto& s = S();
    // Taken out of the queue first, so an unload requested by the hook or a completion callback
    // waits for the next call. The hook runs once however many requests are waiting.
    auto unloads = std::move(s.unloads);
    s.unloads.clear();
    if (!unloads.empty() && s.unloadHook) s.unloadHook();
    for (auto& op : unloads) {
        op->progress = 1.0f;
        op->isDone = true;
        op->completed.Invoke();
    }
    // The first load in line that is ready wins; later requests wait their turn.
    while (!s.loads.empty()) {
        PendingLoad& front = s.loads.front();
        // A background load held back by allowSceneActivation also blocks the requests behind it.
        // A plain load has no operation and is ready at once.
        if (front.op && (front.op->progress < 0.9f || !front.op->allowSceneActivation)) return;
        // Moved out and erased before activation, because the builder or a listener may queue
        // another load and reallocate the vector under `front`.
        PendingLoad load = std::move(front);
        s.loads.erase(s.loads.begin());
        Activate(load.name);
        if (load.op) {
            load.op->progress = 1.0f;
            load.op->isDone = true;
            load.op->completed.Invoke();
        }
    }
}

void SceneManager::Clear() {
    auto& s = S();
    s.builders.clear();
    s.active.clear();
    // Dropped operations are not completed: a caller still holding one sees isDone stay false.
    s.loads.clear();
    s.unloads.clear();
    s.unloadHook = nullptr;
    s.backgroundSeconds = 0.25f;
    s.loaded.Clear();
}

}  // namespace engine
