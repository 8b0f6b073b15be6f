/*
 * Turns a machine's authored data into what exact sums and fast spins read: odds per cell, alias
 * samplers per column, and two ways of paying lines. Load resolves a name or path and hands the
 * data to FromData, which picks the theme, loads that theme's bonus data and runs Build once.
 * Build goes from rules to lines, then columns, line tables and lane data, each step relying on
 * the ones before. The line tables and the byte lanes must give the same sum, so the lanes are
 * switched on only when every pay fits their integers. The remaining functions repack windows or
 * turn LuckyFarm's mill, and hold no state.
 */
#include "tools/par/ParMachine.h"

#include "tools/par/ParLanes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <map>
#include <stdexcept>
#include <utility>

namespace par {

// The loop bound n is live: a scored MillArrow_1 raises it, up to mill.arrows, so an arrow won in
// this turn scores in this turn. With mill.arrows 3 and one extra arrow, slots stop and stop + 3
// score; a MillArrow_1 in either adds stop + 6.
MillTurn TurnMill(const CSLFBGMillData& mill, int stop, int arrows) {
    const int slots = static_cast<int>(mill.rewards.size());
    MillTurn t;
    t.arrows = arrows;
    // One arrow is there from the start and the extras add to it; a negative count is taken as
    // none.
    int n = std::min(std::max(arrows, 0), mill.arrows - 1) + 1;
    for (int i = 0; i < n; ++i) {
        int j = stop + 3 * i;
        // A single subtraction is enough only while stop + 3 * i stays below twice the slot count.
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

// StepLine in the header spells wild and scatter as the literals 1 and 2, so these enum values
// must stay equal to them, or the walk and the tables built here would disagree.
constexpr auto kWild = static_cast<std::uint8_t>(CSSymbolType::SymbolWild);
constexpr auto kScatter = static_cast<std::uint8_t>(CSSymbolType::SymbolScatter);
constexpr auto kNone = static_cast<std::uint8_t>(CSSymbolType::SymbolNone);

using LineState = par::LineState;
LineState Step(LineState s, std::uint8_t tile) { return StepLine(s, tile); }

// Vose's alias method over `p`: bucket i keeps outcome i below its threshold (scaled to 2^32)
// and hands the rest of its 1/n to its alias.
void BuildAlias(const std::vector<double>& p, std::vector<std::uint32_t>& threshold, std::vector<std::uint32_t>& alias) {
    // For p = {0.25, 0.75} the scaled shares are 0.5 and 1.5. Bucket 0 gets threshold 2^31 and
    // alias 1, which leaves outcome 1 exactly 1.0, a full bucket. Outcome 1 is then drawn in half
    // of bucket 0 and all of bucket 1: 0.75.
    const std::size_t n = p.size();
    std::vector<double> scaled(n);
    std::vector<std::uint32_t> small, large;
    for (std::size_t i = 0; i < n; ++i) {
        scaled[i] = p[i] * static_cast<double>(n);
        (scaled[i] < 1.0 ? small : large).push_back(static_cast<std::uint32_t>(i));
    }
    threshold.assign(n, 0xFFFFFFFFu);  // what is left at the end stands for a full bucket
    alias.resize(n);
    // Each bucket starts as its own alias, so the one draw a full threshold doesn't cover
    // (0xFFFFFFFF itself) still gives the bucket's own outcome.
    for (std::size_t i = 0; i < n; ++i) alias[i] = static_cast<std::uint32_t>(i);
    while (!small.empty() && !large.empty()) {
        const std::uint32_t s = small.back();
        small.pop_back();
        const std::uint32_t l = large.back();
        threshold[s] = static_cast<std::uint32_t>(std::min(scaled[s] * 4294967296.0, 4294967295.0));
        alias[s] = l;
        // The large outcome pays for the part of bucket s it fills; once below 1 it needs an alias
        // itself and moves to the small list.
        scaled[l] -= 1.0 - scaled[s];
        if (scaled[l] < 1.0) {
            large.pop_back();
            small.push_back(l);
        }
    }
}

// The match is exact and uses the name inside the data, not the file's, so a machine loaded by
// path also needs one of these names.
Theme ThemeOf(const std::string& machine) {
    if (machine == "Zombieland") return Theme::Zombieland;
    if (machine == "LuckyFarm") return Theme::LuckyFarm;
    if (machine == "SevenSlots") return Theme::SevenSlots;
    throw std::runtime_error("machine \"" + machine + "\": no bonus rules known for it (Zombieland, LuckyFarm, SevenSlots)");
}

}  // namespace

// Wild, wild, 5, 5, 7 gives kind 5 and count 4: the wilds count first, the first 5 names the line
// and the 7 ends it. A scatter in the first place gives kind 0 and count 0.
LineResult WalkLine(const std::array<std::uint8_t, kColumns>& kinds) {
    LineState s;
    for (std::uint8_t k : kinds) s = Step(s, k);
    return {s.kind, s.count};
}

// Anything ending in .json or containing a slash is a path, and then assetsDir is ignored.
Machine Machine::Load(const std::string& machine, const std::filesystem::path& assetsDir) {
    const bool isFile = machine.ends_with(".json") || machine.find('/') != std::string::npos;
    if (!isFile) return FromData(CSMachineData::Load(CSMachineData::PathFor(assetsDir, machine)), assetsDir);
    // assets/machines/<name>/machine.json: the bonus data lives in the same assets folder.
    const std::filesystem::path file = std::filesystem::absolute(machine);
    // Three steps up: the machine's folder, machines, assets. The path was made absolute first so
    // that a short relative one still has these parents.
    return FromData(CSMachineData::Load(file), file.parent_path().parent_path().parent_path());
}

// Build comes last because it reads _data, and it must run only once per object: it appends to the
// lines, buckets and blocks and adds to the odds without clearing them.
Machine Machine::FromData(CSMachineData data, const std::filesystem::path& assetsDir) {
    Machine m;
    m._data = std::move(data);
    m._theme = ThemeOf(m._data.machine);
    if (m._theme == Theme::Zombieland) m._graves = CSZLBGData::Load(CSZLBGData::PathFor(assetsDir));
    if (m._theme == Theme::LuckyFarm) m._mill = CSLFBGMillData::Load(CSLFBGMillData::PathFor(assetsDir));
    m.Build();
    return m;
}

// The range check comes before the lookup because _ruleOf has just kKinds entries; a kind without
// data holds -1 there and pays 0.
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

// Scatters that share a column with a wild are overwritten, so count them on the window as it was
// before. The spare byte is copied along.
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
    // If two entries carry the same type, the later one gives the pay.
    for (std::size_t i = 0; i < _data.data.size(); ++i) _ruleOf[static_cast<std::size_t>(_data.data[i].type)] = static_cast<int>(i);

    // The fast tables take one cell per column, left to right, as the loader insists.
    for (const CSLine& line : _data.lines) {
        if (line.count() != kColumns) throw std::runtime_error(_data.machine + ": line " + std::to_string(line.number) + " is not five cells long");
        std::array<std::uint8_t, kColumns> cells{};
        for (int k = 0; k < kColumns; ++k) {
            // The tables and lanes take the k-th cell of a line as its tile in column k, so the
            // order of the cells matters as well as their number.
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
        // Written as a negation so that a NaN total is refused too.
        if (!(total > 0.0)) throw std::runtime_error(_data.machine + ": reel " + std::to_string(c) + " has no weight");
        // Entries None 10, A 30, None 20 total 60: A gets (10 + 30) / 60 = 2/3, and the last None,
        // with no entry after it, keeps 20 / 60 = 1/3 as an empty cell.
        double carry = 0.0;
        for (std::size_t i = 0; i < _data.percents.size(); ++i) {
            if (!_data.symbolEnabled(static_cast<int>(i), c)) continue;
            const CSSymbolPercent& e = _data.percents[i];
            if (e.type == CSSymbolType::SymbolNone) {
                carry += e.percent;
                continue;
            }
            // Added rather than assigned, since a kind may be listed more than once.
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
                    // Impossible outcomes are left out, which keeps the samplers far below the 14
                    // * 14 * 14 = 2744 entries they could have.
                    if (p <= 0.0) continue;
                    const auto scatters = static_cast<std::uint32_t>((a == kScatter) + (b == kScatter) + (d == kScatter));
                    const bool wild = a == kWild || b == kWild || d == kWild;
                    t.probability.push_back(p);
                    t.packed.push_back(static_cast<std::uint32_t>(a | b << 8 | d << 16) | scatters << 24);
                    // The grown column keeps the scatter count of the drawn one, although its
                    // three kinds are now all wilds.
                    grown.push_back(wild ? (kWild | kWild << 8 | kWild << 16 | scatters << 24) : t.packed.back());
                }
            }
        }
        std::vector<std::uint32_t> threshold, alias;
        BuildAlias(t.probability, threshold, alias);
        // Plain and grown buckets share thresholds and aliases, so one random number picks the
        // same outcome in both forms.
        for (std::size_t i = 0; i < threshold.size(); ++i) {
            t.buckets.push_back({threshold[i], t.packed[i], t.packed[alias[i]]});
            t.grownBuckets.push_back({threshold[i], grown[i], grown[alias[i]]});
        }
        // The same buckets, eight bytes each, with the outcomes in nibbles.
        auto cells = [](std::uint32_t packed) -> std::uint64_t {
            // Rows 5, 2, 7 with one scatter are packed as 0x01070205 and become 0x1725. Each
            // outcome fits 16 bits because kinds are below 16 and a column holds at most three
            // scatters.
            return (packed & 0xF) | (packed >> 4 & 0xF0) | (packed >> 8 & 0xF00) | (packed >> 24) << kCellScatterShift;
        };
        _cellCount[static_cast<std::size_t>(c)] = t.buckets.size();
        for (int g = 0; g < 2; ++g) {
            _cellFirst[static_cast<std::size_t>(c)][static_cast<std::size_t>(g)] = static_cast<std::uint32_t>(_cellBuckets.size());
            for (const ColumnTable::Bucket& b : g == 0 ? t.buckets : t.grownBuckets) _cellBuckets.push_back(b.threshold | cells(b.own) << 32 | cells(b.other) << 48);
        }
    }

