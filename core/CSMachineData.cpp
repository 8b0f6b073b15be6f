/*
 * Turns a machine's JSON text into a checked CSMachineData, or throws a CSMachineDataError that
 * names the file and, where there is one, the field. Load reads the text and passes it to Parse,
 * which builds a JSON tree and walks it with Reader, whose helpers carry the field path along with
 * each value. FieldTracker runs only when the text cannot be parsed, to find a path in a second
 * pass. The order of sections matters: symbol data comes before the weights that refer to it,
 * weights before the enable table, and lines before the bets that are split over them.
 */
#include "core/CSMachineData.h"

#include <cmath>
#include <initializer_list>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/storage/AtomicFile.h"

using nlohmann::json;

// The base class is built before the members, so the message is put together while file and field
// still hold their text; only then are both moved. An empty field drops out of the message,
// leaving "file: problem".
CSMachineDataError::CSMachineDataError(std::string file, std::string field, const std::string& problem)
    : std::runtime_error(file + ": " + (field.empty() ? std::string() : field + ": ") + problem),
      _file(std::move(file)),
      _field(std::move(field)) {}

namespace {

// Finds the field a document's parse fails in (a number too large for a double, 1e999, is
// refused while parsing), so that the error can name it like every other.
class FieldTracker : public nlohmann::json_sax<json> {
public:
    // Stays empty when parsing fails outside any array and before any key; the error then names
    // just the file.
    std::string failedField;

    bool null() override { return Element(); }
    bool boolean(bool) override { return Element(); }
    bool number_integer(number_integer_t) override { return Element(); }
    bool number_unsigned(number_unsigned_t) override { return Element(); }
    bool number_float(number_float_t, const string_t&) override { return Element(); }
    bool string(string_t&) override { return Element(); }
    bool binary(binary_t&) override { return Element(); }
    bool start_object(std::size_t) override { return Open(false); }
    bool start_array(std::size_t) override { return Open(true); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool key(string_t& k) override {
        // The key stays until the next one replaces it, so a failure right after a value is
        // reported under that value's key.
        _frames.back().key = k;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        // The element being read is the one after the last started in the innermost array.
        for (std::size_t i = 0; i < _frames.size(); ++i) {
            const Frame& f = _frames[i];
            const bool innermost = i + 1 == _frames.size();
            if (f.array) {
                // In {"percents":[{"percent":5},{"percent":1e999}]} the array has started 2
                // elements and the failure lies inside the second, so the index is 2 - 1 and the
                // path becomes percents[1].percent. In a plain [5, 1e999] the refused number never
                // reached Element, so started is 1, which already is its index.
                failedField += "[" + std::to_string(innermost ? f.started : f.started - 1) + "]";
            } else if (!f.key.empty()) {
                failedField += (failedField.empty() ? "" : ".") + f.key;
            }
        }
        return false;
    }

private:
    struct Frame {
        bool array = false;
        std::size_t started = 0;  // elements begun in an array
        std::string key;          // the member being read in an object
    };
    bool Element() {
        if (!_frames.empty() && _frames.back().array) ++_frames.back().started;
        return true;
    }
    bool Open(bool array) {
        // A nested container is itself an element of its parent, so it is counted there before its
        // own frame goes on top.
        Element();
        _frames.push_back({array, 0, {}});
        return true;
    }
    bool Close() {
        _frames.pop_back();
        return true;
    }
    std::vector<Frame> _frames;
};

// Walks one document, turning every shape or value problem into an error that names the field.
class Reader {
public:
    explicit Reader(std::string file) : _file(std::move(file)) {}

    [[noreturn]] void Fail(const std::string& field, const std::string& problem) const {
        throw CSMachineDataError(_file, field, problem);
    }

    // Fields of the root have an empty parent and get no leading dot: "minBet", but
    // "data[2].type".
    static std::string Key(const std::string& parent, std::string_view key) {
        return parent.empty() ? std::string(key) : parent + "." + std::string(key);
    }
    static std::string Index(const std::string& parent, std::size_t i) {
        return parent + "[" + std::to_string(i) + "]";
    }

