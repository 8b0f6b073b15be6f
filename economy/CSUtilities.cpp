#include "economy/CSUtilities.h"

#include <cmath>

#include "economy/CSNumberCulture.h"

float CSUtilities::min = 999.0f;
int32_t CSUtilities::idx = 0;

const std::array<std::string, 23> CSUtilities::tokens = {
    "",  "K", "M", "B",  "T",  "q",  "Q",  "s", "S", "o", "n", "d",
    "U", "D", "Qt", "Qd", "Sd", "St", "O", "N", "v", "c", "inf",
};

std::string CSUtilities::FormatNumber(float value) {
    const CSNumberCulture& culture = CSNumberCulture::Current();
    if (value <= min) return culture.FormatCurrency(value, 0);

    // Single-precision division on purpose: the shown digits follow the float quotient.
    // The loop stops at the table's last entry so that infinity cannot keep it going forever.
    const int32_t last = static_cast<int32_t>(tokens.size()) - 1;
    idx = 0;
    while (value >= 1000.0f && idx < last) {
        value /= 1000.0f;
        ++idx;
    }
    const bool whole = std::fmod(value, 1.0f) == 0.0f;
    return culture.FormatCurrency(value, whole ? 0 : 2) + tokens[static_cast<std::size_t>(std::min(idx, last))];
}

std::string CSUtilities::TimeFormat(float timer, CSTimeProperty property) {
    const float t = timer > 0.0f ? timer : 0.0f;  // NaN counts as 0, like a max(timer, 0)
    const float hours = std::floor(t / 3600.0f);
    const float rest = std::fmod(t, 3600.0f);
    const float minutes = std::floor(rest / 60.0f);
    const float seconds = std::floor(std::fmod(rest, 60.0f));

    const CSNumberCulture& culture = CSNumberCulture::Current();
    std::string text;
    const auto append = [&](CSTimeProperty flag, float part) {
        if (!HasFlag(property, flag)) return;
        if (!text.empty()) text += ':';
        text += culture.FormatFixed(part, 0, 2);
    };
    append(CSTimeProperty::Hour, hours);
    append(CSTimeProperty::Minutes, minutes);
    append(CSTimeProperty::Seconds, seconds);
    return text;
}

float CSUtilities::CalculateDuration(engine::Vec2 start, engine::Vec2 end, float speed) {
    const float dx = end.x - start.x;
    const float dy = end.y - start.y;
    return std::sqrt(dx * dx + dy * dy) / speed;
}
