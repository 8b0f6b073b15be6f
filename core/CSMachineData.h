#pragma once
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/CS2DBoolArray.h"
#include "core/CSLine.h"
#include "core/CSSymbolData.h"
#include "core/CSSymbolPercent.h"
#include "core/CSSymbolType.h"

// Malformed machine data: names the file and the field ("lines[3].line[5]") at fault.
class CSMachineDataError : public std::runtime_error {
public:
    CSMachineDataError(std::string file, std::string field, const std::string& problem);

    const std::string& file() const { return _file; }
    const std::string& field() const { return _field; }

private:
    std::string _file;
    std::string _field;
};

// The authored values of one machine (assets/machines/<name>/machine.json): symbol data, the
// weight list with its enablement table, the expanding-wild animations, the paylines and the
// bet limits. Loading checks everything the reels and the evaluation rely on.
struct CSMachineData {
    static constexpr int kColumns = 5;
    static constexpr int kVisibleRows = 3;
    // Limits of the authored numbers. Coins, bets and wins are counted in 32-bit floats, which
    // hold every whole number up to 2^24: the top total bet (minBet x maxStep) and the top line
    // win (the top line bet x any reward) stay within it.
    static constexpr std::int32_t kMaxExact = 16777216;
    // A weight, and an animation's duration or delay in seconds.
    static constexpr double kMaxWeight = 1000000.0;
    static constexpr double kMaxSeconds = 60.0;

    std::string machine;
    std::int32_t minBet = 0;
    std::int32_t maxStep = 0;
    std::vector<CSSymbolData> data;
    CSSymbolData wildExpand;
    CSSymbolData wildExpandStay;
    std::vector<CSSymbolPercent> percents;
    CS2DBoolArray symbolEnabled;
    std::vector<CSLine> lines;

    // The data of a kind, or nullptr.
    const CSSymbolData* DataOf(CSSymbolType type) const;

    // Throws CSMachineDataError naming `file` (or `fileName`) and the field; with
    // `expectedMachine`, also when the file's `machine` is another one.
    static CSMachineData Load(const std::filesystem::path& file, std::string_view expectedMachine = {});
    static CSMachineData Parse(std::string_view json, const std::string& fileName, std::string_view expectedMachine = {});

    // assets/machines/<machine>/machine.json under the given assets folder.
    static std::filesystem::path PathFor(const std::filesystem::path& assetsDir, std::string_view machine);
};
