#include "tools/par/ParMachine.h"

#include <algorithm>
#include <bit>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <map>
#include <stdexcept>
#include <utility>

namespace par {

MillTurn TurnMill(const CSLFBGMillData& mill, int stop, int arrows) {
    const int slots = static_cast<int>(mill.rewards.size());
    MillTurn t;
    t.arrows = arrows;
    int n = std::min(std::max(arrows, 0), mill.arrows - 1) + 1;
    for (int i = 0; i < n; ++i) {
        int j = stop + 3 * i;
        if (j > slots - 1) j -= slots;
        const CSLFBGRewardTypes type = mill.rewards[static_cast<std::size_t>(j)];
        if (type == CSLFBGRewardTypes::MillArrow_1) n = std::min(n + 1, mill.arrows);
        const CSLFBGRewardEffect e = EffectOf(type);
        t.won.coins += e.coins;
        t.won.freeSpins += e.freeSpins;
        t.won.multiplier += e.multiplier;
        t.won.millSpins += e.millSpins;
        t.won.millArrows += e.millArrows;
        t.won.expandWild = t.won.expandWild || e.expandWild;
        t.arrows = std::min(t.arrows + e.millArrows, 3);
    }
    return t;
}
namespace {

constexpr auto kWild = static_cast<std::uint8_t>(CSSymbolType::SymbolWild);
constexpr auto kScatter = static_cast<std::uint8_t>(CSSymbolType::SymbolScatter);
constexpr auto kNone = static_cast<std::uint8_t>(CSSymbolType::SymbolNone);

using LineState = par::LineState;
LineState Step(LineState s, std::uint8_t tile) { return StepLine(s, tile); }

// Vose's alias method over `p`: bucket i keeps outcome i below its threshold (scaled to 2^32)
// and hands the rest of its 1/n to its alias.
void BuildAlias(const std::vector<double>& p, std::vector<std::uint32_t>& threshold, std::vector<std::uint32_t>& alias) {
    const std::size_t n = p.size();
    std::vector<double> scaled(n);
    std::vector<std::uint32_t> small, large;
    for (std::size_t i = 0; i < n; ++i) {
        scaled[i] = p[i] * static_cast<double>(n);
        (scaled[i] < 1.0 ? small : large).push_back(static_cast<std::uint32_t>(i));
    }
    threshold.assign(n, 0xFFFFFFFFu);  // what is left at the end stands for a full bucket
    alias.resize(n);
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
    const int data = _ruleOf[static_cast<std::size_t>(kind)];
    return data >= 0 ? _data.data[static_cast<std::size_t>(data)].rule.Win(count) : 0.0f;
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
    _ruleOf.fill(-1);
    for (std::size_t i = 0; i < _data.data.size(); ++i) _ruleOf[static_cast<std::size_t>(_data.data[i].type)] = static_cast<int>(i);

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
        std::vector<std::uint32_t> grown;
        for (int a = 0; a < kKinds; ++a) {
            for (int b = 0; b < kKinds; ++b) {
                for (int d = 0; d < kKinds; ++d) {
                    const double p = odds[static_cast<std::size_t>(a)] * odds[static_cast<std::size_t>(b)] * odds[static_cast<std::size_t>(d)];
                    if (p <= 0.0) continue;
                    const auto scatters = static_cast<std::uint32_t>((a == kScatter) + (b == kScatter) + (d == kScatter));
                    const bool wild = a == kWild || b == kWild || d == kWild;
                    t.probability.push_back(p);
                    t.packed.push_back(static_cast<std::uint32_t>(a | b << 8 | d << 16) | scatters << 24);
                    grown.push_back(wild ? (kWild | kWild << 8 | kWild << 16 | scatters << 24) : t.packed.back());
                }
            }
        }
        std::vector<std::uint32_t> threshold, alias;
        BuildAlias(t.probability, threshold, alias);
        for (std::size_t i = 0; i < threshold.size(); ++i) {
            t.buckets.push_back({threshold[i], t.packed[i], t.packed[alias[i]]});
            t.grownBuckets.push_back({threshold[i], grown[i], grown[alias[i]]});
        }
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

    for (int kind = 0; kind < kKinds; ++kind) {
        for (int count = 0; count <= kColumns; ++count) {
            _payByCode[static_cast<std::size_t>(kind * (kColumns + 1) + count)] = Pay(kind, count);
            _paysAt.kind[count][kind] = _paysAt.kind[count][kind + 16] = Pay(kind, count) != 0.0f ? 0xFF : 0;
        }
    }
    // Spare lanes repeat the last line; they are never added.
    for (std::size_t first = 0; first < _lines.size(); first += 16) {
        LaneBlock<16> block{};
        for (std::size_t lane = 0; lane < 16; ++lane) {
            for (int k = 0; k < kColumns; ++k) block.cell[k][lane] = _lines[std::min(first + lane, _lines.size() - 1)][static_cast<std::size_t>(k)];
        }
        _laneBlocks.push_back(block);
    }
    for (std::size_t first = 0; first < _lines.size(); first += 32) {
        LaneBlock<32> block{};
        for (std::size_t lane = 0; lane < 32; ++lane) {
            for (int k = 0; k < kColumns; ++k) block.cell[k][lane] = _lines[std::min(first + lane, _lines.size() - 1)][static_cast<std::size_t>(k)];
        }
        _laneBlocks32.push_back(block);
    }
#if defined(__x86_64__)
    _simd = __builtin_cpu_supports("ssse3");
    _avx2 = _avx2Available = __builtin_cpu_supports("avx2");
#endif
}

#if defined(__x86_64__)
namespace {

// The evaluator's walk in sixteen byte lanes at once, one lane per line: a scatter ends the
// line, the first tile or any tile after only wilds sets the kind, a tile of another kind that
// is not a wild ends the line, every tile taken counts.
template <typename Blocks, typename Pays, typename PaysAt>
__attribute__((target("ssse3"))) float LanesWin(__m128i window, const Blocks& blocks, std::size_t lines, const Pays& payByCode, const PaysAt& paysAt) {
    const __m128i wild = _mm_set1_epi8(static_cast<char>(kWild));
    const __m128i scatter = _mm_set1_epi8(static_cast<char>(kScatter));
    const __m128i zero = _mm_setzero_si128();
    alignas(16) std::uint8_t codes[16];
    float sum = 0.0f;
    for (std::size_t block = 0; block < blocks.size(); ++block) {
        __m128i kind = zero, count = zero, open = _mm_cmpeq_epi8(zero, zero);
        for (int k = 0; k < kColumns; ++k) {
            const __m128i tile = _mm_shuffle_epi8(window, _mm_load_si128(reinterpret_cast<const __m128i*>(blocks[block].cell[k])));
            const __m128i takes = _mm_andnot_si128(_mm_cmpeq_epi8(tile, scatter), open);
            const __m128i sets = _mm_and_si128(takes, _mm_or_si128(_mm_cmpeq_epi8(count, zero), _mm_cmpeq_epi8(kind, wild)));
            kind = _mm_or_si128(_mm_andnot_si128(sets, kind), _mm_and_si128(sets, tile));
            open = _mm_and_si128(takes, _mm_or_si128(_mm_cmpeq_epi8(kind, tile), _mm_cmpeq_epi8(tile, wild)));
            count = _mm_sub_epi8(count, open);
        }
        // Only the lanes that pay are looked up, by code = kind x 6 + count.
        __m128i paying = zero;
        for (int c = 1; c <= kColumns; ++c) {
            const __m128i pays = _mm_shuffle_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(paysAt.kind[c])), kind);
            paying = _mm_or_si128(paying, _mm_and_si128(pays, _mm_cmpeq_epi8(count, _mm_set1_epi8(static_cast<char>(c)))));
        }
        const std::size_t lanes = std::min<std::size_t>(16, lines - block * 16);
        auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(paying)) & ((1u << lanes) - 1);
        if (mask == 0) continue;
        const __m128i twice = _mm_add_epi8(kind, kind);
        _mm_store_si128(reinterpret_cast<__m128i*>(codes), _mm_add_epi8(_mm_add_epi8(twice, twice), _mm_add_epi8(twice, count)));
        for (; mask != 0; mask &= mask - 1) sum += payByCode[codes[std::countr_zero(mask)]];
    }
    return sum;
}

