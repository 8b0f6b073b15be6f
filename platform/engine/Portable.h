#pragma once
// Small stand-ins for standard-library pieces that the browser build's library lacks
// (std::bit_cast, float to_chars/from_chars): one form that every build uses.
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// The bits of `from` read as a `To` of the same size.
template <typename To, typename From>
To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

// The shortest text that reads back as the same float, as std::to_chars(float) writes it:
// plain or "d.ddde+XX" notation, whichever is shorter (plain on a tie); "inf", "-inf", "nan".
std::string ShortestFloatText(float value);
// The same shortest digits, always in scientific notation ("1.5e-05", "3e+00").
std::string ShortestFloatScientific(float value);

// A decimal float as std::from_chars reads it (optional '-', digits, optional '.', optional
// exponent; no spaces, no '+', no hex), through the whole text; nothing when it is not one or
// lies outside float's range.
std::optional<float> ParseFloatText(std::string_view text);

}  // namespace engine
