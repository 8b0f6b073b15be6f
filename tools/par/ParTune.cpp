/*
 * Tunes a machine's weights, and optionally its pay table, until the exact sheet meets the
 * targets, then puts the result back into the authored JSON. Tune holds the current Point and asks
 * Search to nudge one coordinate, build the machine that Point stands for, and score its sheet as
 * a single loss. Trials are scored on rounded values, so the sheet kept with the best Point
 * describes the data that Tune returns. TunedJson then replaces weights and pays in the original
 * document and leaves its other fields alone.
 */
#include "tools/par/ParTune.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace par {
namespace {

// Weights are written with two decimals, pays as whole line bets: the figures are worked out
// on exactly what the file will hold.
double RoundWeight(double w) { return std::max(0.01, std::round(w * 100.0) / 100.0); }

// Takes a fraction: 0.95 comes out as 95.000 %.
std::string Percent(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.3f %%", 100.0 * v);
    return b;
}
std::string Number(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", v);
    return b;
}

// weights runs parallel to Search::_moved, not to the machine's full list of percents. payScale is
// relative to the starting pays, not to the last accepted ones.
struct Point {
    std::vector<double> weights;  // of the entries the search moves
    double payScale = 1.0;
};

class Search {
public:
    Search(const Machine& start, std::filesystem::path assets, const TuneTargets& t) : _start(start.data()), _assets(std::move(assets)), _t(t) {
        for (std::size_t i = 0; i < _start.percents.size(); ++i) {
            // Entries at zero weight stay out of the search and so remain at zero.
            if (_start.percents[i].percent > 0.0f) _moved.push_back(i);
        }
        _spread = t.hitFrequency.has_value() || t.volatilityIndex.has_value();
    }

    Point From() const {
        Point p;
        for (std::size_t i : _moved) p.weights.push_back(_start.percents[i].percent);
        return p;
    }

    // Builds on _start each time, so rounding does not pile up from one trial to the next.
    CSMachineData Apply(const Point& p) const {
        CSMachineData d = _start;
        for (std::size_t k = 0; k < _moved.size(); ++k) d.percents[_moved[k]].percent = static_cast<float>(RoundWeight(p.weights[k]));
        if (_t.scalePays) {
            for (CSSymbolData& s : d.data) {
                for (float& r : s.rule.reward) {
                    // A pay of 10 at scale 1.25 goes from 12.5 to 13. A positive pay keeps at
                    // least 1, and zero stays zero.
                    if (r > 0.0f) r = static_cast<float>(std::max(1.0, std::round(r * p.payScale)));
                }
            }
        }
        return d;
    }

    struct Scored {
        ExactSheet sheet;
        double loss = 0.0;
    };
    Scored Evaluate(const Point& p) {
        ++evaluations;
        Scored s;
        s.sheet = ComputeExact(Machine::FromData(Apply(p), _assets), _t.betStep, _spread);
        // The error in tolerances: 0.951 against 0.95 with 0.0005 is 2, a loss of 4.
        const double r = (s.sheet.totalReturn - _t.totalReturn) / _t.returnTolerance;
        s.loss = r * r;
        // A missed range weighs as much as a return a hundred tolerances off per unit below.
        auto band = [&](const std::optional<Band>& b, double v, double unit) {
            if (!b) return;
            // A figure that could not be worked out counts as one unit missed. Left as NaN it
            // would make the loss comparison in Tune false and stall the search.
            const double miss = std::isnan(v) ? 1.0 : b->Miss(v) / unit;
            // The fixed 100 equals a return ten tolerances off, so even a hair outside a range is
            // costly. A hit frequency 0.02 out is 2 units: 40000 + 100.
            s.loss += 1e4 * miss * miss + (miss > 0.0 ? 1e2 : 0.0);
        };
        band(_t.hitFrequency, s.sheet.hitFrequency, 0.01);
        // No bonus at all is scored as one in a billion spins, which keeps the loss finite.
        band(_t.bonusOneIn, s.sheet.bonusChance > 0.0 ? 1.0 / s.sheet.bonusChance : 1e9, 5.0);
        band(_t.volatilityIndex, s.sheet.volatilityIndex, 0.25);
        return s;
    }

    // NaN fails Holds, so a figure without a value does not meet its range. The tests that fill
    // missed in Tune must stay in step with these.
    bool Met(const ExactSheet& e) const {
        if (std::abs(e.totalReturn - _t.totalReturn) > _t.returnTolerance) return false;
        if (_t.hitFrequency && !(_t.hitFrequency->Holds(e.hitFrequency))) return false;
        if (_t.bonusOneIn && !(e.bonusChance > 0.0 && _t.bonusOneIn->Holds(1.0 / e.bonusChance))) return false;
        if (_t.volatilityIndex && !_t.volatilityIndex->Holds(e.volatilityIndex)) return false;
        return true;
    }

    // Coordinates below _moved.size() are weights; the pay scale, when used, comes after them.
    std::size_t Dimensions() const { return _moved.size() + (_t.scalePays ? 1 : 0); }
    // Moves coordinate k by the factor f; false when the move leaves the allowed range.
    bool Move(Point& p, std::size_t k, double f) const {
        if (k < _moved.size()) {
            // Compared after rounding: 0.01 x 1.25 is still written as 0.01, so the sheet would
            // not change and the evaluation is spared. p is altered even when the answer is false,
            // so Tune passes a copy.
            const double before = RoundWeight(p.weights[k]);
            p.weights[k] = std::clamp(p.weights[k] * f, 0.01, CSMachineData::kMaxWeight);
            return RoundWeight(p.weights[k]) != before;
        }
        p.payScale = std::clamp(p.payScale * f, 0.05, 20.0);
        return true;
    }

