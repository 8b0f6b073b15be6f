/*
 * Renders one reel weight as text for display or logs.
 */
#include "core/CSSymbolPercent.h"

#include "platform/engine/Portable.h"

std::string CSSymbolPercent::ToString() const {
    std::string out = engine::ShortestFloatText(percent);
    out += ", ";
    // The leading :: is required, because the member ToString hides the free function.
    out += ::ToString(type);
    return out;
}
