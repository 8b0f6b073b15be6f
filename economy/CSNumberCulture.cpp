/*
 * Formats floats as text from their decimal digits instead of trusting printf's rounding. Both
 * formatters first reduce the value to 7 significant digits and then to the shown decimals, and
 * build the integer and fraction text from the result. FormatCurrency also groups the integer part
 * and lets a pattern place the symbol and sign, while FormatFixed puts the sign in front. The
 * cultures live in a constant table built on first use; the current culture is a separate copy, so
 * replacing it leaves the table alone.
 */
#include "economy/CSNumberCulture.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// A decimal number as digits: value = 0.d1 d2 d3 ... x 10^scale. No trailing zeros; no digits
// means zero.
struct DecimalDigits {
    bool negative = false;
    std::string digits;
    // Position of the decimal point counted from the first digit: 12.5 is "125" with scale 2, and
    // 0.05 is "5" with scale -1.
    int scale = 0;
};

// Adds one unit in the last place of `digits`; returns true when it carried out of the first
// digit (all nines), in which case `digits` becomes "1" and the caller raises the scale.
bool IncrementLast(std::string& digits) {
    // Nines turn to zero until a digit can take the carry: "199" becomes "200". An empty string
    // also becomes "1" and reports a carry, which RoundToDigits needs when it keeps no digits.
    for (auto i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    digits = "1";
    return true;
}

void StripTrailingZeros(DecimalDigits& n) {
    while (!n.digits.empty() && n.digits.back() == '0') n.digits.pop_back();
    // Zero has a single form, no digits with scale 0, so the formatters need no zero case of their
    // own.
    if (n.digits.empty()) {
        n.scale = 0;
        n.negative = false;  // a value that rounds to zero shows no sign
    }
}

// Keeps `count` leading digits, rounding the rest half away from zero.
void RoundToDigits(DecimalDigits& n, int count) {
    if (count >= static_cast<int>(n.digits.size())) return;
    // The first digit lies at least two places below the last kept one, so the value is under half
    // a unit and becomes zero: 0.0004 at 2 decimals has scale -3 and count -1.
    if (count < 0) {
        n.digits.clear();
    } else {
        // A count of 0 is valid and tests the first digit: 0.006 at 2 decimals ("6", scale -2)
        // rounds up to "1" with scale -1, which is 0.01.
        const bool up = n.digits[static_cast<std::size_t>(count)] >= '5';
        n.digits.resize(static_cast<std::size_t>(count));
        // A carry out of the first digit moves the point: 9.996 kept to 3 digits goes from "999"
        // with scale 1 to "1" with scale 2, which is 10.
        if (up && IncrementLast(n.digits)) ++n.scale;
    }
    StripTrailingZeros(n);
}

// The float's exact value rounded to 7 significant digits. A float's exact decimal expansion
// has at most ~110 significant digits, so 120 digits after the point print it exactly.
DecimalDigits SevenDigits(float value) {
    DecimalDigits n;
    n.negative = std::signbit(value);
    const double magnitude = std::fabs(static_cast<double>(value));
    // Negative zero also ends here and loses its sign.
    if (magnitude == 0.0) {
        n.negative = false;
        return n;
    }
    char buf[160];
    std::snprintf(buf, sizeof buf, "%.120e", magnitude);  // d.ddd...e+XX
    const char* e = buf;
    while (*e != 'e') ++e;
    // The copy takes the digit before the point and, from buf + 2, those after it. For 2.675f they
    // start 267499995, and rounding to 7 digits gives 2675000, stored as "2675".
    n.digits.push_back(buf[0]);
    n.digits.append(buf + 2, static_cast<std::size_t>(e - (buf + 2)));
    // The exponent belongs to d.ddd, while scale belongs to 0.ddd, hence the extra one.
    n.scale = std::atoi(e + 1) + 1;
    RoundToDigits(n, 7);
    return n;
}

// Digits with at most `decimals` decimals, rounded the way the runtime does it.
DecimalDigits Rounded(float value, int decimals) {
    DecimalDigits n = SevenDigits(value);
    // Scale counts the digits before the point, so adding the decimals gives the digits to keep:
    // "2675" with scale 1 and 2 decimals keeps 3 and becomes "268".
    if (!n.digits.empty()) RoundToDigits(n, n.scale + decimals);
    return n;
}

// Positions outside the stored digits read as zero: stripped zeros on the right, and on the left
// the zeros between the point and the first digit of a small value.
char DigitAt(const DecimalDigits& n, int index) {
    if (index < 0 || index >= static_cast<int>(n.digits.size())) return '0';
    return n.digits[static_cast<std::size_t>(index)];
}

std::string IntegerDigits(const DecimalDigits& n, int minDigits) {
    std::string out;
    // DigitAt supplies stripped zeros, so "12" with scale 5 gives "12000". With a scale of 0 or
    // less nothing is added here, and the padding below provides the "0" of "0.50".
    for (int i = 0; i < n.scale; ++i) out.push_back(DigitAt(n, i));
    if (static_cast<int>(out.size()) < minDigits) out.insert(0, static_cast<std::size_t>(minDigits) - out.size(), '0');
    return out;
}

std::string FractionDigits(const DecimalDigits& n, int decimals) {
    std::string out;
    // The index may start below zero: 0.05 ("5", scale -1) reads positions -1 and 0 and gives
    // "05".
    for (int i = 0; i < decimals; ++i) out.push_back(DigitAt(n, n.scale + i));
    return out;
}

// Cuts groups off the right end and joins them in reverse: "1234567" with sizes {3, 2} yields 567,
// 34, 12 and then "12,34,567".
std::string Grouped(const std::string& integer, const std::vector<int32_t>& sizes, const std::string& separator) {
    if (sizes.empty() || separator.empty()) return integer;
    std::vector<std::string> groups;  // rightmost first
    std::size_t end = integer.size();
    std::size_t sizeIndex = 0;
    while (end > 0) {
        const int32_t size = sizes[sizeIndex];
        // Testing for >= rather than > keeps a number that divides evenly, such as "123456", from
        // getting an empty group and a leading separator.
        if (size <= 0 || static_cast<std::size_t>(size) >= end) {
            groups.push_back(integer.substr(0, end));
            break;
        }
        groups.push_back(integer.substr(end - static_cast<std::size_t>(size), static_cast<std::size_t>(size)));
        end -= static_cast<std::size_t>(size);
        if (sizeIndex + 1 < sizes.size()) ++sizeIndex;
    }
    std::string out;
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
        if (!out.empty()) out += separator;
        out += *it;
    }
    return out;
}

