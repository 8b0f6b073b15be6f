#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "core/CSMachineData.h"
#include "minigames/CSLFBGMillData.h"
#include "minigames/CSLFBGRewardTypes.h"
#include "minigames/CSZLBGData.h"

namespace par {

constexpr int kColumns = CSMachineData::kColumns;
constexpr int kRows = CSMachineData::kVisibleRows;
constexpr int kCells = kColumns * kRows;
// Kinds are stored by their CSSymbolType value, SymbolNone included.
constexpr int kKinds = 14;
constexpr int kBonusScatters = 3;
constexpr int kMostScatters = 5;  // the bonus tables stop growing at five scatters

// A stopped window: the kind of cell (column c, row r) at index c * 3 + r, and one spare byte
// that makes it sixteen, one SSE register.
using Window = std::array<std::uint8_t, kCells + 1>;
// The same window as its five column outcomes, packed as ColumnTable packs them.
using Columns = std::array<std::uint32_t, kColumns>;
Window ToWindow(const Columns& columns);
// The same window in one 64-bit word: the kind of cell i in nibble i (kinds are below 16),
// nibble 15 unused. The simulator's spins carry their windows this way.
using Cells = std::uint64_t;
Window ToWindow(Cells cells);
// One column's outcome as Machine::DrawCells gives it: the kinds of rows 0, 1 and 2 in nibbles
// 0, 1 and 2, the number of scatters among them in bits 12 and 13.
constexpr std::uint32_t kCellKinds = 0xFFF;
constexpr int kCellScatterShift = 12;

constexpr int CellIndex(int column, int row) { return column * kRows + row; }

// One turn of LuckyFarm's mill stopping at `stop` with `arrows` extra arrows in play: the arrows
// score slots stop, stop + 3, ...; a MillArrow_1 scored lets the next arrow position score in the
// same turn. `won` sums the scored slots' effects; `arrows` is the count after the turn (at most 3).
struct MillTurn {
    CSLFBGRewardEffect won;
    int arrows = 0;
};
MillTurn TurnMill(const CSLFBGMillData& mill, int stop, int arrows);

// A line part-way through the evaluator's walk: its kind, the tiles matched, and whether the
// walk goes on.
struct LineState {
    std::uint8_t kind = 0;  // SymbolNone
    std::uint8_t count = 0;
    bool open = true;
};

// One tile offered to the line, as the evaluator adds it: a scatter ends the line, the kind is
// that of the first tile that is not a wild, and a tile of another kind ends it.
inline LineState StepLine(LineState s, std::uint8_t tile) {
    constexpr std::uint8_t wild = 1, scatter = 2;
    if (!s.open) return s;
    if (tile == scatter) {
        s.open = false;
        return s;
    }
    if (s.count == 0 || s.kind == wild) s.kind = tile;
    if (s.kind != tile && tile != wild) {
        s.open = false;
        return s;
    }
    ++s.count;
    return s;
}

// The kind of a line and the number of tiles matched when the evaluator walks five kinds left
// to right (SymbolNone: the line pays nothing).
struct LineResult {
    int kind = 0;
    int count = 0;
};
LineResult WalkLine(const std::array<std::uint8_t, kColumns>& kinds);

// Which bonus the machine's scatters start.
enum class Theme { Zombieland, LuckyFarm, SevenSlots };

// Byte-lane evaluation (tools/par/ParLanes.h): per block of 16 (or 32) lines the window cell of
// each lane at each of the five steps; spare lanes read cell 15, which ends a line at once.
template <int Lanes>
struct alignas(32) LaneBlock {
    std::uint8_t cell[kColumns][Lanes];
};
// A line's walk in a lane keeps the highest and the lowest code of its tiles so far: a kind k
// is 16 + k in both, a wild 1 as the highest and 0x7F as the lowest, a scatter (or cell 15)
// 0xFE and 0, so the line goes on while the two agree or only wilds were met. The pay of a
// line of k + 1 tiles by the low nibble of its highest code, in 2^-shift line bets, as low and
// high bytes (16 bytes, repeated in both halves of 32).
struct alignas(32) LaneTables {
    std::uint8_t highCode[16];
    std::uint8_t lowCode[16];
    std::uint8_t payLow[kColumns][32];
    std::uint8_t payHigh[kColumns][32];
    float unit = 1.0f;  // 2^-shift
};

// The outcomes of one reel's three window cells, with an alias sampler over them: one 64-bit
// random number picks a whole column. An outcome is packed in 32 bits: the kinds of rows 0, 1
// and 2 in bytes 0, 1 and 2, the number of scatters among them in byte 3.
struct ColumnTable {
    struct Bucket {
        std::uint32_t threshold;  // below it (in the low 32 bits) the bucket's own outcome
        std::uint32_t own;
        std::uint32_t other;
    };
    std::vector<double> probability;   // every outcome with its chance
    std::vector<std::uint32_t> packed;
    std::vector<Bucket> buckets;
    std::vector<Bucket> grownBuckets;  // the same draws after a wild in the window grows over the column

