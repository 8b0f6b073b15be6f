/*
 * Turns floats into currency and plain number text under several cultures and compares the exact
 * strings, then checks how cultures are found and made current. The formatting tests work on table
 * cultures reached by name, or on a local copy whose group sizes are changed. The last test is the
 * one that touches shared state: it replaces the current culture and puts the former one back at
 * its end.
 */
#include "economy/CSNumberCulture.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

namespace {

// Throws on an unknown name, so a misspelt culture in a table shows up as a failure with its name
// instead of a null dereference.
const CSNumberCulture& Culture(const char* name) {
    const CSNumberCulture* c = CSNumberCulture::Find(name);
    if (c == nullptr) throw std::runtime_error(std::string("no culture ") + name);
    return *c;
}

// The runtime rounds a float to 7 significant digits before it rounds to the shown decimals.
TEST(CSNumberCultureCurrency, RoundsToSevenDigitsThenToTheDecimals) {
    const CSNumberCulture& us = CSNumberCulture::EnUS();
    const struct {
        float value;
        int decimals;
        const char* text;
    } cases[] = {
        {1234567.875f, 2, "$1,234,568.00"},  // exact float, but only 7 digits are kept
        {2.675f, 2, "$2.68"},                // 2.67499995... is 2.675000 at 7 digits
        {0.005f, 2, "$0.01"},
        {0.125f, 2, "$0.13"},                // exact half: away from zero
        {-0.125f, 2, "($0.13)"},
        {-0.004f, 2, "$0.00"},               // rounds to zero: no sign
        {-0.0f, 0, "$0"},
        {9999999.0f, 0, "$9,999,999"},
        {16777215.0f, 0, "$16,777,220"},     // 1.6777215e7 -> 1.677722e7
        {3.4028235e38f, 0, "$340,282,300,000,000,000,000,000,000,000,000,000,000"},
        {1.17549435e-38f, 2, "$0.00"},
        {1234.5f, -1, "$1,234.50"},          // default: the culture's two decimals
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " C" + std::to_string(c.decimals));
        EXPECT_EQ(us.FormatCurrency(c.value, c.decimals), c.text);
    }
    // Values that are not finite skip the symbol and the negative pattern: negative infinity gets
    // a minus sign, not the parentheses en-US puts around negative amounts.
    EXPECT_EQ(us.FormatCurrency(std::numeric_limits<float>::quiet_NaN(), 2), "NaN");
    EXPECT_EQ(us.FormatCurrency(-std::numeric_limits<float>::infinity(), 2), "-Infinity");
}

TEST(CSNumberCultureCurrency, UsesEachCulturesSymbolSeparatorsGroupsAndPatterns) {
    // The thousands separator in the fr-FR and ru-RU rows is a no-break space, while the space
    // before the currency sign is an ordinary one, so the two must not be swapped.
    const std::string nbsp = "\u00A0";
    const struct {
        const char* culture;
        float value;
        std::string text;
    } cases[] = {
        {"en-US", -1234.5f, "($1,234.50)"},
        {"en-GB", -1234.5f, "-\u00A31,234.50"},
        {"de-DE", 1234567.0f, "1.234.567,00 \u20AC"},
        {"de-DE", -0.5f, "-0,50 \u20AC"},
        {"fr-FR", -1234.5f, "-1" + nbsp + "234,50 \u20AC"},
        {"ru-RU", 1000000.0f, "1" + nbsp + "000" + nbsp + "000,00 \u20BD"},
        {"en-IN", 1234567.0f, "\u20B9 12,34,567.00"},  // groups of 3, then of 2
        {"en-IN", -123.0f, "\u20B9 -123.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.culture) + " " + std::to_string(c.value));
        EXPECT_EQ(Culture(c.culture).FormatCurrency(c.value, 2), c.text);
    }
}

TEST(CSNumberCultureCurrency, GroupSizesEndingInZeroStopGrouping) {
    CSNumberCulture c = CSNumberCulture::EnUS();
    // The last size holds for all remaining digits, and 0 means no more separators. 123456789 is
    // 123456800 at seven digits, so 800 is split off and 123456 stays whole.
    c.currencyGroupSizes = {3, 0};
    EXPECT_EQ(c.FormatCurrency(123456789.0f, 0), "$123456,800");
    c.currencyGroupSizes = {};
    EXPECT_EQ(c.FormatCurrency(123456789.0f, 0), "$123456800");
}

TEST(CSNumberCultureFixed, PadsIntegerDigitsAndKeepsAPlainSign) {
    const CSNumberCulture& us = CSNumberCulture::EnUS();
    EXPECT_EQ(us.FormatFixed(2500.0f, 2), "2500.00");
    EXPECT_EQ(us.FormatFixed(1234567.0f, 2), "1234567.00");
    EXPECT_EQ(us.FormatFixed(2.675f, 2), "2.68");
    EXPECT_EQ(us.FormatFixed(0.25f, 2), "0.25");
    // Halves go away from zero here too, so -0.5 gives -1, while -0.4 becomes zero and loses its
    // sign.
    EXPECT_EQ(us.FormatFixed(-0.5f, 0), "-1");
    EXPECT_EQ(us.FormatFixed(-0.4f, 0), "0");
    // The third argument is the least number of integer digits: 7 is padded to 07, and 123 is
    // already longer and stays as it is.
    EXPECT_EQ(us.FormatFixed(7.0f, 0, 2), "07");
    EXPECT_EQ(us.FormatFixed(123.0f, 0, 2), "123");
    EXPECT_EQ(Culture("de-DE").FormatFixed(2500.0f, 2), "2500,00");
}

TEST(CSNumberCultureTable, LooksUpAndSelectsCultures) {
    // A copy, not a reference, because the current culture is replaced several times below.
    const CSNumberCulture saved = CSNumberCulture::Current();
    EXPECT_EQ(CSNumberCulture::Current().name, "en-US");
    // Case does not matter in a lookup, and the culture found carries its table spelling.
    ASSERT_NE(CSNumberCulture::Find("DE-de"), nullptr);
    EXPECT_EQ(CSNumberCulture::Find("DE-de")->name, "de-DE");
    EXPECT_EQ(CSNumberCulture::Find("xx-XX"), nullptr);
    // The underscore counts as a hyphen, and whatever follows a dot or an at sign is dropped
    // before the lookup.
    ASSERT_NE(CSNumberCulture::FindPosix("fr_FR.UTF-8"), nullptr);
    EXPECT_EQ(CSNumberCulture::FindPosix("fr_FR.UTF-8")->name, "fr-FR");
    EXPECT_EQ(CSNumberCulture::FindPosix("ru_RU@latin")->name, "ru-RU");
    EXPECT_EQ(CSNumberCulture::FindPosix("C"), nullptr);

    EXPECT_TRUE(CSNumberCulture::SetCurrent("ru-RU"));
    EXPECT_EQ(CSNumberCulture::Current().name, "ru-RU");
    // An unknown name is refused and leaves the earlier choice in force.
    EXPECT_FALSE(CSNumberCulture::SetCurrent("tlh-KL"));
    EXPECT_EQ(CSNumberCulture::Current().name, "ru-RU");

    CSNumberCulture custom = CSNumberCulture::EnUS();
    custom.name = "custom";
    custom.currencySymbol = "C";
    // This overload accepts a culture that is in no table. Only the symbol differs from en-US, so
    // 5 becomes C5.
    CSNumberCulture::SetCurrent(custom);
    EXPECT_EQ(CSNumberCulture::Current().FormatCurrency(5.0f, 0), "C5");
    CSNumberCulture::SetCurrent(saved);
}

}  // namespace
