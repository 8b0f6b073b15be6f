#pragma once
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

#include "core/CSBigWinData.h"

class CSReels;

namespace app {

// Builds the machine's big-win celebration on its canvas (hidden) and links it to the reels.
void BuildBigWin(engine::Object* canvas, const std::string& machine, const CSBigWinData& data, CSReels* reels,
                 engine::Color plateTint);

}  // namespace app
