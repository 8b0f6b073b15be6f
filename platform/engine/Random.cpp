/*
 * Turns raw 32-bit draws into floats and ints within a range. Calls go through source(), which
 * picks the installed override or else a Mersenne Twister built on first use.
 */
#include "platform/engine/Random.h"

namespace engine {
namespace {

class DefaultSource final : public RandomSource {
public:
    DefaultSource() : gen_(std::random_device{}()) {}
    void Seed(std::uint32_t seed) { gen_.seed(seed); }
    float Range(float min, float max) override { return Random::FloatFromBits(static_cast<std::uint32_t>(gen_()), min, max); }
    int Range(int min, int max) override { return Random::IntFromBits(static_cast<std::uint32_t>(gen_()), min, max); }

private:
    std::mt19937 gen_;
};

DefaultSource& defaultSource() {
    static DefaultSource s;
    return s;
}

RandomSource* g_override = nullptr;

}  // namespace

RandomSource& Random::source() { return g_override ? *g_override : defaultSource(); }

// Reaches the default generator even while an override is installed; the override is not seeded.
void Random::Seed(std::uint32_t seed) { defaultSource().Seed(seed); }

void Random::SetSource(RandomSource* s) { g_override = s; }

float Random::FloatFromBits(std::uint32_t bits, float min, float max) {
    // 24 bits give every representable step of a float in [0, 1]; divide by 2^24 - 1 so
    // that the top value is exactly 1 and the range is closed.
    constexpr std::uint32_t kMax = (1u << 24) - 1;
    const float unit = static_cast<float>(bits >> 8) / static_cast<float>(kMax);
    // Returned directly, because min + (max - min) can round to a value other than max.
    if (unit >= 1.0f) return max;
    return min + (max - min) * unit;
}

int Random::IntFromBits(std::uint32_t bits, int min, int max) {
    if (max <= min) return min;
    // Widened first, as max - min can overflow an int. Bits 0x80000000 over [0, 10) give (2^31 *
    // 10) >> 32 = 5.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>((bits * span) >> 32));
}

}  // namespace engine
