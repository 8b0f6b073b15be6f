/*
 * Works out exact line and scatter figures of a spin from its odds, without sampling. LineCodes
 * turns a line's walk into a small integer, so the moment functions can keep probability tables
 * indexed by code and push them forward one reel at a time. PairMoment does this for two lines at
 * once and LinesSecondMoment sums it over line pairs, while LinesTimesScatters follows one line
 * together with a scatter count. ComputeHitOdds instead enumerates the windows of the first two
 * reels and covers the other reels with precomputed tables, giving a reason and no figure when
 * three reels do not settle a line.
 */
#include "tools/par/ParSpread.h"

#include <algorithm>
#include <map>
#include <vector>

namespace par {
namespace {

constexpr std::uint8_t kWild = 1;
constexpr std::uint8_t kScatter = 2;

// A line's walk packed in a small number: an open walk by kind and count (kind x 8 + count),
// an ended one only by what it pays (kOpenCodes + the pay's index).
constexpr int kOpenCodes = kKinds * 8;

// The constructor steps each open code by each kind, and Code files the pay of an ended walk the
// first time it is met. Size therefore covers the codes Next can return, and callers may size
// their tables from it once. The Machine is held by reference and must outlive this object.
class LineCodes {
public:
    explicit LineCodes(const Machine& m) : _m(m) {
        for (int code = 0; code < kOpenCodes; ++code) {
            for (int t = 0; t < kKinds; ++t) {
                const LineState s{static_cast<std::uint8_t>(code / 8), static_cast<std::uint8_t>(code % 8), true};
                _open[static_cast<std::size_t>(code)][static_cast<std::size_t>(t)] = Code(StepLine(s, static_cast<std::uint8_t>(t)));
            }
        }
    }
    // Kind 3 with count 2 gives 26, and 26 / 8 and 26 % 8 give them back, which holds while counts
    // stay below 8. Ended walks are matched by exact pay, so two that pay the same share a code
    // and the tables stay small.
    int Code(const LineState& s) {
        if (s.open) return s.kind * 8 + s.count;
        const float pay = _m.Pay(s.kind, s.count);
        const auto it = std::find(_pays.begin(), _pays.end(), pay);
        if (it != _pays.end()) return kOpenCodes + static_cast<int>(it - _pays.begin());
        _pays.push_back(pay);
        return kOpenCodes + static_cast<int>(_pays.size()) - 1;
    }
    static bool Open(int code) { return code < kOpenCodes; }
    // An ended code maps to itself: later tiles cannot change what the walk pays.
    int Next(int code, int tile) const { return Open(code) ? _open[static_cast<std::size_t>(code)][static_cast<std::size_t>(tile)] : code; }
    // What the walk pays once every reel has been offered.
    double Pay(int code) const {
        if (Open(code)) return _m.Pay(code / 8, code % 8);
        return _pays[static_cast<std::size_t>(code - kOpenCodes)];
    }
    int Size() const { return kOpenCodes + static_cast<int>(_pays.size()); }

private:
    const Machine& _m;
    std::array<std::array<int, kKinds>, kOpenCodes> _open{};
    std::vector<float> _pays;
};

// Cells are numbered down each column in turn, so with three rows cell 7 in column 2 is row 1.
int RowOf(const Machine& m, int line, int column) { return m.lineCells(line)[static_cast<std::size_t>(column)] - column * kRows; }

struct Cell {
    int kind;
    double p;
};
struct CellPair {
    int a, b;
    double p;
};

// Kinds without odds are left out, so callers can count on p being above zero.
std::vector<Cell> Marginal(const std::array<double, kKinds>& o) {
    std::vector<Cell> out;
    for (int k = 0; k < kKinds; ++k) {
        if (o[static_cast<std::size_t>(k)] > 0.0) out.push_back({k, o[static_cast<std::size_t>(k)]});
    }
    return out;
}

// The joint odds of two window cells of one reel (the same cell when the rows agree).
std::vector<CellPair> Joint(const std::array<double, kKinds>& o, bool sameRow, bool grown) {
    std::vector<CellPair> out;
    if (!grown) {
        for (const Cell& a : Marginal(o)) {
            // One cell cannot show two kinds, so a shared row yields matching pairs with the plain
            // odds, not a product.
            if (sameRow) {
                out.push_back({a.kind, a.kind, a.p});
                continue;
            }
            for (const Cell& b : Marginal(o)) out.push_back({a.kind, b.kind, a.p * b.p});
        }
        return out;
    }
    // A wild anywhere in the window turns the column into three wilds; without one, every cell
    // draws from the other kinds alone.
    const double noWild = 1.0 - o[kWild];
    // With wild odds of 0.1, noWild is 0.9 and grownChance is 1 - 0.729 = 0.271.
    const double grownChance = 1.0 - noWild * noWild * noWild;
    if (grownChance > 0.0) out.push_back({kWild, kWild, grownChance});
    // When wilds are certain there is nothing left to share out, and the divisions by noWild below
    // would be by zero.
    if (noWild <= 0.0) return out;
    for (int a = 0; a < kKinds; ++a) {
        if (a == kWild || o[static_cast<std::size_t>(a)] <= 0.0) continue;
        // The odds given that the cell is not wild: 0.18 becomes 0.2 when noWild is 0.9, and the
        // same-row pair then gets 0.729 x 0.2 = 0.1458.
        const double pa = o[static_cast<std::size_t>(a)] / noWild;
        if (sameRow) {
            out.push_back({a, a, (1.0 - grownChance) * pa});
            continue;
        }
        for (int b = 0; b < kKinds; ++b) {
            if (b == kWild || o[static_cast<std::size_t>(b)] <= 0.0) continue;
            out.push_back({a, b, (1.0 - grownChance) * pa * o[static_cast<std::size_t>(b)] / noWild});
        }
    }
    return out;
}

// The marginal odds of one cell under the grown model.
std::array<double, kKinds> GrownOdds(const std::array<double, kKinds>& o) {
    std::array<double, kKinds> g{};
    const double noWild = 1.0 - o[kWild];
    // A kind stays visible when the other two cells are free of wilds too, hence the square: 0.18
    // x 0.81 = 0.1458, the same-row figure Joint gives.
    for (std::size_t k = 0; k < g.size(); ++k) g[k] = k == kWild ? 1.0 - noWild * noWild * noWild : o[k] * noWild * noWild;
    return g;
}

// E[pay of line a x pay of line b], walking both lines reel by reel.
double PairMoment(const Machine& m, LineCodes& codes, const ReelOdds& odds, int la, int lb, bool grown) {
    // The tables are flat, n by n, with key a * n + b. live lists the keys in use, so a reel's
    // step skips the empty rest.
    const int n = codes.Size();
    std::vector<double> now(static_cast<std::size_t>(n * n), 0.0), next(now.size(), 0.0);
    std::vector<int> live{codes.Code({}) * n + codes.Code({})}, nextLive;
    now[static_cast<std::size_t>(live[0])] = 1.0;
    for (int c = 0; c < kColumns; ++c) {
        const auto& o = odds[static_cast<std::size_t>(c)];
        const std::vector<Cell> single = Marginal(grown ? GrownOdds(o) : o);
        // Lines that cross this reel on the same row read the same cell, which ties their pays
        // together.
        const std::vector<CellPair> both = Joint(o, RowOf(m, la, c) == RowOf(m, lb, c), grown);
        nextLive.clear();
        auto add = [&](int a, int b, double p) {
            const std::size_t i = static_cast<std::size_t>(a * n + b);
            // Zero marks a key not yet listed. The odds added are positive, so a key enters
            // nextLive once and is not counted twice later.
            if (next[i] == 0.0) nextLive.push_back(a * n + b);
            next[i] += p;
        };
        for (int key : live) {
            const double p = now[static_cast<std::size_t>(key)];
            // Cleared as it is read, so that after the swap this table can serve as an empty next.
            now[static_cast<std::size_t>(key)] = 0.0;
            const int a = key / n, b = key % n;
            const bool openA = LineCodes::Open(a), openB = LineCodes::Open(b);
            if (openA && openB) {
                for (const CellPair& q : both) add(codes.Next(a, q.a), codes.Next(b, q.b), p * q.p);
            } else if (openA) {
                // An ended walk ignores its tile, so the open line needs just the odds of its own
                // cell.
                for (const Cell& q : single) add(codes.Next(a, q.kind), b, p * q.p);
            } else if (openB) {
                for (const Cell& q : single) add(a, codes.Next(b, q.kind), p * q.p);
            } else {
                add(a, b, p);
            }
        }
        std::swap(now, next);
        std::swap(live, nextLive);
    }
    double sum = 0.0;
    for (int key : live) sum += now[static_cast<std::size_t>(key)] * codes.Pay(key / n) * codes.Pay(key % n);
    return sum;
}

}  // namespace

// Sums the chance of no hit and takes it from 1 at the end. Lines overlap, so hits cannot simply
// be added, but with the first two reels fixed a miss is a product over the third reel's rows.
HitOdds ComputeHitOdds(const Machine& m, const ReelOdds& odds) {
    HitOdds out;
    std::array<std::vector<int>, kColumns> kinds;
    for (int c = 0; c < kColumns; ++c) {
        for (const Cell& q : Marginal(odds[static_cast<std::size_t>(c)])) kinds[static_cast<std::size_t>(c)].push_back(q.kind);
    }
    // After three tiles a line must be known to pay or not, whatever the last two reels show.
    std::map<std::pair<int, int>, bool> headPays;  // (kind, count) of a walk still open after three
    // Gives 1 or 0 when the line is settled and -1 when it is not. An open walk is tried with the
    // pairs of kinds the last two reels can show, and the first disagreement ends the trial.
    auto paysAfterThree = [&](const LineState& s) -> int {
        if (!s.open) return m.Pay(s.kind, s.count) > 0.0f ? 1 : 0;
        int verdict = -1;
        for (int d : kinds[3]) {
            for (int e : kinds[4]) {
                const LineState f = StepLine(StepLine(s, static_cast<std::uint8_t>(d)), static_cast<std::uint8_t>(e));
                const int v = m.Pay(f.kind, f.count) > 0.0f ? 1 : 0;
                if (verdict >= 0 && v != verdict) return -1;
                verdict = v;
            }
        }
        return verdict;
    };
    // accept[k0][k1]: the kinds on the third reel that make a line starting k0, k1 pay.
    std::array<std::array<std::uint32_t, kKinds>, kKinds> accept{};
    for (int a : kinds[0]) {
        for (int b : kinds[1]) {
            const LineState two = StepLine(StepLine({}, static_cast<std::uint8_t>(a)), static_cast<std::uint8_t>(b));
            for (int d : kinds[2]) {
                const int v = paysAfterThree(StepLine(two, static_cast<std::uint8_t>(d)));
                if (v < 0) {
                    // Both figures are still empty at this return, so the caller gets the reason
                    // alone.
                    out.why = "the first three reels do not decide whether a line pays (a kind pays some runs of three or more and not others)";
                    return out;
                }
                // Kind d is bit d: if kinds 1 and 4 complete a paying start, the entry is 2 + 16 =
                // 18.
                if (v) accept[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] |= 1u << d;
            }
        }
    }
    const auto& third = odds[2];
    const double scatter3 = third[kScatter];
    std::vector<double> missOther(1u << kKinds, 0.0);  // the chance of a kind outside the mask, scatters aside
    for (std::uint32_t mask = 0; mask < missOther.size(); ++mask) {
        for (int k = 0; k < kKinds; ++k) {
            // Scatters are kept apart because they also count towards the bonus. With scatter odds
            // of 0.05 and 0.2 for the other kinds in the mask, the entry is 0.75.
            if (k != kScatter && !(mask >> k & 1u)) missOther[mask] += third[static_cast<std::size_t>(k)];
        }
    }
    // Scatters on the last two reels: at most t of them.
    std::array<double, 7> last{1.0};
    for (int c = 3; c < kColumns; ++c) {
        const double p = odds[static_cast<std::size_t>(c)][kScatter];
        for (int r = 0; r < kRows; ++r) {
            // Adds one cell to the distribution. n runs downwards so that last[n - 1] still holds
            // its value from before this cell; with p = 0.1, two cells give 0.81, 0.18 and 0.01.
            for (int n = 6; n >= 0; --n) last[static_cast<std::size_t>(n)] = last[static_cast<std::size_t>(n)] * (1 - p) + (n > 0 ? last[static_cast<std::size_t>(n - 1)] * p : 0.0);
        }
    }
    std::array<double, 7> atMost{};
    for (int n = 0; n < 7; ++n) atMost[static_cast<std::size_t>(n)] = last[static_cast<std::size_t>(n)] + (n > 0 ? atMost[static_cast<std::size_t>(n - 1)] : 0.0);

    const int lines = m.lineCount();
    std::vector<std::array<int, 3>> rows(static_cast<std::size_t>(lines));
    for (int l = 0; l < lines; ++l) rows[static_cast<std::size_t>(l)] = {RowOf(m, l, 0), RowOf(m, l, 1), RowOf(m, l, 2)};
    const ColumnTable& c0 = m.column(0);
    const ColumnTable& c1 = m.column(1);
    double noHit = 0.0, noLine = 0.0;
    for (std::size_t i = 0; i < c0.packed.size(); ++i) {
        const std::uint32_t w0 = c0.packed[i];
        for (std::size_t j = 0; j < c1.packed.size(); ++j) {
            const std::uint32_t w1 = c1.packed[j];
            std::uint32_t mask[3] = {0, 0, 0};
            // A packed window holds one kind per byte, row 0 lowest, and its scatter count in the
            // top byte. Lines that end on the same third-reel row pool their winning kinds, since
            // one tile there can complete several of them.
            for (const auto& r : rows) mask[r[2]] |= accept[w0 >> (8 * r[0]) & 0xFF][w1 >> (8 * r[1]) & 0xFF];
            // Per row of the third reel: no line paid and no scatter, or no line paid and a scatter.
            double q[4] = {1.0, 0.0, 0.0, 0.0};
            double none = 1.0;
            for (const std::uint32_t mk : mask) {
                const double a = missOther[mk];
                // A scatter that itself completes a line is already a hit, so it adds nothing to
                // the chance of a miss.
                const double b = (mk >> kScatter & 1u) ? 0.0 : scatter3;
                none *= a + b;
                // q[n] is the chance of no paid line with n scatters so far on this reel, updated
                // from the top for the same reason as last.
                for (int n = 3; n >= 0; --n) q[n] = q[n] * a + (n > 0 ? q[n - 1] * b : 0.0);
            }
            const double p = c0.probability[i] * c1.probability[j];
            const int before = static_cast<int>(w0 >> 24) + static_cast<int>(w1 >> 24);
            double stillNone = 0.0;
            for (int n = 0; n <= 3; ++n) {
                // The scatters the last two reels may still show without a bonus: if three start
                // one, 1 before and 0 here leave room for 1. Below zero the bonus has already
                // started, so nothing is added.
                const int room = kBonusScatters - 1 - before - n;
                if (room >= 0) stillNone += q[n] * atMost[static_cast<std::size_t>(room)];
            }
            noHit += p * stillNone;
            noLine += p * none;
        }
    }
    out.hitChance = 1.0 - noHit;
    out.lineHitChance = 1.0 - noLine;
    return out;
}

double LinesSecondMoment(const Machine& m, const ReelOdds& odds, bool grown) {
    LineCodes codes(m);
    const int lines = m.lineCount();
    double sum = 0.0;
    for (int a = 0; a < lines; ++a) {
        // A squared sum holds each line with itself once and each pair of different lines twice,
        // so three lines take 6 walks instead of 9.
        for (int b = a; b < lines; ++b) sum += (a == b ? 1.0 : 2.0) * PairMoment(m, codes, odds, a, b, grown);
    }
    return sum;
}

// The expectation of a sum is the sum of expectations, so lines are handled one by one. Scatters
// on a line's own cells are tracked with its walk because the same tile drives both; the other
// cells are independent, so their count is kept in off and joined at the end.
std::array<double, 3> LinesTimesScatters(const Machine& m, const ReelOdds& odds) {
    LineCodes codes(m);
    const int n = codes.Size();
    std::array<double, 3> out{};
    constexpr int kCap = kMostScatters;  // counts of five or more are kept together
    for (int l = 0; l < m.lineCount(); ++l) {
        // The walk and the scatters on the line's own cells.
        std::vector<double> now(static_cast<std::size_t>(n * (kCap + 1)), 0.0);
        now[static_cast<std::size_t>(codes.Code({}) * (kCap + 1))] = 1.0;
        // Scatters on the other ten cells.
        std::array<double, kCells + 1> off{1.0};
        for (int c = 0; c < kColumns; ++c) {
            const auto& o = odds[static_cast<std::size_t>(c)];
            std::vector<double> next(now.size(), 0.0);
            for (int code = 0; code < n; ++code) {
                for (int s = 0; s <= kCap; ++s) {
                    const double p = now[static_cast<std::size_t>(code * (kCap + 1) + s)];
                    if (p == 0.0) continue;
                    for (const Cell& q : Marginal(o)) {
                        const int s2 = std::min(kCap, s + (q.kind == kScatter));
                        // Next leaves an ended code as it is, but the walk goes on to count
                        // scatters on the line's remaining cells.
                        next[static_cast<std::size_t>(codes.Next(code, q.kind) * (kCap + 1) + s2)] += p * q.p;
                    }
                }
            }
            now = std::move(next);
            const double ps = o[kScatter];
            for (int r = 0; r < kRows - 1; ++r) {
                for (int k = kCells; k >= 0; --k) off[static_cast<std::size_t>(k)] = off[static_cast<std::size_t>(k)] * (1 - ps) + (k > 0 ? off[static_cast<std::size_t>(k - 1)] * ps : 0.0);
            }
        }
        for (int code = 0; code < n; ++code) {
            const double pay = codes.Pay(code);
            if (pay == 0.0) continue;
            for (int s = 0; s <= kCap; ++s) {
                const double p = now[static_cast<std::size_t>(code * (kCap + 1) + s)] * pay;
                if (p == 0.0) continue;
                for (int k = 0; k <= kCells; ++k) {
                    // Two scatters on the line and one off it make 3, which lands in out[0] when a
                    // bonus needs three.
                    const int total = std::min(kCap, s + k);
                    if (total >= kBonusScatters) out[static_cast<std::size_t>(total - kBonusScatters)] += p * off[static_cast<std::size_t>(k)];
                }
            }
        }
    }
    return out;
}

}  // namespace par
