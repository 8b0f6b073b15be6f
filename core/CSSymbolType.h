#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// The kinds of symbol a tile can show. The values are fixed: they are stored in machine data
// and the member names appear in diagnostic lines.
enum class CSSymbolType : std::int32_t {
    SymbolNone = 0,
    SymbolWild = 1,
    SymbolScatter = 2,
    Symbol_3 = 3,
    Symbol_4 = 4,
    Symbol_5 = 5,
    Symbol_6 = 6,
    Symbol_7 = 7,
    Symbol_8 = 8,
    Symbol_9 = 9,
    Symbol_10 = 10,
    Symbol_11 = 11,
    Symbol_12 = 12,
    Symbol_13 = 13,
};

// Number of members, SymbolNone included; the values run 0 ... kCSSymbolTypeCount - 1.
inline constexpr int kCSSymbolTypeCount = 14;

// Member name ("SymbolWild"); "SymbolNone" for a value outside the enumeration.
std::string_view ToString(CSSymbolType type);

// The member with this name, or none.
std::optional<CSSymbolType> CSSymbolTypeFromName(std::string_view name);
