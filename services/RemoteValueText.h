#pragma once
// How a remote configuration text becomes a number, for every reader of remote values: the
// remote configuration controller and advertising read the same text the same way.
#include <optional>
#include <string>

namespace remote_text {

// "true" or "1", "false" or "0", in any letter case, with surrounding spaces allowed.
std::optional<bool> ParseBool(const std::string& text);
// A decimal integer; surrounding spaces and a sign are allowed.
std::optional<int> ParseInt(const std::string& text);
// A finite number with invariant rules (sign, decimal point, exponent, surrounding spaces);
// a "," counts as the decimal point.
std::optional<float> ParseFloat(const std::string& text);
// Warns that `key`'s text is not `what` and the reader's default is used instead.
void WarnUnusable(const std::string& key, const std::string& text, const char* what);

}  // namespace remote_text
