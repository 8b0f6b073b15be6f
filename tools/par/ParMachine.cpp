#include "tools/par/ParMachine.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

namespace par {
namespace {

constexpr auto kWild = static_cast<std::uint8_t>(CSSymbolType::SymbolWild);
constexpr auto kScatter = static_cast<std::uint8_t>(CSSymbolType::SymbolScatter);
constexpr auto kNone = static_cast<std::uint8_t>(CSSymbolType::SymbolNone);

// A line part-way through the evaluator's walk: its kind, the tiles matched, and whether the
// walk goes on.
struct LineState {
    std::uint8_t kind = kNone;
    std::uint8_t count = 0;
    bool open = true;
};

// One tile offered to the line, as the evaluator adds it.
LineState Step(LineState s, std::uint8_t tile) {
    if (!s.open) return s;
    if (tile == kScatter) {
        s.open = false;
        return s;
    }
    if (s.count == 0 || s.kind == kWild) s.kind = tile;
    if (s.kind != tile && tile != kWild) {
        s.open = false;
        return s;
    }
    ++s.count;
    return s;
}

// Vose's alias method over `p`, thresholds scaled to 2^32.
void BuildAlias(const std::vector<double>& p, std::vector<std::uint32_t>& threshold, std::vector<std::uint32_t>& alias) {
    const std::size_t n = p.size();
    std::vector<double> scaled(n);
    std::vector<std::uint32_t> small, large;
    for (std::size_t i = 0; i < n; ++i) {
        scaled[i] = p[i] * static_cast<double>(n);
        (scaled[i] < 1.0 ? small : large).push_back(static_cast<std::uint32_t>(i));
    }
    threshold.assign(n, 0);
    alias.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) alias[i] = static_cast<std::uint32_t>(i);
    while (!small.empty() && !large.empty()) {
        const std::uint32_t s = small.back();
        small.pop_back();
        const std::uint32_t l = large.back();
        threshold[s] = static_cast<std::uint32_t>(std::min(scaled[s] * 4294967296.0, 4294967295.0));
        alias[s] = l;
        scaled[l] -= 1.0 - scaled[s];
        if (scaled[l] < 1.0) {
            large.pop_back();
            small.push_back(l);
        }
    }
    // What is left stands for a full bucket (rounding leaves values a hair off 1).
    for (std::uint32_t i : large) threshold[i] = 0xFFFFFFFFu, alias[i] = i;
    for (std::uint32_t i : small) threshold[i] = 0xFFFFFFFFu, alias[i] = i;
}

Theme ThemeOf(const std::string& machine) {
    if (machine == "Zombieland") return Theme::Zombieland;
    if (machine == "LuckyFarm") return Theme::LuckyFarm;
    if (machine == "SevenSlots") return Theme::SevenSlots;
    throw std::runtime_error("machine \"" + machine + "\": no bonus rules known for it (Zombieland, LuckyFarm, SevenSlots)");
}

}  // namespace

LineResult WalkLine(const std::array<std::uint8_t, kColumns>& kinds) {
    LineState s;
    for (std::uint8_t k : kinds) s = Step(s, k);
    return {s.kind, s.count};
}

Machine Machine::Load(const std::string& machine, const std::filesystem::path& assetsDir) {
    const bool isFile = machine.ends_with(".json") || machine.find('/') != std::string::npos;
    if (!isFile) return FromData(CSMachineData::Load(CSMachineData::PathFor(assetsDir, machine)), assetsDir);
    // assets/machines/<name>/machine.json: the bonus data lives in the same assets folder.
    const std::filesystem::path file = std::filesystem::absolute(machine);
    return FromData(CSMachineData::Load(file), file.parent_path().parent_path().parent_path());
}

Machine Machine::FromData(CSMachineData data, const std::filesystem::path& assetsDir) {
    Machine m;
    m._data = std::move(data);
    m._theme = ThemeOf(m._data.machine);
    if (m._theme == Theme::Zombieland) m._graves = CSZLBGData::Load(CSZLBGData::PathFor(assetsDir));
    if (m._theme == Theme::LuckyFarm) m._mill = CSLFBGMillData::Load(CSLFBGMillData::PathFor(assetsDir));
    m.Build();
    return m;
}

float Machine::Pay(int kind, int count) const {
    if (kind == kNone || kind < 0 || kind >= kKinds) return 0.0f;
    const CSRule* rule = _rules[static_cast<std::size_t>(kind)];
    return rule != nullptr ? rule->Win(count) : 0.0f;
}

int Machine::Scatters(const Window& w) {
    int n = 0;
    for (int i = 0; i < kCells; ++i) n += w[static_cast<std::size_t>(i)] == kScatter;
    return n;
}

Window Machine::Expanded(const Window& w) {
    Window out = w;
    for (int c = 0; c < kColumns; ++c) {
        bool wild = false;
        for (int r = 0; r < kRows; ++r) wild |= w[static_cast<std::size_t>(CellIndex(c, r))] == kWild;
        if (wild) {
            for (int r = 0; r < kRows; ++r) out[static_cast<std::size_t>(CellIndex(c, r))] = kWild;
        }
    }
    return out;
}