    // Refuses any member not in `keys`, so a misspelt optional name is reported instead of
    // silently ignored. It does not test that the listed members are present; Member does that for
    // the required ones.
    const json& Object(const json& j, const std::string& field, std::initializer_list<std::string_view> keys) const {
        if (!j.is_object()) Fail(field, "expected an object");
        for (const auto& item : j.items()) {
            bool known = false;
            for (std::string_view k : keys) known = known || item.key() == k;
            if (!known) Fail(Key(field, item.key()), "unknown field");
        }
        return j;
    }

    // Call Object on `obj` first. The returned reference points into the parsed tree, so it is
    // good only as long as that tree, which Parse holds in `root`.
    const json& Member(const json& obj, const std::string& field, std::string_view key) const {
        const auto it = obj.find(key);
        if (it == obj.end()) Fail(Key(field, key), "missing field");
        return *it;
    }

    const json& Array(const json& j, const std::string& field) const {
        if (!j.is_array()) Fail(field, "expected an array");
        return j;
    }

    std::string String(const json& j, const std::string& field) const {
        if (!j.is_string()) Fail(field, "expected a string");
        auto s = j.get<std::string>();
        if (s.empty()) Fail(field, "must not be empty");
        return s;
    }

    std::int32_t Int(const json& j, const std::string& field) const {
        // 3.0 is refused too, because the JSON library stores a number written with a fraction as
        // floating point.
        if (!j.is_number_integer()) Fail(field, "expected a whole number");
        // Read in 64 bits so that 3000000000 is reported as out of range instead of being cut to
        // 32 bits.
        const auto v = j.get<std::int64_t>();
        if (v < INT32_MIN || v > INT32_MAX) Fail(field, "out of the 32-bit range");
        return static_cast<std::int32_t>(v);
    }

    // Both ends are allowed, so 0 passes. The limits are tested on the double, before rounding to
    // float could move a value across them.
    float NonNegative(const json& j, const std::string& field, double max) const {
        if (!j.is_number()) Fail(field, "expected a number");
        const double v = j.get<double>();
        if (!std::isfinite(v) || v < 0.0 || v > max) Fail(field, "expected a number from 0 to " + Number(max));
        return static_cast<float>(v);
    }

    static std::string Number(double v) {
        std::ostringstream s;
        s << std::fixed;
        // Whole values print without decimals, so 100 gives "100" while 0.25 gives "0.25"; fixed
        // notation keeps large limits out of exponent form.
        s.precision(v == std::floor(v) ? 0 : 2);
        s << v;
        return s.str();
    }

    bool Bool(const json& j, const std::string& field) const {
        if (!j.is_boolean()) Fail(field, "expected true or false");
        return j.get<bool>();
    }

    // SymbolNone is not refused here: Symbol rejects it, while an entry of percents may use it.
    CSSymbolType Kind(const json& j, const std::string& field) const {
        if (!j.is_string()) Fail(field, "expected a symbol kind name");
        const auto kind = CSSymbolTypeFromName(j.get<std::string>());
        if (!kind) Fail(field, "unknown symbol kind \"" + j.get<std::string>() + "\"");
        return *kind;
    }

    CSAnimationData Animation(const json& j, const std::string& field) const {
        Object(j, field, {"frames", "duration", "delay"});
        CSAnimationData anim;
        const std::string framesField = Key(field, "frames");
        const json& frames = Array(Member(j, field, "frames"), framesField);
        if (frames.empty()) Fail(framesField, "needs at least one frame");
        for (std::size_t i = 0; i < frames.size(); ++i) anim.frames.push_back(String(frames[i], Index(framesField, i)));
        anim.duration = NonNegative(Member(j, field, "duration"), Key(field, "duration"), CSMachineData::kMaxSeconds);
        anim.delay = NonNegative(Member(j, field, "delay"), Key(field, "delay"), CSMachineData::kMaxSeconds);
        return anim;
    }

    // An empty reward list passes here, since the kind is not known at this point; Symbol tests it
    // afterwards.
    CSRule Rule(const json& j, const std::string& field) const {
        Object(j, field, {"reward", "substitutesForWild"});
        CSRule rule;
        const std::string rewardField = Key(field, "reward");
        const json& reward = Array(Member(j, field, "reward"), rewardField);
        for (std::size_t i = 0; i < reward.size(); ++i) rule.reward.push_back(NonNegative(reward[i], Index(rewardField, i), CSMachineData::kMaxExact));
        // operator[] on a const json needs the key to exist, so contains must come first. Without
        // the member, the rule keeps the default that CSRule gives it.
        if (j.contains("substitutesForWild")) {
            rule.substitutesForWild = Bool(j["substitutesForWild"], Key(field, "substitutesForWild"));
        }
        return rule;
    }

