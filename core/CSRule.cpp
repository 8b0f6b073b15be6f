/*
 * Looks up a win by match count: with three rewards, five matches read reward[2].
 */
#include "core/CSRule.h"

#include <algorithm>

float CSRule::Win(int matchCount) const {
    // Both checks keep the unsigned subtraction below from wrapping.
    if (matchCount <= 0 || reward.empty()) return 0.0f;
    const auto index = std::min(static_cast<std::size_t>(matchCount), reward.size()) - 1;
    return reward[index];
}
