// The portable number forms must write and read exactly what the standard library's
// to_chars/from_chars do, since saved texts and labels depend on it.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/Portable.h"

namespace {

// Joins hand-picked edge values, such as negative zero, the largest float and denormals, with a
// repeatable pseudo-random spread of bit patterns. Some literals round to the same float: 16777217
// becomes 16777216, since a float holds whole numbers exactly only up to 2^24.
std::vector<float> SampleFloats() {
    std::vector<float> v = {0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 0.5f, 12.5f, 33.333332f, 100.0f, 1e6f, 1e7f, 1.5e-5f,
                            123456.79f, 9999999.0f, 1e10f, 3.4028235e38f, 1.17549435e-38f, 1e-45f,
                            std::numeric_limits<float>::denorm_min(), 0.3f, 2.0f / 3.0f, 16777216.0f, 16777217.0f};
    // A spread over every exponent, with awkward mantissas.
    std::uint32_t bits = 0x3f800001u;
    for (int i = 0; i < 2000; ++i) {
        // Unsigned overflow wraps, so this is well defined and gives the same samples in every
        // run.
        bits = bits * 1664525u + 1013904223u;
        float f = engine::BitCast<float>(bits);
        // Patterns that decode to infinity or NaN are left out. The infinities have their own
        // checks in the writing test.
        if (std::isfinite(f)) v.push_back(f);
    }
    return v;
}

TEST(PortableNumbers, WriteTheSameShortestTextAsToChars) {
    for (const float f : SampleFloats()) {
        char buffer[64];
        // Without a precision, to_chars gives the shortest text that reads back to the same float.
        // It writes no terminator, so the string is built up to the returned pointer.
        const auto plain = std::to_chars(buffer, buffer + sizeof buffer, f);
        EXPECT_EQ(engine::ShortestFloatText(f), std::string(buffer, plain.ptr)) << "bits " << engine::BitCast<std::uint32_t>(f);
        const auto sci = std::to_chars(buffer, buffer + sizeof buffer, f, std::chars_format::scientific);
        EXPECT_EQ(engine::ShortestFloatScientific(f), std::string(buffer, sci.ptr)) << "bits " << engine::BitCast<std::uint32_t>(f);
    }
    EXPECT_EQ(engine::ShortestFloatText(std::numeric_limits<float>::infinity()), "inf");
    EXPECT_EQ(engine::ShortestFloatText(-std::numeric_limits<float>::infinity()), "-inf");
}

TEST(PortableNumbers, ReadWhatFromCharsReads) {
    const std::vector<std::string> texts = {"0", "-0", "1", "1.5", ".5", "5.", "-2.25", "1e3", "1E-3", "1e+2", "3.4028235e38",
                                            "1e39", "1e-50", "1e-40", "", "+1", " 1", "1 ", "0x10", "1e", "--1", "abc", "1.2.3",
                                            "-", ".", "12,5", "inf", "nan", "0.30000001"};
    for (const std::string& t : texts) {
        float expected = 0;
        const auto r = std::from_chars(t.data(), t.data() + t.size(), expected);
        // from_chars stops at the first character it cannot use: "1.2.3" yields 1.2 with ".3" left
        // over. Requiring the end pointer turns such partial reads into failures.
        const bool ok = r.ec == std::errc() && r.ptr == t.data() + t.size();
        const std::optional<float> got = engine::ParseFloatText(t);
        ASSERT_EQ(got.has_value(), ok) << '"' << t << '"';
        if (ok && !std::isnan(expected)) {
            // Comparing bits tells -0 from 0, which == would treat as equal.
            EXPECT_EQ(engine::BitCast<std::uint32_t>(*got), engine::BitCast<std::uint32_t>(expected)) << t;
        }
    }
}

}  // namespace