    // A kind's data; the expanding-wild animations have the same shape but no pay rule.
    CSSymbolData Symbol(const json& j, const std::string& field, bool withRule) const {
        if (withRule) {
            Object(j, field, {"type", "particle", "animationData", "sprite", "rule"});
        } else {
            Object(j, field, {"type", "particle", "animationData", "sprite"});
        }
        CSSymbolData d;
        d.type = Kind(Member(j, field, "type"), Key(field, "type"));
        // SymbolNone stands for no symbol in the weight list, where it is the one kind allowed
        // without data, so an entry for it is an error.
        if (d.type == CSSymbolType::SymbolNone) Fail(Key(field, "type"), "SymbolNone has no data");
        if (j.contains("particle")) d.particle = String(j["particle"], Key(field, "particle"));
        d.animationData = Animation(Member(j, field, "animationData"), Key(field, "animationData"));
        d.sprite = String(Member(j, field, "sprite"), Key(field, "sprite"));
        if (withRule) {
            d.rule = Rule(Member(j, field, "rule"), Key(field, "rule"));
            // The scatter's rule is never read; every other kind pays from its list.
            if (d.type != CSSymbolType::SymbolScatter && d.rule.reward.empty())
                Fail(Key(field, "rule.reward"), "needs at least one entry");
        }
        return d;
    }

    CSLine Line(const json& j, const std::string& field, std::size_t lineCount) const {
        Object(j, field, {"number", "sprite", "line"});
        CSLine line;
        line.number = Int(Member(j, field, "number"), Key(field, "number"));
        // `lineCount` is the length of the whole list. Together with the duplicate test in Parse,
        // this means that n lines use each number from 1 to n exactly once.
        if (line.number < 1 || static_cast<std::size_t>(line.number) > lineCount) {
            Fail(Key(field, "number"), "must be between 1 and the number of lines (" + std::to_string(lineCount) + ")");
        }
        line.sprite = String(Member(j, field, "sprite"), Key(field, "sprite"));
        const std::string cellsField = Key(field, "line");
        const json& cells = Array(Member(j, field, "line"), cellsField);
        if (cells.size() != static_cast<std::size_t>(CSMachineData::kColumns)) {
            Fail(cellsField, "needs one cell per reel (" + std::to_string(CSMachineData::kColumns) + ")");
        }
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const std::string cellField = Index(cellsField, i);
            const json& cell = cells[i];
            if (!cell.is_array() || cell.size() != 2) Fail(cellField, "expected [column, row]");
            const int column = Int(cell[0], cellField + "[0]");
            const int row = Int(cell[1], cellField + "[1]");
            if (column < 0 || column >= CSMachineData::kColumns || row < 0 || row >= CSMachineData::kVisibleRows) {
                Fail(cellField, "cell (" + std::to_string(column) + ", " + std::to_string(row) +
                                    ") is outside the 5 x 3 window");
            }
            // Evaluation reads a line left to right, one reel at a time.
            if (column != static_cast<int>(i)) Fail(cellField, "cell " + std::to_string(i) + " must be in column " + std::to_string(i));
            line.line.emplace_back(column, row);
        }
        return line;
    }

private:
    std::string _file;
};

}  // namespace

// A linear search that returns a pointer into `data`, or null when the kind has no entry. Adding
// to `data` can move the entries, so don't keep the pointer across a change.
const CSSymbolData* CSMachineData::DataOf(CSSymbolType type) const {
    for (const CSSymbolData& d : data) {
        if (d.type == type) return &d;
    }
    return nullptr;
}

std::filesystem::path CSMachineData::PathFor(const std::filesystem::path& assetsDir, std::string_view machine) {
    return assetsDir / "machines" / std::string(machine) / "machine.json";
}