void Machine::Build() {
    for (const CSSymbolData& d : _data.data) _rules[static_cast<std::size_t>(d.type)] = &d.rule;

    // The fast tables take one cell per column, left to right, as the loader insists.
    for (const CSLine& line : _data.lines) {
        if (line.count() != kColumns) throw std::runtime_error(_data.machine + ": line " + std::to_string(line.number) + " is not five cells long");
        std::array<std::uint8_t, kColumns> cells{};
        for (int k = 0; k < kColumns; ++k) {
            if (line[k].column != k) throw std::runtime_error(_data.machine + ": line " + std::to_string(line.number) + " is not one cell per reel");
            cells[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(CellIndex(k, line[k].row));
        }
        _lines.push_back(cells);
    }

    // One weighted draw per cell: an entry takes r once the remainder reaches 0, and a
    // SymbolNone entry hands its share to the entry after it.
    for (int c = 0; c < kColumns; ++c) {
        auto& odds = _cellOdds[static_cast<std::size_t>(c)];
        double total = 0.0;
        for (std::size_t i = 0; i < _data.percents.size(); ++i) {
            if (_data.symbolEnabled(static_cast<int>(i), c)) total += _data.percents[i].percent;
        }
        if (!(total > 0.0)) throw std::runtime_error(_data.machine + ": reel " + std::to_string(c) + " has no weight");
        double carry = 0.0;
        for (std::size_t i = 0; i < _data.percents.size(); ++i) {
            if (!_data.symbolEnabled(static_cast<int>(i), c)) continue;
            const CSSymbolPercent& e = _data.percents[i];
            if (e.type == CSSymbolType::SymbolNone) {
                carry += e.percent;
                continue;
            }
            odds[static_cast<std::size_t>(e.type)] += (e.percent + carry) / total;
            carry = 0.0;
        }
        odds[kNone] += carry / total;

        ColumnTable& t = _columns[static_cast<std::size_t>(c)];
        for (int a = 0; a < kKinds; ++a) {
            for (int b = 0; b < kKinds; ++b) {
                for (int d = 0; d < kKinds; ++d) {
                    const double p = odds[static_cast<std::size_t>(a)] * odds[static_cast<std::size_t>(b)] * odds[static_cast<std::size_t>(d)];
                    if (p <= 0.0) continue;
                    t.probability.push_back(p);
                    t.packed.push_back(static_cast<std::uint32_t>(a | b << 8 | d << 16));
                    const bool wild = a == kWild || b == kWild || d == kWild;
                    t.expanded.push_back(wild ? static_cast<std::uint32_t>(kWild | kWild << 8 | kWild << 16) : t.packed.back());
                    t.scatters.push_back(static_cast<std::uint8_t>((a == kScatter) + (b == kScatter) + (d == kScatter)));
                }
            }
        }
        BuildAlias(t.probability, t.threshold, t.alias);
    }

    // Line tables. After three tiles a line that has ended is known by its pay alone; one still
    // open by its kind and count.
    auto winIndex = [this](float v) {
        for (std::size_t i = 0; i < _winValues.size(); ++i) {
            if (_winValues[i] == v) return static_cast<std::uint8_t>(i);
        }
        _winValues.push_back(v);
        return static_cast<std::uint8_t>(_winValues.size() - 1);
    };
    auto payOf = [this](const LineState& s) { return Pay(s.kind, s.count); };
    std::map<std::pair<int, int>, std::uint8_t> ids;  // (kind, count) open, or (-1, pay index) ended
    std::vector<LineState> heads;
    _prefix.assign(kKinds * kKinds * kKinds, 0);
    for (int a = 0; a < kKinds; ++a) {
        for (int b = 0; b < kKinds; ++b) {
            for (int d = 0; d < kKinds; ++d) {
                LineState s = Step(Step(Step({}, static_cast<std::uint8_t>(a)), static_cast<std::uint8_t>(b)), static_cast<std::uint8_t>(d));
                const auto key = s.open ? std::make_pair(static_cast<int>(s.kind), static_cast<int>(s.count))
                                        : std::make_pair(-1, static_cast<int>(winIndex(payOf(s))));
                auto [it, added] = ids.try_emplace(key, static_cast<std::uint8_t>(heads.size()));
                if (added) heads.push_back(s);
                _prefix[static_cast<std::size_t>(a * kKinds * kKinds + b * kKinds + d)] = it->second;
            }
        }
    }
    _suffix.assign(heads.size() * kKinds * kKinds, 0);
    for (std::size_t h = 0; h < heads.size(); ++h) {
        for (int d = 0; d < kKinds; ++d) {
            for (int e = 0; e < kKinds; ++e) {
                const LineState s = Step(Step(heads[h], static_cast<std::uint8_t>(d)), static_cast<std::uint8_t>(e));
                _suffix[h * kKinds * kKinds + static_cast<std::size_t>(d * kKinds + e)] = winIndex(payOf(s));
            }
        }
    }
    if (_winValues.size() > 255 || heads.size() > 255) throw std::runtime_error(_data.machine + ": too many distinct pays for the line tables");
}

}  // namespace par
