/*
 * Draws symbol kinds for one reel from the entries its column allows. The constructor filters the
 * list and sums the weights; the member draws only read that result. CSReel uses the weighted draw
 * for landing kinds and the uniform one for tiles passing by.
 */
#include "core/CSReelRandom.h"

#include <array>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

CSReelRandom::CSReelRandom(const std::vector<CSSymbolPercent>& percents, const CS2DBoolArray& enabled,
                           int column) {
    for (std::size_t i = 0; i < percents.size(); ++i) {
        // The table's row is the place in the full list, not among the kept entries.
        if (enabled(static_cast<int>(i), column)) {
            _symbols.push_back(percents[i]);
            _totalChance += percents[i].percent;
        }
    }
}

CSSymbolType CSReelRandom::SmartRandomSymbol() const {
    float r = engine::Random::Range(0.0f, _totalChance);
    for (const CSSymbolPercent& entry : _symbols) {
        // With weights A 2, SymbolNone 3, B 5 and r = 4, the remainder goes 2, -1, -6: SymbolNone
        // is passed over and B comes out.
        r -= entry.percent;
        // Once the remainder is used up, a SymbolNone entry hands over to the next entry,
        // which the remainder (still at or below 0) then takes at once.
        if (r <= 0.0f && entry.type != CSSymbolType::SymbolNone) return entry.type;
    }
    return CSSymbolType::SymbolNone;
}

CSSymbolType CSReelRandom::RandomSymbol() const {
    if (_symbols.empty()) return CSSymbolType::SymbolNone;
    const int index = engine::Random::Range(0, static_cast<int>(_symbols.size()));
    return _symbols[static_cast<std::size_t>(index)].type;
}

CSSymbolType CSReelRandom::TrueRandom() {
    return static_cast<CSSymbolType>(engine::Random::Range(1, kCSSymbolTypeCount));
}

void CSReelRandom::Test(int count) const {
    std::array<int, kCSSymbolTypeCount> counts{};
    std::array<CSSymbolType, kCSSymbolTypeCount> order{};
    int kinds = 0;
    for (int i = 0; i < count; ++i) {
        const CSSymbolType type = SmartRandomSymbol();
        auto& n = counts[static_cast<std::size_t>(type)];
        // A count still at 0 marks a first appearance, so `order` holds each kind once and cannot
        // overrun.
        if (n++ == 0) order[static_cast<std::size_t>(kinds++)] = type;
    }
    for (int k = 0; k < kinds; ++k) {
        const CSSymbolType type = order[static_cast<std::size_t>(k)];
        engine::Debug::Log(std::string(ToString(type)) + ": " +
                           std::to_string(counts[static_cast<std::size_t>(type)]));
    }
}
