#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <type_traits>

#include "core/CSAnimationData.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"
#include "platform/engine/Tween.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

// Which parts of a countdown `CSUtilities::TimeFormat` shows.
enum class CSTimeProperty : int32_t {
    Hour = 1,
    Minutes = 2,
    Seconds = 4,
};

constexpr CSTimeProperty operator|(CSTimeProperty a, CSTimeProperty b) {
    return static_cast<CSTimeProperty>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr CSTimeProperty operator&(CSTimeProperty a, CSTimeProperty b) {
    return static_cast<CSTimeProperty>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr bool HasFlag(CSTimeProperty set, CSTimeProperty flag) { return (set & flag) == flag; }

// Shared helpers: the short coin-number format, the countdown format, label count-ups, sprite
// flip-books, travel times and random enumeration values.
class CSUtilities {
public:
    // The largest value shown without a suffix.
    static float min;
    // Divisions by 1000 done by the last FormatNumber call.
    static int32_t idx;
    // Suffix per number of divisions by 1000.
    static const std::array<std::string, 23> tokens;

    // The game's coin format, the only way a coin amount is written on screen (the coin
    // counter, the WIN box, bets, rewards, store packs, day tiles, "+N coins"). Short coin number
    // in the current culture's currency format: up to 999 as it is with no decimals, above that
    // divided by 1000 until below 1000, two decimals unless whole, and the suffix ("$2.50K", "$1M").
    static std::string FormatNumber(float value);

    // Countdown "HH:MM:SS" (hours not wrapped at 24), showing only the parts in `property`.
    static std::string TimeFormat(float timer,
                                  CSTimeProperty property = CSTimeProperty::Hour | CSTimeProperty::Minutes |
                                                            CSTimeProperty::Seconds);

    // Counts a label from `from` to `to` over `time` seconds (linear, on the label's object). Each
    // value is written as "<sprite=0> " (the inline coin) when `withCoin`, then FormatNumber(value)
    // when `format`, else the value rounded to a whole number. A count-up does not cancel one
    // already running on the same label: both keep writing until each ends.
    static engine::Tween LabelAction(engine::Text* label, float from, float to, float time, bool withCoin = false,
                                     bool format = true);
    // The same, counting from 0.
    static engine::Tween LabelAction(engine::Text* label, float to, float time, bool withCoin = false,
                                     bool format = true);

    // Plays the frames on `image` once over duration x multiplier seconds (backwards with
    // `reverse`), changing the sprite only when the shown frame changes. The authored delay is
    // not applied here.
    static engine::Tween AnimateWithFrames(engine::Image* image, const CSAnimationData& animationData,
                                           float multiplier = 1.0f, bool reverse = false);

    // Spawns the effect template at `from` with no rotation and moves it to `to` over 0.9 of the
    // effect's own duration; returns that duration (0 without a template or an origin). The
    // spawned effect removes itself when it ends.
    static float FlyParticle(const engine::Prefab& particle, engine::RectTransform* from, engine::RectTransform* to);

    // Seconds needed to travel from `start` to `end` at `speed` units per second.
    static float CalculateDuration(engine::Vec2 start, engine::Vec2 end, float speed);

    // One value of the enumeration T drawn uniformly, never its lowest value. T's header lists its
    // values with a function found by argument-dependent lookup:
    //     constexpr std::array<CSSymbolType, 13> CSEnumValues(CSSymbolType) { return {...}; }
    template <typename T>
    static T RandomSymbolValue();
};

template <typename T>
T CSUtilities::RandomSymbolValue() {
    static_assert(std::is_enum_v<T>, "RandomSymbolValue draws enumeration values");
    constexpr auto sorted = [] {
        auto values = CSEnumValues(T{});
        std::sort(values.begin(), values.end(), [](T a, T b) {
            return static_cast<std::underlying_type_t<T>>(a) < static_cast<std::underlying_type_t<T>>(b);
        });
        return values;
    }();
    static_assert(sorted.size() >= 2, "RandomSymbolValue needs a value besides the first one");
    return sorted[static_cast<std::size_t>(engine::Random::Range(1, static_cast<int>(sorted.size())))];
}
