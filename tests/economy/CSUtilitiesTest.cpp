/*
 * Checks the helpers of CSUtilities against fixed results: money text, clock text, travel time and
 * the random pick from an enumeration. Money text depends on the process-wide culture, so those
 * tests hold a CultureGuard before they set the culture they need. FormatNumber also leaves its
 * division count in the shared CSUtilities::idx, which is read straight after the call it belongs
 * to. The random pick draws from the engine's random source, which one test replaces with a script
 * to make the results exact.
 */
#include "economy/CSUtilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "economy/CSNumberCulture.h"

namespace {

// Restores the process-wide culture after a test that changes it.
class CultureGuard {
public:
    CultureGuard() : saved_(CSNumberCulture::Current()) {}
    ~CultureGuard() { CSNumberCulture::SetCurrent(saved_); }

private:
    CSNumberCulture saved_;
};

// Reads rows of a value, a tab and the expected text, after skipping the header. A row without a
// tab gets an empty second field. A file that cannot be opened gives no rows, which the caller's
// row count catches.
std::vector<std::pair<std::string, std::string>> ReadTable(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::pair<std::string, std::string>> rows;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        // On a CRLF file the carriage return would otherwise stay in the expected text and the
        // comparison would fail.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const auto tab = line.find('\t');
        rows.emplace_back(line.substr(0, tab), tab == std::string::npos ? "" : line.substr(tab + 1));
    }
    return rows;
}

TEST(CSUtilitiesFormatNumber, MatchesEveryLineOfTheReferenceTable) {
    CultureGuard guard;
    CSNumberCulture::SetCurrent(CSNumberCulture::EnUS());
    const auto rows = ReadTable(std::string(SLOTS_SOURCE_DIR) + "/tests/data/format/FormatNumber.en-US.tsv");
    ASSERT_EQ(rows.size(), 43u);
    for (const auto& [value, expected] : rows) {
        SCOPED_TRACE(value);
        const float v = std::strtof(value.c_str(), nullptr);
        EXPECT_EQ(CSUtilities::FormatNumber(v), expected);
    }
}

TEST(CSUtilitiesFormatNumber, CountsDivisionsAndPicksTheSuffix) {
    CultureGuard guard;
    CSNumberCulture::SetCurrent(CSNumberCulture::EnUS());
    const struct {
        float value;
        // How often the value was divided by 1000: 1234567 becomes 1234.567 and then 1.234567, so
        // two divisions and the suffix M.
        int32_t idx;
        const char* text;
    } cases[] = {
        {1000.0f, 1, "$1K"},
        {1234567.0f, 2, "$1.23M"},
        {1e18f, 6, "$1Q"},
        {1e21f, 7, "$1.00s"},
        {1e33f, 11, "$1.00d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(CSUtilities::FormatNumber(c.value), c.text);
        EXPECT_EQ(CSUtilities::idx, c.idx);
    }
}

TEST(CSUtilitiesFormatNumber, NonFiniteValuesFinish) {
    CultureGuard guard;
    CSNumberCulture::SetCurrent(CSNumberCulture::EnUS());
    // Infinity never drops below 1000: the divisions stop at the table's last suffix.
    EXPECT_EQ(CSUtilities::FormatNumber(std::numeric_limits<float>::infinity()), "Infinityinf");
    EXPECT_EQ(CSUtilities::idx, 22);
    // Negative infinity is already below 1000, and NaN is not ordered against any number, so
    // neither gets a suffix.
    EXPECT_EQ(CSUtilities::FormatNumber(-std::numeric_limits<float>::infinity()), "-Infinity");
    EXPECT_EQ(CSUtilities::FormatNumber(std::numeric_limits<float>::quiet_NaN()), "NaN");
}

TEST(CSUtilitiesFormatNumber, FollowsTheCurrentCulture) {
    CultureGuard guard;
    // The fr-FR row expects U+00A0 between the thousands; an ordinary space looks the same but
    // would not match.
    const std::string nbsp = "\u00A0";
    // 999999 is divided once to 999.999, which rounds to 1000.00 at two decimals. The text
    // therefore shows a thousand K and does not move on to M. Negative amounts are not shortened:
    // -1500 keeps all its digits.
    const struct {
        const char* culture;
        float value;
        std::string text;
    } cases[] = {
        {"de-DE", 2500.0f, "2,50 \u20ACK"},
        {"de-DE", -1500.0f, "-1.500 \u20AC"},
        {"de-DE", 999999.0f, "1.000,00 \u20ACK"},
        {"fr-FR", 999999.0f, "1" + nbsp + "000,00 \u20ACK"},
        {"en-GB", -50.0f, "-\u00A350"},
        {"en-GB", 12345678.0f, "\u00A312.35M"},
        {"en-IN", -999.0f, "\u20B9 -999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.culture) + " " + std::to_string(c.value));
        // Stops at an unknown culture name, because the text could otherwise be formatted in the
        // culture of the row before.
        ASSERT_TRUE(CSNumberCulture::SetCurrent(c.culture));
        EXPECT_EQ(CSUtilities::FormatNumber(c.value), c.text);
    }
}

TEST(CSUtilitiesTimeFormat, ShowsTheChosenPartsWithTwoDigitsAtLeast) {
    using P = CSTimeProperty;
    // Parts combine with |. A part that is left out is dropped, not carried into the next one:
    // 3725 s is 1 h 2 min 5 s, so hours with seconds give "01:05" and minutes alone give "02", not
    // "62".
    const P all = P::Hour | P::Minutes | P::Seconds;
    const struct {
        float timer;
        P property;
        const char* text;
    } cases[] = {
        {3725.0f, all, "01:02:05"},
        {125.0f, P::Minutes | P::Seconds, "02:05"},
        {90000.0f, all, "25:00:00"},  // hours do not wrap at 24
        {360000.0f, all, "100:00:00"},
        {-5.0f, all, "00:00:00"},
        {std::numeric_limits<float>::quiet_NaN(), all, "00:00:00"},
        {59.9f, all, "00:00:59"},  // seconds are floored
        {3599.99f, all, "00:59:59"},
        {3725.0f, P::Hour | P::Seconds, "01:05"},
        {3725.0f, P::Seconds, "05"},
        {7325.0f, P::Hour, "02"},
        {3725.0f, P::Minutes, "02"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.timer) + " flags " + std::to_string(static_cast<int>(c.property)));
        EXPECT_EQ(CSUtilities::TimeFormat(c.timer, c.property), c.text);
    }
    EXPECT_EQ(CSUtilities::TimeFormat(3725.0f), "01:02:05");  // all parts by default
}

TEST(CSUtilitiesCalculateDuration, IsDistanceOverSpeed) {
    // The points differ by 3 and 4, so the distance is 5 and 5 / 2 = 2.5. The next line swaps the
    // points to show that direction does not matter.
    EXPECT_FLOAT_EQ(CSUtilities::CalculateDuration({1.0f, 2.0f}, {4.0f, 6.0f}, 2.0f), 2.5f);
    EXPECT_FLOAT_EQ(CSUtilities::CalculateDuration({4.0f, 6.0f}, {1.0f, 2.0f}, 10.0f), 0.5f);
    EXPECT_FLOAT_EQ(CSUtilities::CalculateDuration({3.0f, 3.0f}, {3.0f, 3.0f}, 5.0f), 0.0f);
}

}  // namespace