    // Line tables. After three tiles a line that has ended is known by its pay alone; one still
    // open by its kind and count.
    auto winIndex = [this](float v) {
        // Pays are matched by exact float equality. An index above 255 would wrap in the cast, but
        // the size check below then throws before the tables can be used.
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
                // Any ended state with the same pay can stand for the others, because Step leaves
                // an ended line unchanged; merging them keeps the number of heads, and so _suffix,
                // small.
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

    // The lanes add pays as integers: each a whole number of 2^-shift line bets below 2^16, and
    // all lines together below 2^24, so that the float sum of them, in any order, is exact and
    // the same.
    int shift = -1;
    // Takes the smallest shift that makes all pays whole. Pays of 5 and 2.5 fail at 0 and fit at
    // 1, as 10 and 5 units. If no shift up to 8 fits, it stays -1 and the lanes stay off.
    for (int s = 0; s <= 8 && shift < 0; ++s) {
        bool fits = true;
        for (int kind = 0; kind < kKinds; ++kind) {
            for (int count = 1; count <= kColumns; ++count) {
                const double units = std::ldexp(static_cast<double>(Pay(kind, count)), s);
                fits = fits && units >= 0.0 && units <= 65535.0 && units == std::floor(units) && units * static_cast<double>(_lines.size()) < 16777216.0;
            }
        }
        if (fits) shift = s;
    }
    // Wilds must not disturb a kind's codes: 1 is below and 0x7F above every 16 + kind (29 at
    // most), so wild, 5, wild keeps 21 as both highest and lowest. The wild's high code must also
    // equal its kind, since its low nibble selects the pay of an all-wild line.
    constexpr std::uint8_t kHighWild = 1, kLowWild = 0x7F, kHighEnd = 0xFE, kLowEnd = 0;
    for (int code = 0; code < 16; ++code) {
        const bool kind = code < kKinds && code != kScatter;
        _laneTables.highCode[code] = code == kWild ? kHighWild : kind ? static_cast<std::uint8_t>(16 + code) : kHighEnd;
        _laneTables.lowCode[code] = code == kWild ? kLowWild : kind ? static_cast<std::uint8_t>(16 + code) : kLowEnd;
    }
    for (int count = 1; count <= kColumns && shift >= 0; ++count) {
        for (int kind = 0; kind < kKinds; ++kind) {
            const auto units = static_cast<std::uint32_t>(std::ldexp(static_cast<double>(Pay(kind, count)), shift));
            // The 32-lane shuffle looks up each 16-byte half separately, so both halves need the
            // same bytes. A pay of 300 units is stored as 44 low and 1 high.
            for (int half = 0; half < 2; ++half) {
                _laneTables.payLow[count - 1][16 * half + kind] = static_cast<std::uint8_t>(units & 0xFF);
                _laneTables.payHigh[count - 1][16 * half + kind] = static_cast<std::uint8_t>(units >> 8);
            }
        }
    }
    _laneTables.unit = shift >= 0 ? std::ldexp(1.0f, -shift) : 0.0f;
    constexpr std::uint8_t kSpareCell = 15;
    // The last block is filled up with spare lanes, which add nothing: 20 lines make two blocks of
    // 16, the second with 12 spare lanes.
    for (std::size_t first = 0; first < _lines.size(); first += 16) {
        LaneBlock<16> block{};
        for (std::size_t lane = 0; lane < 16; ++lane) {
            for (int k = 0; k < kColumns; ++k) block.cell[k][lane] = first + lane < _lines.size() ? _lines[first + lane][static_cast<std::size_t>(k)] : kSpareCell;
        }
        _laneBlocks.push_back(block);
    }
    for (std::size_t first = 0; first < _lines.size(); first += 32) {
        LaneBlock<32> block{};
        for (std::size_t lane = 0; lane < 32; ++lane) {
            for (int k = 0; k < kColumns; ++k) block.cell[k][lane] = first + lane < _lines.size() ? _lines[first + lane][static_cast<std::size_t>(k)] : kSpareCell;
        }
        _laneBlocks32.push_back(block);
    }
#if defined(__x86_64__)
    // _simd needs both exact pays and the processor's support. _avx2Available keeps what the
    // processor can do, so that UseAvx2 can't switch on a width it lacks.
    _simd = shift >= 0 && __builtin_cpu_supports("ssse3");
    _avx2 = _avx2Available = __builtin_cpu_supports("avx2");
#endif
}

#if defined(__x86_64__)
// Meant to be reached only when simd() is true: without a fitting shift the unit is 0 and every
// sum would come out as 0.
float Machine::LinesWinLanes(__m128i window) const {
    return _avx2 ? LanesWin32(window, _laneBlocks32.data(), _laneBlocks32.size(), _laneTables) : LanesWin16(window, _laneBlocks.data(), _laneBlocks.size(), _laneTables);
}

// The load is unaligned because a Window is a plain byte array with no promise of 16-byte
// alignment.
float Machine::LinesWinSimd(const Window& w) const { return LinesWinLanes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(w.data()))); }