    int evaluations = 0;

private:
    CSMachineData _start;
    std::filesystem::path _assets;
    TuneTargets _t;
    std::vector<std::size_t> _moved;
    bool _spread = false;
};

}  // namespace

TuneResult Tune(const Machine& start, const std::filesystem::path& assetsDir, const TuneTargets& targets,
                const std::function<void(const TuneStep&)>& progress) {
    Search search(start, assetsDir, targets);
    Point at = search.From();
    Search::Scored best = search.Evaluate(at);
    double step = 0.25;
    int round = 0;
    // Tested between rounds, so a round under way can run past it by up to two evaluations per
    // coordinate.
    constexpr int kMostEvaluations = 4000;
    // Coordinate descent with multiplicative steps: each round tries every weight (and the pay
    // scale) up and down, keeps the first move that helps, and halves the step after a round
    // that found none.
    while (!search.Met(best.sheet) && step > 1e-3 && search.evaluations < kMostEvaluations) {
        bool improved = false;
        for (std::size_t k = 0; k < search.Dimensions(); ++k) {
            // The second factor undoes the first: 1.25, then 0.8.
            for (const double f : {1.0 + step, 1.0 / (1.0 + step)}) {
                Point next = at;
                if (!search.Move(next, k, f)) continue;
                Search::Scored s = search.Evaluate(next);
                if (s.loss < best.loss) {
                    // at and best must change together, since the result pairs the data of one
                    // with the sheet of the other.
                    at = std::move(next);
                    best = std::move(s);
                    improved = true;
                    break;
                }
            }
            if (search.Met(best.sheet)) break;
        }
        ++round;
        // From 0.25, eight rounds without a gain bring the step to about 0.00098, below the limit
        // that ends the search.
        if (!improved) step /= 2.0;
        if (progress) progress({round, search.evaluations, best.loss, best.sheet});
    }

    TuneResult out;
    out.data = search.Apply(at);
    out.sheet = best.sheet;
    out.payScale = at.payScale;
    out.evaluations = search.evaluations;
    out.met = search.Met(best.sheet);
    const ExactSheet& e = best.sheet;
    if (std::abs(e.totalReturn - targets.totalReturn) > targets.returnTolerance) {
        out.missed.push_back("return at bet step " + std::to_string(targets.betStep) + " " + Percent(targets.totalReturn) + " (closest " + Percent(e.totalReturn) + ")");
    }
    if (targets.hitFrequency && !targets.hitFrequency->Holds(e.hitFrequency)) {
        out.missed.push_back("hit frequency " + Percent(targets.hitFrequency->low) + " to " + Percent(targets.hitFrequency->high) + " (closest " +
                             (std::isnan(e.hitFrequency) ? "none: " + e.hitWhy : Percent(e.hitFrequency)) + ")");
    }
    if (targets.bonusOneIn && !(e.bonusChance > 0.0 && targets.bonusOneIn->Holds(1.0 / e.bonusChance))) {
        out.missed.push_back("bonus 1 in " + Number(targets.bonusOneIn->low) + " to 1 in " + Number(targets.bonusOneIn->high) + " (closest 1 in " +
                             Number(e.bonusChance > 0.0 ? 1.0 / e.bonusChance : INFINITY) + ")");
    }
    if (targets.volatilityIndex && !targets.volatilityIndex->Holds(e.volatilityIndex)) {
        out.missed.push_back("volatility index " + Number(targets.volatilityIndex->low) + " to " + Number(targets.volatilityIndex->high) + " (closest " +
                             Number(e.volatilityIndex) + ")");
    }
    return out;
}

std::string TunedJson(const std::filesystem::path& original, const CSMachineData& tuned) {
    std::ifstream in(original);
    if (!in) throw std::runtime_error("cannot read " + original.string());
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(in);
    // Whole values are written as integers, 15 and not 15.0; the bound keeps the cast within 64
    // bits.
    auto number = [](double v) { return v == std::floor(v) && std::abs(v) < 1e15 ? nlohmann::ordered_json(static_cast<std::int64_t>(v)) : nlohmann::ordered_json(v); };
    auto& percents = j.at("percents");
    // Weights are put back by position, which needs both lists to be equally long.
    if (percents.size() != tuned.percents.size()) throw std::runtime_error(original.string() + ": percents differ from the tuned machine");
    // A float near 1.23 widens to a double with stray digits, so it is rounded again to print as
    // 1.23.
    for (std::size_t i = 0; i < percents.size(); ++i) percents[i]["percent"] = number(std::round(static_cast<double>(tuned.percents[i].percent) * 100.0) / 100.0);
    auto& data = j.at("data");
    for (auto& d : data) {
        const std::string type = d.at("type").get<std::string>();
        const auto it = std::find_if(tuned.data.begin(), tuned.data.end(), [&](const CSSymbolData& s) { return ToString(s.type) == type; });
        // Symbols are matched by type, not position; one without a match or a rule keeps what the
        // file had.
        if (it == tuned.data.end() || !d.contains("rule")) continue;
        nlohmann::ordered_json reward = nlohmann::ordered_json::array();
        for (float r : it->rule.reward) reward.push_back(number(r));
        d["rule"]["reward"] = reward;
    }
    return j.dump(2) + "\n";
}

}  // namespace par