// The same walk in 32 lanes, each 16-byte half of the register shuffling its own copy of the
// window.
template <typename Blocks, typename Pays, typename PaysAt>
__attribute__((target("avx2"))) float LanesWin32(__m128i window16, const Blocks& blocks, std::size_t lines, const Pays& payByCode, const PaysAt& paysAt) {
    const __m256i window = _mm256_broadcastsi128_si256(window16);
    const __m256i wild = _mm256_set1_epi8(static_cast<char>(kWild));
    const __m256i scatter = _mm256_set1_epi8(static_cast<char>(kScatter));
    const __m256i zero = _mm256_setzero_si256();
    alignas(32) std::uint8_t codes[32];
    float sum = 0.0f;
    for (std::size_t block = 0; block < blocks.size(); ++block) {
        __m256i kind = zero, count = zero, open = _mm256_cmpeq_epi8(zero, zero);
        for (int k = 0; k < kColumns; ++k) {
            const __m256i tile = _mm256_shuffle_epi8(window, _mm256_load_si256(reinterpret_cast<const __m256i*>(blocks[block].cell[k])));
            const __m256i takes = _mm256_andnot_si256(_mm256_cmpeq_epi8(tile, scatter), open);
            const __m256i sets = _mm256_and_si256(takes, _mm256_or_si256(_mm256_cmpeq_epi8(count, zero), _mm256_cmpeq_epi8(kind, wild)));
            kind = _mm256_blendv_epi8(kind, tile, sets);
            open = _mm256_and_si256(takes, _mm256_or_si256(_mm256_cmpeq_epi8(kind, tile), _mm256_cmpeq_epi8(tile, wild)));
            count = _mm256_sub_epi8(count, open);
        }
        __m256i paying = zero;
        for (int c = 1; c <= kColumns; ++c) {
            const __m256i pays = _mm256_shuffle_epi8(_mm256_load_si256(reinterpret_cast<const __m256i*>(paysAt.kind[c])), kind);
            paying = _mm256_or_si256(paying, _mm256_and_si256(pays, _mm256_cmpeq_epi8(count, _mm256_set1_epi8(static_cast<char>(c)))));
        }
        const std::size_t lanes = std::min<std::size_t>(32, lines - block * 32);
        auto mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(paying)) & (lanes == 32 ? ~0u : (1u << lanes) - 1);
        if (mask == 0) continue;
        const __m256i twice = _mm256_add_epi8(kind, kind);
        _mm256_store_si256(reinterpret_cast<__m256i*>(codes), _mm256_add_epi8(_mm256_add_epi8(twice, twice), _mm256_add_epi8(twice, count)));
        for (; mask != 0; mask &= mask - 1) sum += payByCode[codes[std::countr_zero(mask)]];
    }
    return sum;
}

}  // namespace

