/*
 * Checks the loading of slot machine definitions and the figures stated for the shipped ones. One
 * half starts from a small valid JSON document, breaks it in one way at a time and expects a
 * CSMachineDataError naming the file and the field. The other half loads the three real machines,
 * checks their content and line drawings, and computes from reel weights and pay rules the exact
 * return of the lines and the chance of a bonus. ColumnDistribution feeds ExpectedLineWin and
 * BonusChance, whose results are compared with the table in the assets README.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FakeTiles.h"
#include "core/CSMachineData.h"
#include "core/CSPayline.h"
#include "core/CSReelRandom.h"

namespace {

using nlohmann::json;
using K = CSSymbolType;

const std::filesystem::path kAssets = std::filesystem::path(SLOTS_SOURCE_DIR) / "assets";
const char* const kMachines[] = {"Zombieland", "LuckyFarm", "SevenSlots"};

// A file that cannot be opened comes back as an empty string, so a missing overlay or README shows
// up as a failed search in the caller.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Builds one entry of the data array. The rule leaves out substitutesForWild, which
// ReadsAValidMachine expects to read as true.
json Symbol(const char* type, json reward) {
    return {{"type", type},
            {"sprite", std::string("s/") + type + ".svg"},
            {"animationData", {{"frames", {"f0.svg", "f1.svg"}}, {"duration", 1.0}, {"delay", 0}}},
            {"rule", {{"reward", reward}}}};
}

// A small machine that loads: wild, scatter and one paying kind, two lines.
json ValidMachine() {
    json wildAnim = {{"type", "SymbolWild"},
                     {"sprite", "w.svg"},
                     {"animationData", {{"frames", {"w.svg"}}, {"duration", 0.5}, {"delay", 0}}}};
    // The numbers fit each other: minBet 20 divides by the two lines, the line numbers run from 1
    // to 2, and each line has one cell per column. The rows of symbolEnabled go with the percents
    // entries and its columns with the reels, so the single false keeps wilds off the first reel.
    // The scatter may have an empty reward list; a paying kind may not.
    return {{"machine", "Test"},
            {"minBet", 20},
            {"maxStep", 5},
            {"data", {Symbol("SymbolWild", {0, 5, 50}), Symbol("SymbolScatter", json::array()), Symbol("Symbol_3", {0, 0, 5})}},
            {"wildExpand", wildAnim},
            {"wildExpandStay", wildAnim},
            {"percents",
             {{{"percent", 2}, {"type", "SymbolWild"}}, {{"percent", 1.5}, {"type", "SymbolScatter"}}, {{"percent", 10}, {"type", "Symbol_3"}}}},
            {"symbolEnabled", {{false, true, true, true, true}, {true, true, true, true, true}, {true, true, true, true, true}}},
            {"lines",
             {{{"number", 1}, {"sprite", "l1.svg"}, {"line", {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}}},
              {{"number", 2}, {"sprite", "l2.svg"}, {"line", {{0, 2}, {1, 1}, {2, 0}, {3, 1}, {4, 2}}}}}}};
}

TEST(CSMachineData, ReadsAValidMachine) {
    const CSMachineData m = CSMachineData::Parse(ValidMachine().dump(), "test.json");
    EXPECT_EQ(m.machine, "Test");
    EXPECT_EQ(m.minBet, 20);
    EXPECT_EQ(m.maxStep, 5);
    ASSERT_EQ(m.data.size(), 3u);
    EXPECT_EQ(m.DataOf(K::SymbolWild)->rule.Win(2), 5.0f);
    EXPECT_TRUE(m.DataOf(K::Symbol_3)->rule.substitutesForWild);
    EXPECT_EQ(m.DataOf(K::Symbol_3)->animationData.frames.size(), 2u);
    // A kind without an entry gives null, so callers have to test the pointer.
    EXPECT_EQ(m.DataOf(K::Symbol_4), nullptr);
    EXPECT_EQ(m.wildExpand.animationData.duration, 0.5f);
    ASSERT_EQ(m.percents.size(), 3u);
    EXPECT_EQ(m.percents[1].percent, 1.5f);
    EXPECT_EQ(m.percents[1].type, K::SymbolScatter);
    EXPECT_FALSE(m.symbolEnabled(0, 0));
    EXPECT_TRUE(m.symbolEnabled(0, 1));
    ASSERT_EQ(m.lines.size(), 2u);
    EXPECT_EQ(m.lines[1].number, 2);
    EXPECT_EQ(m.lines[1].sprite, "l2.svg");
    EXPECT_EQ(m.lines[1][2], CSCell(2, 0));
}

// Each row breaks the valid machine in one way and states the path the error must carry, with
// array positions counted from 0. A repeated kind, line or line number is reported at its second
// occurrence.
TEST(CSMachineData, RejectsMalformedDataNamingTheField) {
    // The reel cases lean on the false flag already in the valid machine. Clearing rows 1 and 2 of
    // column 0 leaves nothing to draw there. Clearing row 1 and setting the weight of Symbol_3 to
    // 0 leaves a kind that is enabled but cannot be drawn, and that is refused too.
    const struct {
        const char* what;
        // Floats hold whole numbers exactly up to 2^24 = 16777216. With maxStep 100000 the total
        // bet is 20 x 100000 = 2000000, which still fits, and the line bet over two lines is
        // 1000000. The wild's reward of 5 then pays 5000000, but its reward of 50 pays 50000000,
        // so the error points at data[0].rule.reward[2] and not at maxStep.
        std::function<void(json&)> change;
        const char* field;
    } cases[] = {
        {"kind listed twice", [](json& j) { j["data"].push_back(Symbol("Symbol_3", {1})); }, "data[3].type"},
        {"kind without data", [](json& j) { j["percents"][2]["type"] = "Symbol_4"; }, "percents[2].type"},
        {"unknown kind", [](json& j) { j["data"][2]["type"] = "Symbol_14"; }, "data[2].type"},
        {"line outside the grid", [](json& j) { j["lines"][1]["line"][3] = {3, 3}; }, "lines[1].line[3]"},
        {"line cell in another column", [](json& j) { j["lines"][0]["line"][1] = {2, 1}; }, "lines[0].line[1]"},
        {"line too short", [](json& j) { j["lines"][0]["line"].erase(4); }, "lines[0].line"},
        {"same line twice", [](json& j) { j["lines"][1]["line"] = j["lines"][0]["line"]; }, "lines[1].line"},
        {"line number twice", [](json& j) { j["lines"][1]["number"] = 1; }, "lines[1].number"},
        {"line number out of range", [](json& j) { j["lines"][1]["number"] = 3; }, "lines[1].number"},
        {"reel with nothing enabled", [](json& j) { j["symbolEnabled"][1][0] = false; j["symbolEnabled"][2][0] = false; }, "symbolEnabled"},
        {"reel with only zero weights", [](json& j) { j["percents"][2]["percent"] = 0; j["symbolEnabled"][1][0] = false; }, "symbolEnabled"},
        {"enablement rows missing", [](json& j) { j["symbolEnabled"].erase(2); }, "symbolEnabled"},
        {"enablement row short", [](json& j) { j["symbolEnabled"][1].erase(4); }, "symbolEnabled[1]"},
        {"flag not a bool", [](json& j) { j["symbolEnabled"][1][2] = 1; }, "symbolEnabled[1][2]"},
        {"weight is text", [](json& j) { j["percents"][0]["percent"] = "2"; }, "percents[0].percent"},
        {"negative weight", [](json& j) { j["percents"][0]["percent"] = -1; }, "percents[0].percent"},
        {"reward not a number", [](json& j) { j["data"][0]["rule"]["reward"][1] = true; }, "data[0].rule.reward[1]"},
        {"minBet fractional", [](json& j) { j["minBet"] = 20.5; }, "minBet"},
        {"minBet not a multiple of the lines", [](json& j) { j["minBet"] = 15; }, "minBet"},
        {"maxStep zero", [](json& j) { j["maxStep"] = 0; }, "maxStep"},
        {"missing maxStep", [](json& j) { j.erase("maxStep"); }, "maxStep"},
        {"missing rule", [](json& j) { j["data"][2].erase("rule"); }, "data[2].rule"},
        {"missing sprite", [](json& j) { j["lines"][0].erase("sprite"); }, "lines[0].sprite"},
        {"missing frames", [](json& j) { j["wildExpand"]["animationData"].erase("frames"); }, "wildExpand.animationData.frames"},
        {"no frames", [](json& j) { j["data"][1]["animationData"]["frames"] = json::array(); }, "data[1].animationData.frames"},
        {"missing lines", [](json& j) { j.erase("lines"); }, "lines"},
        {"lines not an array", [](json& j) { j["lines"] = json::object(); }, "lines"},
        {"misspelt field", [](json& j) { j["data"][0]["rule"]["substitutesForWlid"] = true; }, "data[0].rule.substitutesForWlid"},
        {"data for SymbolNone", [](json& j) { j["data"][2]["type"] = "SymbolNone"; }, "data[2].type"},
        // Numbers that would break the game's float arithmetic.
        {"total bet beyond exact floats", [](json& j) { j["maxStep"] = 1000000000; }, "maxStep"},
        {"minBet beyond exact floats", [](json& j) { j["minBet"] = 2000000000; }, "minBet"},
        {"huge reward", [](json& j) { j["data"][2]["rule"]["reward"][2] = 1e30; }, "data[2].rule.reward[2]"},
        {"line win beyond exact floats at the top bet", [](json& j) { j["maxStep"] = 100000; }, "data[0].rule.reward[2]"},
        {"empty reward list", [](json& j) { j["data"][2]["rule"]["reward"] = json::array(); }, "data[2].rule.reward"},
        {"huge weight", [](json& j) { j["percents"][2]["percent"] = 1e30; }, "percents[2].percent"},
        {"endless animation", [](json& j) { j["data"][0]["animationData"]["duration"] = 1e9; }, "data[0].animationData.duration"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy per row keeps one change from leaking into the next.
        json j = ValidMachine();
        c.change(j);
        try {
            // Parse takes the text itself; the path is a label that comes back in the error and
            // need not exist.
            CSMachineData::Parse(j.dump(), "machines/Test/machine.json");
            ADD_FAILURE() << "accepted";
        } catch (const CSMachineDataError& e) {
            EXPECT_EQ(e.file(), "machines/Test/machine.json");
            EXPECT_EQ(e.field(), c.field) << e.what();
            // rfind with position 0 can match at the start alone, so the message has to begin with
            // the file and the field.
            EXPECT_EQ(std::string(e.what()).rfind("machines/Test/machine.json: " + std::string(c.field) + ": ", 0), 0u)
                << e.what();
        }
    }
}

TEST(CSMachineData, RejectsUnreadableFiles) {
    try {
        CSMachineData::Parse("{\"machine\": ", "broken.json");
        ADD_FAILURE() << "accepted";
    } catch (const CSMachineDataError& e) {
        EXPECT_EQ(e.file(), "broken.json");
        EXPECT_NE(std::string(e.what()).find("not valid JSON"), std::string::npos);
    }
    EXPECT_THROW(CSMachineData::Load(kAssets / "machines" / "NoSuchMachine" / "machine.json"), CSMachineDataError);

    // Something that is not a file says what it is, at once (a FIFO would block the start).
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("slots-machine-" + std::to_string(::getpid()));
    // machine.json is made as a folder here; the process id in dir's name keeps parallel runs
    // apart.
    std::filesystem::create_directories(dir / "folder" / "machine.json");
    // Asserted, because without the FIFO the second case below would be testing a missing file.
    ASSERT_EQ(::mkfifo((dir / "machine.json").c_str(), 0644), 0);
    for (const auto& [file, problem] : {std::pair{dir / "folder" / "machine.json", "is a folder, not a file"},
                                        std::pair{dir / "machine.json", "is not a regular file"}}) {
        try {
            CSMachineData::Load(file);
            ADD_FAILURE() << "accepted " << file;
        } catch (const CSMachineDataError& e) {
            EXPECT_NE(std::string(e.what()).find(problem), std::string::npos) << e.what();
        }
    }
    std::filesystem::remove_all(dir);
}

// A number too large for a double is refused while parsing; the error still names the field.
TEST(CSMachineData, NumbersTooLargeForJsonNameTheField) {
    // Each row marks one number in the document with 987654321, which occurs nowhere else, so that
    // its text can be found after dumping.
    const struct {
        std::function<void(json&)> mark;
        const char* field;
    } cases[] = {
        {[](json& j) { j["minBet"] = 987654321; }, "minBet"},
        {[](json& j) { j["percents"][1]["percent"] = 987654321; }, "percents[1].percent"},
        {[](json& j) { j["lines"][1]["line"][3][1] = 987654321; }, "lines[1].line[3][1]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        json j = ValidMachine();
        c.mark(j);
        std::string text = j.dump();
        // The swap is made in the text because a json value cannot carry 1e999: it is past the
        // double limit of about 1.8e308, and an infinity would be dumped as null.
        text.replace(text.find("987654321"), 9, "1e999");
        try {
            CSMachineData::Parse(text, "m.json");
            ADD_FAILURE() << "accepted";
        } catch (const CSMachineDataError& e) {
            EXPECT_EQ(e.field(), c.field) << e.what();
        }
    }
}

TEST(CSMachineData, AMachineNamedOtherThanItsSceneIsRefused) {
    // The third argument is the name the document must carry.
    EXPECT_NO_THROW(CSMachineData::Parse(ValidMachine().dump(), "m.json", "Test"));
    try {
        CSMachineData::Parse(ValidMachine().dump(), "m.json", "Zombieland");
        ADD_FAILURE() << "accepted";
    } catch (const CSMachineDataError& e) {
        EXPECT_EQ(e.field(), "machine");
    }
}

// ---- The authored machines ----

std::map<K, CSRule> RulesOf(const CSMachineData& m) {
    std::map<K, CSRule> rules;
    for (const CSSymbolData& d : m.data) rules[d.type] = d.rule;
    return rules;
}

// Chance of each kind on one reel: weight over total, with the share of a SymbolNone entry
// going to the entry after it (or staying SymbolNone when it is last), as the draw walks.
std::map<K, double> ColumnDistribution(const CSMachineData& m, int column) {
    // CSReelRandom supplies both the entries and the total weight, so the shares rest on the
    // game's own list instead of a second reading of symbolEnabled.
    const CSReelRandom reel(m.percents, m.symbolEnabled, column);
    std::map<K, double> p;
    double pending = 0;
    for (const CSSymbolPercent& e : reel.symbols()) {
        const double share = e.percent / static_cast<double>(reel.totalChance());
        if (e.type == K::SymbolNone) {
            // Example with weights 2 for SymbolNone, then 3 and 5 for two kinds: the total is 10,
            // the pending 0.2 joins the next kind's 0.3, and the kinds get 0.5 each.
            pending += share;
            continue;
        }
        // Added, not assigned, so that a kind listed more than once keeps its whole share.
        p[e.type] += share + pending;
        pending = 0;
    }
    if (pending > 0) p[K::SymbolNone] += pending;
    return p;
}

// Expected win of one line in line bets: every cell an independent weighted draw of its
// reel, the line judged by the evaluator's own walk. Exact enumeration, pruned where the
// walk has ended (the cells after that cannot change the line).
double ExpectedLineWin(const CSLine& line, const std::vector<std::map<K, double>>& columns,
                       const std::map<K, CSRule>& rules) {
    // One tile per (position, kind), so that two cells never share a tile.
    std::vector<std::map<K, FakeTile>> tiles(line.line.size());
    for (std::size_t i = 0; i < line.line.size(); ++i) {
        for (const auto& [kind, p] : columns[static_cast<std::size_t>(line[static_cast<int>(i)].column)]) {
            // Map nodes do not move, so the address passed to AddSymbol later stays valid while
            // more tiles are added.
            FakeTile& t = tiles[i][kind];
            t.type = kind;
            t.cell = line[static_cast<int>(i)];
            t.rules = &rules;
        }
    }
    // Returns the expected win from position i on, given the payline so far. It is a std::function
    // because the lambda has to call itself.
    std::function<double(const CSPayline&, std::size_t)> walk = [&](const CSPayline& sofar, std::size_t i) {
        double e = 0;
        for (auto& [kind, tile] : tiles[i]) {
            const double p = columns[static_cast<std::size_t>(line[static_cast<int>(i)].column)].at(kind);
            // Each branch extends its own copy, so sibling kinds start from the same payline.
            CSPayline next = sofar;
            // When the tile is refused or the line is complete, the win is settled. No factor is
            // needed for the cells left over, since the chances of what they show sum to 1.
            if (next.AddSymbol(&tile) && i + 1 < tiles.size()) {
                e += p * walk(next, i + 1);
            } else {
                e += p * (next.isWin() ? next.win : 0.0);
            }
        }
        return e;
    };
    return walk(CSPayline(), 0);
}

// Chance that three or more of the 15 window cells show a scatter.
double BonusChance(const std::vector<std::map<K, double>>& columns) {
    std::vector<double> dist = {1.0};  // dist[n]: chance of n scatters so far
    for (const auto& col : columns) {
        const auto it = col.find(K::SymbolScatter);
        // A reel without scatters gets q = 0 and still runs through its rows, which just appends
        // zeros to the distribution.
        const double q = it == col.end() ? 0.0 : it->second;
        for (int row = 0; row < CSMachineData::kVisibleRows; ++row) {
            std::vector<double> next(dist.size() + 1, 0.0);
            for (std::size_t n = 0; n < dist.size(); ++n) {
                // Cell by cell, the count either stays or rises by one. With q = 0.1 the list goes
                // from {1} to {0.9, 0.1} and then to {0.81, 0.18, 0.01}.
                next[n] += dist[n] * (1 - q);
                next[n + 1] += dist[n] * q;
            }
            dist = next;
        }
    }
    double chance = 0;
    for (std::size_t n = 3; n < dist.size(); ++n) chance += dist[n];
    return chance;
}

// lineReturn is the expected line win per coin of total bet; oneIn is the N of "1 in N" for a
// bonus.
struct ReadmeRow {
    int lines = 0, minBet = 0, maxStep = 0;
    double lineReturn = 0, oneIn = 0;
};

// The machine's row of the figures table in assets/README.md.
bool ReadmeFigures(const std::string& machine, ReadmeRow& row) {
    const std::regex re("\\|\\s*" + machine + "\\s*\\|\\s*(\\d+)\\s*\\|\\s*(\\d+)\\s*\\|\\s*(\\d+)\\s*\\|\\s*([0-9.]+)\\s*\\|\\s*1 in ([0-9.]+)\\s*\\|");
    std::smatch m;
    // A named string is needed because the smatch points into it.
    const std::string text = ReadFile(kAssets / "README.md");
    // Without a matching table row the caller's struct is left untouched.
    if (!std::regex_search(text, m, re)) return false;
    row = {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stod(m[4]), std::stod(m[5])};
    return true;
}

TEST(AuthoredMachines, LoadAndMakeAFullGame) {
    for (const char* name : kMachines) {
        SCOPED_TRACE(name);
        const CSMachineData m = CSMachineData::Load(CSMachineData::PathFor(kAssets, name));
        EXPECT_EQ(m.machine, name);
        // Wild, scatter and the nine paying kinds Symbol_3 ... Symbol_11, each with its picture.
        ASSERT_EQ(m.data.size(), 11u);
        for (const CSSymbolData& d : m.data) {
            EXPECT_EQ(d.sprite, "machines/" + std::string(name) + "/symbols/" + std::string(ToString(d.type)) + ".svg");
            EXPECT_LE(static_cast<int>(d.type), static_cast<int>(K::Symbol_11));
        }
        // About twenty lines, each with its overlay.
        EXPECT_EQ(m.lines.size(), 20u);
        for (const CSLine& line : m.lines) {
            EXPECT_EQ(line.sprite, "machines/" + std::string(name) + "/lines/line_" + std::to_string(line.number) + ".svg");
        }
        EXPECT_GE(m.maxStep, 2);
    }
}

TEST(AuthoredMachines, LineOverlaysRunThroughTheirCells) {
    // The overlay canvas is the reel window, 100 x 100 per cell, y downward, row 0 at the bottom.
    const std::regex points("points=\"([^\"]*)\"");
    for (const char* name : kMachines) {
        const CSMachineData m = CSMachineData::Load(CSMachineData::PathFor(kAssets, name));
        for (const CSLine& line : m.lines) {
            SCOPED_TRACE(line.sprite);
            const std::string svg = ReadFile(kAssets / line.sprite);
            ASSERT_NE(svg.find("viewBox=\"0 0 500 300\""), std::string::npos);
            std::smatch match;
            ASSERT_TRUE(std::regex_search(svg, match, points));
            // The polyline starts on the left edge at the height of the first cell, passes the
            // cell centres and ends on the right edge. Row 0 lies at y = 250 and row 2 at y = 50;
            // column 3 has its centre at x = 350.
            std::string expected = "0," + std::to_string(250 - 100 * line[0].row);
            for (const CSCell& cell : line.line) {
                expected += " " + std::to_string(100 * cell.column + 50) + "," + std::to_string(250 - 100 * cell.row);
            }
            expected += " 500," + std::to_string(250 - 100 * line[4].row);
            // Compared as text, so the file has to use this very spacing and whole numbers.
            EXPECT_EQ(match[1].str(), expected);
        }
    }
}

TEST(AuthoredMachines, ReadmeStatesTheExactLineReturnAndBonusChance) {
    for (const char* name : kMachines) {
        SCOPED_TRACE(name);
        const CSMachineData m = CSMachineData::Load(CSMachineData::PathFor(kAssets, name));
        std::vector<std::map<K, double>> columns;
        for (int c = 0; c < CSMachineData::kColumns; ++c) columns.push_back(ColumnDistribution(m, c));
        const std::map<K, CSRule> rules = RulesOf(m);

        // Per coin of total bet: each line pays in line bets of total bet / number of lines.
        double lineReturn = 0;
        for (const CSLine& line : m.lines) lineReturn += ExpectedLineWin(line, columns, rules);
        // With n lines the line bet is total / n, so the sum in line bets divided by n is the
        // return per coin: 20 lines at 0.7 each sum to 14, which gives 0.7.
        lineReturn /= static_cast<double>(m.lines.size());
        const double bonus = BonusChance(columns);

        ReadmeRow row;
        // Asserted, since an unread row would put zeros into the checks that follow.
        ASSERT_TRUE(ReadmeFigures(name, row)) << "no figures row for " << name << " in assets/README.md";
        EXPECT_EQ(row.lines, static_cast<int>(m.lines.size()));
        EXPECT_EQ(row.minBet, m.minBet);
        EXPECT_EQ(row.maxStep, m.maxStep);
        // The tolerance is half a unit of the fourth decimal, as for a figure rounded to four
        // places, and 1e-9 absorbs floating point noise. The bonus figure gets 0.05 in the same
        // way, for one decimal.
        EXPECT_NEAR(row.lineReturn, lineReturn, 0.00005 + 1e-9) << "line return is " << lineReturn;
        EXPECT_NEAR(row.oneIn, 1.0 / bonus, 0.05 + 1e-9) << "bonus chance is 1 in " << 1.0 / bonus;

        // The machine plays as designed: the lines pay most of the return (bonuses and free games
        // the rest) and a bonus comes now and then.
        EXPECT_GT(lineReturn, 0.6);
        EXPECT_LT(lineReturn, 0.9);
        EXPECT_GE(1.0 / bonus, 70.0);
        EXPECT_LE(1.0 / bonus, 250.0);
    }
}

}  // namespace
