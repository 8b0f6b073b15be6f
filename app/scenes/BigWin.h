#pragma once
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

class CSReels;

namespace app {

// Builds the machine's big-win celebration on its canvas (hidden) from assets/big_wins.json
// and links it to the reels. A refused file stops the scene's build like a refused machine.json.
void BuildBigWin(engine::Object* canvas, const std::string& machine, CSReels* reels, engine::Color plateTint);

}  // namespace app