float Machine::LinesWinLanes(__m128i window) const {
    return _avx2 ? LanesWin32(window, _laneBlocks32, _lines.size(), _payByCode, _paysAt) : LanesWin(window, _laneBlocks, _lines.size(), _payByCode, _paysAt);
}

float Machine::LinesWinSimd(const Window& w) const { return LinesWinLanes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(w.data()))); }

float Machine::LinesWinSimd(const Columns& c) const {
    // Cells 0 ... 14 in bytes 0 ... 14, put together in registers from the columns' 24 bits.
    constexpr std::uint64_t k24 = 0xFFFFFF;
    const std::uint64_t low = (c[0] & k24) | (c[1] & k24) << 24 | (static_cast<std::uint64_t>(c[2]) & 0xFFFF) << 48;
    const std::uint64_t high = (c[2] >> 16 & 0xFF) | (c[3] & k24) << 8 | (c[4] & k24) << 32;
    return LinesWinLanes(_mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low)));
}
#else
float Machine::LinesWinSimd(const Window& w) const { return LinesWinTables(w); }
float Machine::LinesWinSimd(const Columns& c) const { return LinesWinTables(ToWindow(c)); }
#endif

Window ToWindow(const Columns& columns) {
    Window w{};
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) w[static_cast<std::size_t>(CellIndex(c, r))] = static_cast<std::uint8_t>(columns[static_cast<std::size_t>(c)] >> (8 * r));
    }
    return w;
}

}  // namespace par
