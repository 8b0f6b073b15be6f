#pragma once
#include <string>

#include "core/CSSymbolType.h"

// One weight entry of a reel. Weights are relative to their own sum.
struct CSSymbolPercent {
    float percent = 0.0f;
    CSSymbolType type = CSSymbolType::SymbolNone;

    // The weight in shortest decimal form, ", ", the kind's name: "7, SymbolWild".
    std::string ToString() const;
};
