#pragma once
#include <string>

#include "core/CSAnimationData.h"
#include "core/CSRule.h"
#include "core/CSSymbolType.h"

// Presentation and pay data of one kind. Pictures and effects are named by asset path or
// template name; an empty particle means the kind has no win effect.
struct CSSymbolData {
    CSSymbolType type = CSSymbolType::SymbolNone;
    std::string particle;
    CSAnimationData animationData;
    std::string sprite;
    CSRule rule;
};
