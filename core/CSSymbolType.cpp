/*
 * Translates symbol kinds to names and back through one table, in which a name's position is the
 * enum value.
 */
#include "core/CSSymbolType.h"

#include <array>

namespace {

// Must keep the enum's order: a swapped or missing entry would mislabel kinds in both directions.
constexpr std::array<std::string_view, kCSSymbolTypeCount> kNames = {
    "SymbolNone", "SymbolWild", "SymbolScatter", "Symbol_3",  "Symbol_4",  "Symbol_5",  "Symbol_6",
    "Symbol_7",   "Symbol_8",   "Symbol_9",      "Symbol_10", "Symbol_11", "Symbol_12", "Symbol_13",
};

}  // namespace

std::string_view ToString(CSSymbolType type) {
    const auto index = static_cast<std::int32_t>(type);
    // Checked before indexing, since a cast integer can lie outside the table.
    if (index < 0 || index >= kCSSymbolTypeCount) return kNames[0];
    return kNames[static_cast<std::size_t>(index)];
}

std::optional<CSSymbolType> CSSymbolTypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<CSSymbolType>(i);
    }
    // Matching is exact, so "symbolwild" ends here.
    return std::nullopt;
}