CSMachineData CSMachineData::Load(const std::filesystem::path& file, std::string_view expectedMachine) {
    int error = 0;
    const auto text = engine::AtomicFile::Read(file, &error, engine::AtomicFile::GameDataMaxBytes);
    // No field is to blame for a failed read, so the error carries only the file. Problem gets the
    // same size limit as Read, so that its message can match the limit applied.
    if (!text) throw CSMachineDataError(file.string(), "", engine::AtomicFile::Problem(error, engine::AtomicFile::GameDataMaxBytes));
    return Parse(*text, file.string(), expectedMachine);
}

// `fileName` only labels errors; nothing is opened here. The result is built in a local, so a
// failed check throws and the caller never receives a half-filled machine.
CSMachineData CSMachineData::Parse(std::string_view text, const std::string& fileName, std::string_view expectedMachine) {
    Reader r(fileName);
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {
        FieldTracker tracker;
        // The exception does not give the field path, so the same text is parsed again with the
        // tracker, which stops at the same failure. Fail then throws, and the code below runs only
        // with a complete tree.
        json::sax_parse(text, &tracker);
        r.Fail(tracker.failedField, std::string("not valid JSON (") + e.what() + ")");
    }
    r.Object(root, "", {"machine", "minBet", "maxStep", "data", "wildExpand", "wildExpandStay", "percents",
                        "symbolEnabled", "lines"});

    CSMachineData m;
    m.machine = r.String(r.Member(root, "", "machine"), "machine");

    // Symbol data: each kind once; the wild's rule pays lines made only of wilds.
    const json& data = r.Array(r.Member(root, "", "data"), "data");
    for (std::size_t i = 0; i < data.size(); ++i) {
        const std::string field = Reader::Index("data", i);
        CSSymbolData d = r.Symbol(data[i], field, true);
        // Tested before the new entry is added, so DataOf sees only the earlier ones; the second
        // of two equal kinds is the one reported.
        if (m.DataOf(d.type) != nullptr) r.Fail(field + ".type", std::string(ToString(d.type)) + " is listed twice");
        m.data.push_back(std::move(d));
    }

    m.wildExpand = r.Symbol(r.Member(root, "", "wildExpand"), "wildExpand", false);
    m.wildExpandStay = r.Symbol(r.Member(root, "", "wildExpandStay"), "wildExpandStay", false);

    // Weight list: every kind a reel can yield needs data.
    const json& percents = r.Array(r.Member(root, "", "percents"), "percents");
    if (percents.empty()) r.Fail("percents", "needs at least one entry");
    for (std::size_t i = 0; i < percents.size(); ++i) {
        const std::string field = Reader::Index("percents", i);
        r.Object(percents[i], field, {"percent", "type"});
        CSSymbolPercent p;
        p.percent = r.NonNegative(r.Member(percents[i], field, "percent"), field + ".percent", kMaxWeight);
        p.type = r.Kind(r.Member(percents[i], field, "type"), field + ".type");
        // Needs the finished `data` list. SymbolNone is let through because it has no data to
        // find.
        if (p.type != CSSymbolType::SymbolNone && m.DataOf(p.type) == nullptr) {
            r.Fail(field + ".type", std::string(ToString(p.type)) + " has no entry in data");
        }
        m.percents.push_back(p);
    }

    // Enablement: one row of five per weight entry, and every reel able to draw something.
    const json& enabled = r.Array(r.Member(root, "", "symbolEnabled"), "symbolEnabled");
    // Row i of the table belongs to entry i of percents. The reel check below uses one index for
    // both, so their lengths must agree before it runs.
    if (enabled.size() != percents.size()) {
        r.Fail("symbolEnabled", "needs one row per entry of percents (" + std::to_string(percents.size()) + "), has " +
                                    std::to_string(enabled.size()));
    }
    for (std::size_t i = 0; i < enabled.size(); ++i) {
        const std::string field = Reader::Index("symbolEnabled", i);
        const json& row = r.Array(enabled[i], field);
        if (row.size() != static_cast<std::size_t>(kColumns)) r.Fail(field, "needs one flag per reel (5)");
        CS2DBoolArray::L2D l2d;
        for (std::size_t c = 0; c < row.size(); ++c) l2d.l1.push_back(r.Bool(row[c], Reader::Index(field, c)));
        m.symbolEnabled.l0.push_back(std::move(l2d));
    }
    // An entry counts for a reel only if its flag is set, its weight is above 0 and its kind is
    // not SymbolNone. A reel whose enabled entries all weigh 0 is refused, even if the same kinds
    // have weight through other entries disabled there.
    for (int c = 0; c < kColumns; ++c) {
        bool drawable = false;
        for (std::size_t i = 0; i < m.percents.size(); ++i) {
            drawable = drawable || (m.symbolEnabled(static_cast<int>(i), c) && m.percents[i].percent > 0.0f &&
                                    m.percents[i].type != CSSymbolType::SymbolNone);
        }
        if (!drawable) r.Fail("symbolEnabled", "reel " + std::to_string(c) + " has no enabled entry with a weight above 0");
    }

    // Paylines: numbered 1 ... n, each once, all different.
    const json& lines = r.Array(r.Member(root, "", "lines"), "lines");
    // Also keeps the line count from being 0 in the remainder and the division of the bet checks
    // below.
    if (lines.empty()) r.Fail("lines", "needs at least one line");
    std::set<int> numbers;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string field = Reader::Index("lines", i);
        CSLine line = r.Line(lines[i], field, lines.size());
        // insert reports false in `second` when the number is already in the set.
        if (!numbers.insert(line.number).second) r.Fail(field + ".number", "number " + std::to_string(line.number) + " is used twice");
        for (std::size_t k = 0; k < m.lines.size(); ++k) {
            // Only the cells are compared: a different number or picture does not make a repeated
            // path acceptable, as it would pay twice for the same symbols.
            if (m.lines[k].line == line.line) r.Fail(field + ".line", "same cells as " + Reader::Index("lines", k));
        }
        m.lines.push_back(std::move(line));
    }

    // Bets: the total bet is split over the lines in whole numbers, so step 1 must split evenly.
    m.minBet = r.Int(r.Member(root, "", "minBet"), "minBet");
    // With 5 lines, 25 passes and 24 fails because it leaves 4. CSFindMatchManager::LineBet drops
    // such a remainder, so part of the bet would not count on any line. Multiples of an even split
    // stay even, so the higher steps need no test of their own.
    if (m.minBet <= 0 || m.minBet % static_cast<std::int32_t>(m.lines.size()) != 0) {
        r.Fail("minBet", "must be a positive multiple of the number of lines (" + std::to_string(m.lines.size()) + ")");
    }
    if (m.minBet > kMaxExact) r.Fail("minBet", "must be at most " + Reader::Number(kMaxExact));
    m.maxStep = r.Int(r.Member(root, "", "maxStep"), "maxStep");
    if (m.maxStep < 1) r.Fail("maxStep", "must be 1 or more");
    // Bets and wins are counted in 32-bit floats: the largest total bet and the largest line
    // win must stay whole numbers a float holds exactly.
    const std::int64_t maxTotalBet = std::int64_t{m.minBet} * m.maxStep;
    if (maxTotalBet > kMaxExact) {
        r.Fail("maxStep", "minBet x maxStep (" + std::to_string(maxTotalBet) + ") must be at most " + Reader::Number(kMaxExact));
    }
    // The division is exact, since minBet is a multiple of the line count: 25 x 10 = 250 over 5
    // lines is a line bet of 50, and a reward of 200 then pays 10000.
    const double maxLineBet = static_cast<double>(maxTotalBet / static_cast<std::int64_t>(m.lines.size()));
    for (std::size_t i = 0; i < m.data.size(); ++i) {
        // The scatter pseudo-line adds nothing to the win amount, so its rewards need no limit
        // here.
        if (m.data[i].type == CSSymbolType::SymbolScatter) continue;
        const auto& reward = m.data[i].rule.reward;
        for (std::size_t k = 0; k < reward.size(); ++k) {
            if (maxLineBet * reward[k] > kMaxExact) {
                r.Fail(Reader::Index(Reader::Index("data", i) + ".rule.reward", k),
                       "pays more than " + Reader::Number(kMaxExact) + " at the top bet (line bet " + Reader::Number(maxLineBet) + ")");
            }
        }
    }

    // An empty `expectedMachine` skips this test. It comes last, so a wrong name is reported only
    // for a file that is otherwise valid.
    if (!expectedMachine.empty() && m.machine != expectedMachine)
        r.Fail("machine", "is \"" + m.machine + "\", the scene is \"" + std::string(expectedMachine) + "\"");
    return m;
}
