#include "core/CSSymbolPercent.h"

#include <charconv>

std::string CSSymbolPercent::ToString() const {
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, percent);
    std::string out(buf, res.ptr);
    out += ", ";
    out += ::ToString(type);
    return out;
}
