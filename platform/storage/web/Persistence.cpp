#include "platform/storage/Persistence.h"

#include <emscripten.h>

// The page's loader (web/pre.js) mounts the browser's storage, holds the save's lock and
// does the copying; these ask it.
EM_JS(void, slots_persist_data, (), {
    if (Module.slotsPersist) Module.slotsPersist();
});
EM_JS(int, slots_save_held_elsewhere, (), {
    return Module.slotsSaveHeldElsewhere ? 1 : 0;
});

namespace engine {

void Persistence::Written() { slots_persist_data(); }

bool Persistence::HeldElsewhere() { return slots_save_held_elsewhere() != 0; }

}  // namespace engine