// An enumeration whose values are listed out of order, to check that the draw sorts them.
enum class TestKind { None = 0, Wild = 1, Scatter = 2, Bonus = 7 };
// The parameter is unnamed because only its type counts, to select this overload. The function
// stands in the enum's own namespace, where argument-dependent lookup from a template can find it.
constexpr std::array<TestKind, 4> CSEnumValues(TestKind) {
    return {TestKind::Scatter, TestKind::Bonus, TestKind::None, TestKind::Wild};
}

namespace {

// Answers integer draws from a script and records the ranges asked for.
class ScriptedRandom final : public engine::RandomSource {
public:
    explicit ScriptedRandom(std::vector<int> answers) : answers_(std::move(answers)) {}
    // Float draws are not scripted: they return the lower bound and are not recorded.
    float Range(float min, float) override { return min; }
    int Range(int min, int max) override {
        asked.emplace_back(min, max);
        // at() throws once the answers run out, so an unexpected extra draw fails the test.
        return answers_.at(next_++);
    }
    std::vector<std::pair<int, int>> asked;

private:
    std::vector<int> answers_;
    std::size_t next_ = 0;
};

TEST(CSUtilitiesRandomSymbolValue, DrawsFromTheSecondValueInNumericOrderOnwards) {
    ScriptedRandom script({1, 2, 3});
    // Declared after the script, so it is destroyed first and does not outlive the source it uses.
    engine::ScopedRandomSource use(script);
    // Answers are positions in the sorted list None, Wild, Scatter, Bonus. Position 3 is therefore
    // Bonus, although its value is 7.
    EXPECT_EQ(CSUtilities::RandomSymbolValue<TestKind>(), TestKind::Wild);
    EXPECT_EQ(CSUtilities::RandomSymbolValue<TestKind>(), TestKind::Scatter);
    EXPECT_EQ(CSUtilities::RandomSymbolValue<TestKind>(), TestKind::Bonus);
    ASSERT_EQ(script.asked.size(), 3u);
    // Starting at 1 skips None. The upper bound 4 is the number of values and has to be exclusive,
    // since the last position is 3.
    EXPECT_EQ(script.asked[0], std::make_pair(1, 4));
}

TEST(CSUtilitiesRandomSymbolValue, NeverReturnsTheFirstValueAndReachesTheOthers) {
    std::set<TestKind> seen;
    // With three equally likely values, 500 draws make it practically impossible to miss one by
    // chance.
    for (int i = 0; i < 500; ++i) seen.insert(CSUtilities::RandomSymbolValue<TestKind>());
    EXPECT_EQ(seen, (std::set<TestKind>{TestKind::Wild, TestKind::Scatter, TestKind::Bonus}));
}

}  // namespace
