#pragma once
#include <functional>
#include <memory>

#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"

namespace AdNetworks {

// A queue into which any thread puts work for the main loop; drained once per frame. Each
// entry is taken under the lock and run outside it, so an entry (or a worker) may enqueue
// more work at any time; entries added during a pass run in the same pass.
class OmnarisMainThreadDispatcher : public engine::Component {
public:
    void Enqueue(std::function<void()> action);
    void Enqueue(engine::Sequence sequence);
    static engine::Sequence ActionWrapper(std::function<void()> action);

    static bool Exists();
    // The registered dispatcher; throws std::logic_error when none exists.
    static OmnarisMainThreadDispatcher& Instance();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace AdNetworks
