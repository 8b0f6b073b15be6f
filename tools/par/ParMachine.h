#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/CSMachineData.h"
#include "minigames/CSLFBGMillData.h"
#include "minigames/CSZLBGData.h"

namespace par {

constexpr int kColumns = CSMachineData::kColumns;
constexpr int kRows = CSMachineData::kVisibleRows;
constexpr int kCells = kColumns * kRows;
// Kinds are stored by their CSSymbolType value, SymbolNone included.
constexpr int kKinds = 14;
constexpr int kBonusScatters = 3;
constexpr int kMostScatters = 5;  // the bonus tables stop growing at five scatters

// A stopped window: the kind of cell (column c, row r) at index c * 3 + r. One spare byte lets
// a column be written as one 32-bit word.
using Window = std::array<std::uint8_t, kCells + 1>;

constexpr int CellIndex(int column, int row) { return column * kRows + row; }

// The kind of a line and the number of tiles matched when the evaluator walks five kinds left
// to right (SymbolNone: the line pays nothing).
struct LineResult {
    int kind = 0;
    int count = 0;
};
LineResult WalkLine(const std::array<std::uint8_t, kColumns>& kinds);

// Which bonus the machine's scatters start.
enum class Theme { Zombieland, LuckyFarm, SevenSlots };

// The outcomes of one reel's three window cells, with an alias sampler over them: one 64-bit
// random number picks a whole column.
struct ColumnTable {
    std::vector<double> probability;
    std::vector<std::uint32_t> packed;    // kinds of rows 0, 1, 2 in bytes 0, 1, 2
    std::vector<std::uint32_t> expanded;  // the same after a wild in the window grows over the column
    std::vector<std::uint8_t> scatters;
    std::vector<std::uint32_t> threshold;
    std::vector<std::uint32_t> alias;

    // The outcome drawn by one uniform 64-bit number.
    std::uint32_t Draw(std::uint64_t u) const {
        const auto n = static_cast<std::uint64_t>(threshold.size());
        const auto bucket = static_cast<std::uint32_t>(((u >> 32) * n) >> 32);
        return static_cast<std::uint32_t>(u) < threshold[bucket] ? bucket : alias[bucket];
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
    // The pay of a line of `count` matching tiles of `kind`, in line bets (0 without data).
    float Pay(int kind, int count) const;

    // The pay of one line, in line bets, exactly as the game's evaluator judges it.
    float LineWin(const Window& w, int line) const {
        const auto& c = _lines[static_cast<std::size_t>(line)];
        const std::size_t head = _prefix[static_cast<std::size_t>(w[c[0]] * kKinds * kKinds + w[c[1]] * kKinds + w[c[2]])];
        return _winValues[_suffix[head * kKinds * kKinds + static_cast<std::size_t>(w[c[3]] * kKinds + w[c[4]])]];
    }
    // The sum over all lines, in line bets, added in line order as the game adds them.
    float LinesWin(const Window& w) const {
        float total = 0.0f;
        for (int line = 0; line < lineCount(); ++line) total += LineWin(w, line);
        return total;
    }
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
    std::array<const CSRule*, kKinds> _rules{};
    // Line tables: the first three kinds lead to a state; the state and the last two kinds
    // lead to the index of the line's pay in _winValues.
    std::vector<std::uint8_t> _prefix;
    std::vector<std::uint8_t> _suffix;
    std::vector<float> _winValues;
};

}  // namespace par
