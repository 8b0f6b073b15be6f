#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The number culture behind the game's currency and fixed-point texts: currency symbol,
// separators, digit grouping and the currency patterns, numbered the way .NET numbers them.
//
// Positive patterns: 0 "$n", 1 "n$", 2 "$ n", 3 "n $".
// Negative patterns: 0 "($n)", 1 "-$n", 2 "$-n", 3 "$n-", 4 "(n$)", 5 "-n$", 6 "n-$", 7 "n$-",
// 8 "-n $", 9 "-$ n", 10 "n $-", 11 "$ n-", 12 "$ -n", 13 "n- $", 14 "($ n)", 15 "(n $)", 16 "$- n".
//
// Floats are formatted the way the .NET runtimes the game was made for do it: the exact value
// is first rounded to 7 significant digits, then to the shown decimals, halves away from zero
// both times (2.675f shows as 2.68 although the float is 2.67499995...). A result that rounds to
// zero loses its sign.
struct CSNumberCulture {
    std::string name;
    std::string currencySymbol;
    std::string currencyDecimalSeparator;
    std::string currencyGroupSeparator;
    // Sizes of the digit groups from the decimal point leftwards; the last size repeats, a last
    // size of 0 leaves the remaining digits ungrouped.
    std::vector<int32_t> currencyGroupSizes;
    int32_t currencyDecimalDigits = 2;
    int32_t currencyPositivePattern = 0;
    int32_t currencyNegativePattern = 0;
    std::string numberDecimalSeparator;
    std::string negativeSign;
    std::string positiveInfinitySymbol;
    std::string negativeInfinitySymbol;
    std::string nanSymbol;

    // Currency format "C<decimals>" (a negative count uses currencyDecimalDigits).
    std::string FormatCurrency(float value, int decimals = -1) const;
    // Custom format of the form "0.00": at least `minIntegerDigits` integer digits, exactly
    // `decimals` decimals, no grouping, a leading negative sign ("{0:0.00}" is (v, 2, 1) and "00"
    // is (v, 0, 2)).
    std::string FormatFixed(float value, int decimals, int minIntegerDigits = 1) const;

    // The built-in table: en-US (the default), en-GB, en-IN, de-DE, fr-FR, ru-RU.
    static const std::vector<CSNumberCulture>& All();
    static const CSNumberCulture& EnUS();
    // Looks a culture up by name ("de-DE"), ignoring case; nullptr when it is not in the table.
    static const CSNumberCulture* Find(std::string_view name);
    // Maps a POSIX locale name ("de_DE.UTF-8", "fr_FR@euro") onto the table; nullptr if unknown.
    static const CSNumberCulture* FindPosix(std::string_view locale);

    // The process-wide culture used by the game's formatting; en-US until changed.
    static const CSNumberCulture& Current();
    static void SetCurrent(const CSNumberCulture& culture);
    // Selects a culture of the table by name; returns false (and changes nothing) if unknown.
    static bool SetCurrent(std::string_view name);
};