constexpr const char* kPositivePatterns[] = {"$n", "n$", "$ n", "n $"};
constexpr const char* kNegativePatterns[] = {"($n)", "-$n", "$-n", "$n-", "(n$)", "-n$",
                                             "n-$", "n$-", "-n $", "-$ n", "n $-", "$ n-",
                                             "$ -n", "n- $", "($ n)", "(n $)", "$- n"};

// The number must come without a sign, since the pattern places it. Inserted text is not scanned
// again, so a symbol containing "n" or "-" stays whole.
std::string ApplyPattern(const char* pattern, const CSNumberCulture& c, const std::string& number) {
    std::string out;
    for (const char* p = pattern; *p != '\0'; ++p) {
        switch (*p) {
            case '$': out += c.currencySymbol; break;
            case 'n': out += number; break;
            case '-': out += c.negativeSign; break;
            default: out.push_back(*p); break;
        }
    }
    return out;
}

template <std::size_t N>
const char* PatternAt(const char* const (&table)[N], int32_t index) {
    // An index outside the table falls back to pattern 0 instead of reading past the end.
    return (index >= 0 && static_cast<std::size_t>(index) < N) ? table[index] : table[0];
}

CSNumberCulture Make(std::string name, std::string symbol, std::string decimalSep, std::string groupSep,
                     std::vector<int32_t> groups, int32_t digits, int32_t positive, int32_t negative) {
    CSNumberCulture c;
    c.name = std::move(name);
    c.currencySymbol = std::move(symbol);
    // Copied, not moved, because the number separator below still needs the same string.
    c.currencyDecimalSeparator = decimalSep;
    c.currencyGroupSeparator = std::move(groupSep);
    c.currencyGroupSizes = std::move(groups);
    c.currencyDecimalDigits = digits;
    c.currencyPositivePattern = positive;
    c.currencyNegativePattern = negative;
    c.numberDecimalSeparator = std::move(decimalSep);
    c.negativeSign = "-";
    c.positiveInfinitySymbol = "Infinity";
    c.negativeInfinitySymbol = "-Infinity";
    c.nanSymbol = "NaN";
    return c;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter: tolower is undefined for negative char values, which non-ASCII bytes
        // can be.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

CSNumberCulture& CurrentStorage() {
    static CSNumberCulture current = CSNumberCulture::EnUS();
    return current;
}

}  // namespace

