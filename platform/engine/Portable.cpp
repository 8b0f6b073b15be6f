/*
 * Writes floats as their shortest round-trip text and reads them back. Both writers share one
 * digit search; the plain form is rebuilt from the scientific text and the shorter of the two is
 * returned. Parsing is left to strtof, with checks around it that insist on the whole text.
 */
#include "platform/engine/Portable.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

// The fewest significant digits (1..9) whose rounding reads back as `value`, in "%e" form.
std::string ShortestScientific(float value) {
    char buffer[48];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, static_cast<double>(value));
        // Nine significant digits identify any finite float, so the last pass leaves a usable
        // text; 0.1f stops at the first with "1e-01". NaN never equals itself, so the caller
        // filters it out.
        if (std::strtof(buffer, nullptr) == value) break;
    }
    return buffer;
}

}  // namespace

std::string ShortestFloatScientific(float value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    return ShortestScientific(value);
}

std::string ShortestFloatText(float value) {
    const std::string sci = ShortestFloatScientific(value);
    const std::size_t e = sci.find('e');
    if (e == std::string::npos) return sci;
    const int exponent = std::atoi(sci.c_str() + e + 1);
    const bool negative = sci[0] == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (sci[i] != '.') digits += sci[i];
    std::string plain = negative ? "-" : "";
    const int count = static_cast<int>(digits.size());
    if (exponent < 0) {
        // 0.01f is "1e-02": one zero, then the digit, gives "0.01", 4 characters against 5, so
        // plain wins.
        plain += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (exponent + 1 >= count) {
        // A whole number in plain notation is written exactly, as to_chars does (same length).
        char whole[64];
        std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(value));
        plain = whole;
    } else {
        // "1.25e+01" has digits "125" and exponent 1, so the point goes after two digits: "12.5".
        plain += digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." + digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    return plain.size() <= sci.size() ? plain : sci;
}

std::optional<float> ParseFloatText(std::string_view text) {
    if (text.empty() || text[0] == '+') return std::nullopt;
    // strtof also reads hex digits and skips leading spaces; from_chars does neither.
    for (const char c : text)
        if (c == 'x' || c == 'X' || c == 'p' || c == 'P' || c == ' ' || (c >= '\t' && c <= '\r')) return std::nullopt;
    const std::string copy(text);
    // strtof sets errno on a range error but does not clear it on success.
    errno = 0;
    char* end = nullptr;
    const float v = std::strtof(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || end == copy.c_str()) return std::nullopt;
    if (errno == ERANGE && (std::isinf(v) || v == 0.0f)) return std::nullopt;  // outside float's range
    return v;
}

}  // namespace engine
