/*
 * Does nothing after a save and answers false to HeldElsewhere.
 */
#include "platform/storage/Persistence.h"

namespace engine {

void Persistence::Written() {}

bool Persistence::HeldElsewhere() { return false; }

}  // namespace engine