std::string CSNumberCulture::FormatCurrency(float value, int decimals) const {
    if (std::isnan(value)) return nanSymbol;
    if (std::isinf(value)) return value > 0 ? positiveInfinitySymbol : negativeInfinitySymbol;
    if (decimals < 0) decimals = currencyDecimalDigits;
    const DecimalDigits n = Rounded(value, decimals);
    std::string number = Grouped(IntegerDigits(n, 1), currencyGroupSizes, currencyGroupSeparator);
    if (decimals > 0) number += currencyDecimalSeparator + FractionDigits(n, decimals);
    // The sign is taken after rounding: in en-US, -1234.5 becomes "($1,234.50)" but -0.004 at 2
    // decimals becomes "$0.00".
    return n.negative ? ApplyPattern(PatternAt(kNegativePatterns, currencyNegativePattern), *this, number)
                      : ApplyPattern(PatternAt(kPositivePatterns, currencyPositivePattern), *this, number);
}

std::string CSNumberCulture::FormatFixed(float value, int decimals, int minIntegerDigits) const {
    if (std::isnan(value)) return nanSymbol;
    if (std::isinf(value)) return value > 0 ? positiveInfinitySymbol : negativeInfinitySymbol;
    if (decimals < 0) decimals = 0;
    const DecimalDigits n = Rounded(value, decimals);
    std::string out = n.negative ? negativeSign : std::string();
    // Padding counts digits only and follows the sign, so -5 with two integer digits is "-05".
    out += IntegerDigits(n, minIntegerDigits);
    if (decimals > 0) out += numberDecimalSeparator + FractionDigits(n, decimals);
    return out;
}

const std::vector<CSNumberCulture>& CSNumberCulture::All() {
    // The en-US entry must stay first because EnUS() returns the front. The table is never
    // changed, so pointers from Find stay valid.
    static const std::vector<CSNumberCulture> table = {
        Make("en-US", "$", ".", ",", {3}, 2, 0, 0),
        Make("en-GB", "\u00A3", ".", ",", {3}, 2, 0, 1),
        Make("en-IN", "\u20B9", ".", ",", {3, 2}, 2, 2, 12),
        Make("de-DE", "\u20AC", ",", ".", {3}, 2, 3, 8),
        Make("fr-FR", "\u20AC", ",", "\u00A0", {3}, 2, 3, 8),
        Make("ru-RU", "\u20BD", ",", "\u00A0", {3}, 2, 3, 8),
    };
    return table;
}

const CSNumberCulture& CSNumberCulture::EnUS() { return All().front(); }

const CSNumberCulture* CSNumberCulture::Find(std::string_view cultureName) {
    for (const auto& c : All()) {
        if (EqualsIgnoreCase(c.name, cultureName)) return &c;
    }
    return nullptr;
}

const CSNumberCulture* CSNumberCulture::FindPosix(std::string_view locale) {
    // Without a "." or "@" the cut is npos and the whole name is kept. "de_DE.UTF-8" is cut to
    // "de_DE" and looked up as "de-DE".
    const auto cut = locale.find_first_of(".@");
    std::string cultureName(locale.substr(0, cut));
    for (char& ch : cultureName) {
        if (ch == '_') ch = '-';
    }
    return Find(cultureName);
}

const CSNumberCulture& CSNumberCulture::Current() { return CurrentStorage(); }

void CSNumberCulture::SetCurrent(const CSNumberCulture& culture) { CurrentStorage() = culture; }

bool CSNumberCulture::SetCurrent(std::string_view cultureName) {
    const CSNumberCulture* found = Find(cultureName);
    if (found == nullptr) return false;
    CurrentStorage() = *found;
    return true;
}
