#pragma once
// Engine-internal: the tree of live objects and the lifecycle bookkeeping behind Object.
#include <memory>
#include <vector>

#include "platform/engine/Object.h"

namespace engine {

struct World {
    static World& Get();

    std::vector<std::unique_ptr<Object>> roots;
    std::vector<Component*> updateList;            // every attached component; null = removed
    std::vector<Ref<Component>> pendingStart;
    std::vector<Ref<Object>> pendingDestroyObjects;
    std::vector<Ref<Component>> pendingDestroyComponents;
    std::vector<Ref<Component>> batchQueue;
    int batchDepth = 0;
    bool compactNeeded = false;

    // Lifecycle steps of one frame.
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void ProcessDestroys();

    // Destroys every object now (scene unload with `keepPersistent`, or a full reset).
    void DestroyRoots(bool keepPersistent);
    void DestroyNow(Object* object);

    // Activation bookkeeping.
    void Propagate(Object* object, bool parentActive);
    void Activate(Component* c);
    void Deactivate(Component* c);
    void FlushBatch();

    void Register(Component* c);
    void Unregister(Component* c);
    void Compact();

    std::unique_ptr<Object> Detach(Object* object);

    static void AttachTo(Object* o, std::unique_ptr<Component> c) { o->Attach(std::move(c)); }
    static void MarkPersistent(Object* o) { o->persistent_ = true; }
};

}  // namespace engine