float Machine::LinesWinSimd(const Columns& c) const {
    // Cells 0 ... 14 in bytes 0 ... 14, put together in registers from the columns' 24 bits.
    constexpr std::uint64_t k24 = 0xFFFFFF;
    // The mask drops each column's scatter count. Column 2 straddles the two words: rows 0 and 1
    // are bytes 6 and 7 here, row 2 is byte 8, the lowest of the high word.
    const std::uint64_t low = (c[0] & k24) | (c[1] & k24) << 24 | (static_cast<std::uint64_t>(c[2]) & 0xFFFF) << 48;
    const std::uint64_t high = (c[2] >> 16 & 0xFF) | (c[3] & k24) << 8 | (c[4] & k24) << 32;
    return LinesWinLanes(_mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low)));
}

float Machine::LinesWinSimd(Cells c) const { return LinesWinLanes(CellBytes(c)); }
#else
// On other processors _simd stays false, so LinesWin goes straight to the tables; these keep
// direct calls working with the same result.
float Machine::LinesWinSimd(const Window& w) const { return LinesWinTables(w); }
float Machine::LinesWinSimd(const Columns& c) const { return LinesWinTables(ToWindow(c)); }
float Machine::LinesWinSimd(Cells c) const { return LinesWinTables(ToWindow(c)); }
#endif

// Nibble 15 is not read and the spare byte stays 0.
Window ToWindow(Cells cells) {
    Window w{};
    for (int i = 0; i < kCells; ++i) w[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(cells >> (4 * i) & 0xF);
    return w;
}

Window ToWindow(const Columns& columns) {
    Window w{};
    for (int c = 0; c < kColumns; ++c) {
        // The cast keeps one row's byte; the scatter count in byte 3 is never reached, as r stops
        // at 2.
        for (int r = 0; r < kRows; ++r) w[static_cast<std::size_t>(CellIndex(c, r))] = static_cast<std::uint8_t>(columns[static_cast<std::size_t>(c)] >> (8 * r));
    }
    return w;
}

}  // namespace par