    std::uint32_t Draw(std::uint64_t u, bool grown = false) const {
        const auto n = static_cast<std::uint64_t>(buckets.size());
        const Bucket& b = (grown ? grownBuckets : buckets)[((u >> 32) * n) >> 32];
        return static_cast<std::uint32_t>(u) < b.threshold ? b.own : b.other;
    }
};

// One machine ready for exact sums and fast simulation: its authored data, read through the
// game's loaders, turned into per-reel odds, column samplers and line tables.
class Machine {
public:
    // `machine` is a machine name (looked up under `assetsDir`) or a path to a machine.json;
    // the bonus data is read from the assets folder the file sits in.
    static Machine Load(const std::string& machine, const std::filesystem::path& assetsDir);
    // From data already loaded; the bonus data comes from `assetsDir`.
    static Machine FromData(CSMachineData data, const std::filesystem::path& assetsDir);

    const CSMachineData& data() const { return _data; }
    const std::string& name() const { return _data.machine; }
    Theme theme() const { return _theme; }
    const std::optional<CSZLBGData>& graves() const { return _graves; }
    const std::optional<CSLFBGMillData>& mill() const { return _mill; }
    int lineCount() const { return static_cast<int>(_lines.size()); }
    const std::array<std::uint8_t, kColumns>& lineCells(int line) const { return _lines[static_cast<std::size_t>(line)]; }

    // The chance of each kind on one window cell of a reel (one weighted draw).
    const std::array<double, kKinds>& cellOdds(int column) const { return _cellOdds[static_cast<std::size_t>(column)]; }
    const ColumnTable& column(int c) const { return _columns[static_cast<std::size_t>(c)]; }
    // The outcome ColumnTable::Draw picks for `u`, from one 8-byte bucket: the threshold in the
    // low half, the bucket's own outcome and its alias in the two 16-bit quarters above, packed
    // as a column of Cells with its scatter count. The simulator's draw: the five columns' buckets
    // stay small enough to sit in the first-level cache.
    std::uint32_t DrawCells(int c, std::uint64_t u, bool grown = false) const {
        const auto column = static_cast<std::size_t>(c);
        const std::uint64_t* t = _cellBuckets.data() + _cellFirst[column][grown ? 1 : 0];
        const std::uint64_t b = t[((u >> 32) * _cellCount[column]) >> 32];
        return static_cast<std::uint32_t>(u) < static_cast<std::uint32_t>(b) ? static_cast<std::uint32_t>(b >> 32) & 0xFFFFu : static_cast<std::uint32_t>(b >> 48);
    }
    // The pay of a line of `count` matching tiles of `kind`, in line bets (0 without data).
    float Pay(int kind, int count) const;

