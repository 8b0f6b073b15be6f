/*
 * Turns raw configuration text into a bool, int or float, giving an empty optional when the text
 * does not fit as a whole. Numbers go through one template that trims first and then picks a float
 * or an integer path. Nothing here substitutes a default or logs by itself: a caller that gets no
 * value supplies its own and may call the warning helper.
 */
#include "services/RemoteValueText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <type_traits>

#include "platform/engine/Log.h"
#include "platform/engine/Portable.h"

namespace remote_text {
namespace {

std::string Trim(const std::string& t) {
    const auto b = t.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    return t.substr(b, t.find_last_not_of(" \t\r\n") - b + 1);
}

template <typename T>
std::optional<T> ParseNumber(std::string t) {
    t = Trim(t);
    // std::from_chars accepts a minus sign but no plus, so "+7" has to become "7" first.
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    if constexpr (std::is_floating_point_v<T>) {
        const std::optional<float> v = engine::ParseFloatText(t);
        if (!v || !std::isfinite(*v)) return std::nullopt;
        return static_cast<T>(*v);
    } else {
        T v{};
        const char* end = t.data() + t.size();
        auto [p, ec] = std::from_chars(t.data(), end, v);
        // Leftover characters ("12abc", "3.5") and values beyond T's range are refused, not cut
        // short or clamped.
        if (ec != std::errc() || p != end || t.empty()) return std::nullopt;
        return v;
    }
}

}  // namespace

std::optional<bool> ParseBool(const std::string& text) {
    std::string v = Trim(text);
    std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (v == "true" || v == "1") return true;
    if (v == "false" || v == "0") return false;
    return std::nullopt;
}

std::optional<int> ParseInt(const std::string& text) { return ParseNumber<int>(text); }

std::optional<float> ParseFloat(const std::string& text) {
    // Every comma is replaced, so "1,5" gives 1.5 and "1,000" gives 1, not a thousand.
    std::string dotted = text;
    std::replace(dotted.begin(), dotted.end(), ',', '.');
    return ParseNumber<float>(dotted);
}

void WarnUnusable(const std::string& key, const std::string& text, const char* what) {
    engine::Debug::LogWarning("### [FirebaseRemote]: \"" + key + "\" = \"" + text + "\" is not " + what +
                              "; the default is used");
}

}  // namespace remote_text