    // The pay of one line, in line bets, exactly as the game's evaluator judges it.
    float LineWin(const Window& w, int line) const {
        const auto& c = _lines[static_cast<std::size_t>(line)];
        const std::size_t head = _prefix[static_cast<std::size_t>(w[c[0]] * kKinds * kKinds + w[c[1]] * kKinds + w[c[2]])];
        return _winValues[_suffix[head * kKinds * kKinds + static_cast<std::size_t>(w[c[3]] * kKinds + w[c[4]])]];
    }
    // The sum over all lines, in line bets. Pays are whole numbers of line bets (or short
    // fractions), so the order of adding cannot change the sum the game adds line by line.
    float LinesWin(const Window& w) const { return _simd ? LinesWinSimd(w) : LinesWinTables(w); }
    float LinesWin(const Columns& c) const { return _simd ? LinesWinSimd(c) : LinesWinTables(ToWindow(c)); }
    float LinesWin(Cells c) const { return _simd ? LinesWinSimd(c) : LinesWinTables(ToWindow(c)); }
    // The two ways of working it out: the line tables one line at a time, or sixteen lines at
    // once in SSSE3 byte lanes (32 with AVX2), where the processor has them and every pay is a
    // whole number of 2^-8 line bets below 2^16 of them (the lanes add pays as integers).
    float LinesWinTables(const Window& w) const {
        float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
        const int n = lineCount();
        int line = 0;
        for (; line + 4 <= n; line += 4) {
            a += LineWin(w, line);
            b += LineWin(w, line + 1);
            c += LineWin(w, line + 2);
            d += LineWin(w, line + 3);
        }
        for (; line < n; ++line) a += LineWin(w, line);
        return (a + b) + (c + d);
    }
    float LinesWinSimd(const Window& w) const;
    float LinesWinSimd(const Columns& c) const;
    float LinesWinSimd(Cells c) const;
    bool simd() const { return _simd; }
    // The lanes' data, for the simulator's own copy of the loop.
    const std::vector<LaneBlock<16>>& laneBlocks16() const { return _laneBlocks; }
    const std::vector<LaneBlock<32>>& laneBlocks32() const { return _laneBlocks32; }
    const LaneTables& laneTables() const { return _laneTables; }
    // The lane evaluation uses 32 lanes (AVX2) where it can; tests switch it to try both widths.
    bool avx2() const { return _avx2; }
    void UseAvx2(bool on) { _avx2 = on && _avx2Available; }
    static int Scatters(const Window& w);
    // Every column with a wild in the window turned into three wilds.
    static Window Expanded(const Window& w);

private:
    void Build();

    CSMachineData _data;
    Theme _theme = Theme::SevenSlots;
    std::optional<CSZLBGData> _graves;
    std::optional<CSLFBGMillData> _mill;
    std::vector<std::array<std::uint8_t, kColumns>> _lines;
    std::array<std::array<double, kKinds>, kColumns> _cellOdds{};
    std::array<ColumnTable, kColumns> _columns;
    std::array<int, kKinds> _ruleOf{};  // index into _data.data by kind, -1 without data (indices survive copies)
    // Line tables: the first three kinds lead to a state; the state and the last two kinds
    // lead to the index of the line's pay in _winValues.
    std::vector<std::uint8_t> _prefix;
    std::vector<std::uint8_t> _suffix;
    std::vector<float> _winValues;
    // The column samplers' buckets as DrawCells reads them: per column its plain and its grown
    // buckets, at these offsets.
    std::vector<std::uint64_t> _cellBuckets;
    std::array<std::array<std::uint32_t, 2>, kColumns> _cellFirst{};
    std::array<std::uint64_t, kColumns> _cellCount{};
    std::vector<LaneBlock<16>> _laneBlocks;
    std::vector<LaneBlock<32>> _laneBlocks32;
    LaneTables _laneTables{};
    bool _simd = false;
    bool _avx2 = false;
    bool _avx2Available = false;
#if defined(__x86_64__)
    float LinesWinLanes(__m128i window) const;
#endif
};

}  // namespace par
