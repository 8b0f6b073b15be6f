// Synthesises the game's sound effects as 16-bit mono 44.1 kHz WAV files, and its music loops as
// 4-bit IMA ADPCM mono 22.05 kHz WAV files (a quarter of the size of 16-bit samples at that rate).
//
//   soundgen --out DIR      write every sound to DIR/<name>.wav
//   soundgen --check DIR    read DIR/<name>.wav back: header, length, peak, loop seam, and that
//                           the file equals a fresh synthesis; prints duration and peak per file
//   --compact               (with either) the effects as 4-bit IMA ADPCM at 44.1 kHz too, a
//                           quarter of their size: the browser's set, where every byte is a
//                           download
//
// Everything is computed from fixed seeds, so every run writes the same bytes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kEffectRate = 44100;
constexpr int kMusicRate = 22050;
constexpr double kPi = 3.14159265358979323846;
constexpr std::size_t kMaxFileBytes = 200 * 1024;

// The rate every synthesis helper works at: the effects' rate, or the music's while a loop is made.
int gRate = kEffectRate;

using Buffer = std::vector<double>;

std::size_t Samples(double seconds) { return static_cast<std::size_t>(std::lround(seconds * gRate)); }

// Small deterministic generator (xorshift32): the same sequence on every platform.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    std::uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    double Uniform() { return (Next() >> 8) / 16777216.0; }    // [0, 1)
    double Bipolar() { return Uniform() * 2.0 - 1.0; }         // [-1, 1)
    double Between(double a, double b) { return a + (b - a) * Uniform(); }

private:
    std::uint32_t state_;
};

// Two-pole state-variable filter; band-pass and low-pass outputs.
class Svf {
public:
    void Set(double cutoff, double q) {
        damp_ = 1.0 / q;
        // The filter rings up without bound once f^2 + 2 f damp reaches 4 (a high centre with a
        // low q at the music's rate): f is held a little inside that limit.
        const double stable = std::sqrt(damp_ * damp_ + 3.6) - damp_;
        f_ = std::min(2.0 * std::sin(kPi * std::min(cutoff, gRate * 0.24) / gRate), stable);
    }
    double Band(double in) {
        Step(in);
        return band_;
    }
    double Low(double in) {
        Step(in);
        return low_;
    }

private:
    void Step(double in) {
        low_ += f_ * band_;
        const double high = in - low_ - damp_ * band_;
        band_ += f_ * high;
    }
    double f_ = 0.1, damp_ = 1.0, low_ = 0.0, band_ = 0.0;
};

// Adds `event` into `out` from `start`; with `wrap` the tail continues at the start of `out`,
// which keeps a looping sound seamless.
void Mix(Buffer& out, const Buffer& event, std::size_t start, double gain, bool wrap) {
    for (std::size_t i = 0; i < event.size(); ++i) {
        std::size_t at = start + i;
        if (at >= out.size()) {
            if (!wrap) break;
            at %= out.size();
        }
        out[at] += event[i] * gain;
    }
}

double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// A decaying bell: inharmonic partials, each with its own decay.
Buffer Bell(double freq, double seconds, double decay) {
    static constexpr double ratios[] = {1.0, 2.76, 5.40, 8.93};
    static constexpr double levels[] = {1.0, 0.45, 0.22, 0.10};
    Buffer b(Samples(seconds));
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / gRate;
        const double attack = std::min(1.0, t / 0.002);
        double v = 0.0;
        for (int p = 0; p < 4; ++p) {
            const double f = freq * ratios[p];
            if (f >= gRate * 0.45) continue;
            v += levels[p] * std::sin(2.0 * kPi * f * t) * std::exp(-t / (decay / (1.0 + p)));
        }
        b[i] = v * attack;
    }
    return b;
}

// A band-limited square-ish tone (odd harmonics below Nyquist) with attack and release.
Buffer Square(double freq, double seconds, double attack, double release, int maxHarmonic = 15) {
    Buffer b(Samples(seconds));
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / gRate;
        double v = 0.0;
        for (int h = 1; h <= maxHarmonic && freq * h < gRate * 0.45; h += 2) v += std::sin(2.0 * kPi * freq * h * t) / h;
        const double env = std::min(1.0, t / attack) * std::min(1.0, (seconds - t) / release);
        b[i] = v * std::max(0.0, env);
    }
    return b;
}

// A short burst of band-passed noise: the body of clicks, ticks and slaps.
Buffer NoiseBurst(Noise& rng, double seconds, double centre, double q, double decay) {
    Buffer b(Samples(seconds));
    Svf filter;
    filter.Set(centre, q);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / gRate;
        const double env = std::min(1.0, t / 0.0005) * std::exp(-t / decay);
        b[i] = filter.Band(rng.Bipolar()) * env;
    }
    return b;
}

// A sine whose pitch glides exponentially from f0 to f1, with an exponential decay.
Buffer Thump(double f0, double f1, double seconds, double decay) {
    Buffer b(Samples(seconds));
    double phase = 0.0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / gRate;
        const double f = f1 + (f0 - f1) * std::exp(-t / (seconds * 0.25));
        phase += 2.0 * kPi * f / gRate;
        b[i] = std::sin(phase) * std::min(1.0, t / 0.001) * std::exp(-t / decay);
    }
    return b;
}

// Fades the last `seconds` to silence so a one-shot never ends on a click.
void FadeOut(Buffer& b, double seconds) {
    const std::size_t n = std::min(b.size(), Samples(seconds));
    for (std::size_t i = 0; i < n; ++i) b[b.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(n);
}

void Normalise(Buffer& b, double peak) {
    double m = 0.0;
    for (double v : b) m = std::max(m, std::fabs(v));
    if (m > 0.0) {
        for (double& v : b) v *= peak / m;
    }
}

// ---- the sounds -------------------------------------------------------------------------------

// Button tap: a short bright blip over a tiny transient.
Buffer Move() {
    Noise rng(0x6D6F7665u);
    Buffer out(Samples(0.07));
    Mix(out, Thump(2200.0, 1300.0, 0.07, 0.012), 0, 1.0, false);
    Mix(out, NoiseBurst(rng, 0.02, 5000.0, 1.5, 0.002), 0, 0.5, false);
    FadeOut(out, 0.01);
    Normalise(out, 0.7);
    return out;
}

// Reels spinning (loops): a two-bar bass riff at 150 bpm over a ratchet ticking in sixteenths
// and a whir that pulses with the ticks. Every part repeats exactly once per loop.
Buffer ReelSpin() {
    Noise rng(0x7265656Cu);
    const double sixteenth = 0.1;
    const int steps = 16;
    Buffer out(Samples(sixteenth * steps));
    const double riff[] = {45, 45, 57, 45, 48, 45, 50, 52};  // A2 A2 A3 A2 C3 A2 D3 E3, eighths
    for (int i = 0; i < 8; ++i) {
        Buffer note = Square(Midi(riff[i]), 0.19, 0.005, 0.05, 7);
        Mix(out, note, Samples(i * 2 * sixteenth), 0.35, true);
    }
    for (int i = 0; i < steps; ++i) {
        Buffer tick = NoiseBurst(rng, 0.03, 3200.0, 6.0, 0.004);
        Mix(out, tick, Samples(i * sixteenth), i % 4 == 0 ? 1.0 : 0.6, true);
    }
    Svf whirFilter;
    whirFilter.Set(900.0, 0.7);
    // Filtering one period of noise twice leaves the filter in its periodic steady state, so the
    // second pass joins its own start without a seam.
    Buffer excitation(out.size());
    for (double& v : excitation) v = rng.Bipolar();
    Buffer whir(out.size());
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < out.size(); ++i) whir[i] = whirFilter.Low(excitation[i]);
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / gRate;
        const double pulse = 0.6 + 0.4 * std::cos(2.0 * kPi * t / sixteenth);
        out[i] += whir[i] * 0.5 * pulse;
    }
    Normalise(out, 0.6);
    return out;
}

// Spin start: a rising whoosh of swept noise with a faint rising tone.
Buffer SpinStart() {
    Noise rng(0x73746172u);
    const double len = 0.45;
    Buffer out(Samples(len));
    Svf sweep;
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / gRate;
        const double x = t / len;
        sweep.Set(400.0 * std::pow(8.0, x), 2.5);
        const double env = std::sin(kPi * std::pow(x, 0.7));
        phase += 2.0 * kPi * (300.0 + 700.0 * x * x) / gRate;
        out[i] = sweep.Band(rng.Bipolar()) * env * 1.5 + std::sin(phase) * env * 0.15;
    }
    FadeOut(out, 0.02);
    Normalise(out, 0.8);
    return out;
}

// One reel lands: a low clunk with a short metallic tick on top.
Buffer ReelStop() {
    Noise rng(0x73746F70u);
    Buffer out(Samples(0.18));
    Mix(out, Thump(160.0, 70.0, 0.18, 0.05), 0, 1.0, false);
    Mix(out, NoiseBurst(rng, 0.03, 1800.0, 1.2, 0.006), 0, 0.6, false);
    Mix(out, Bell(2500.0, 0.08, 0.015), Samples(0.002), 0.25, false);
    FadeOut(out, 0.02);
    Normalise(out, 0.85);
    return out;
}

// Everything stopped: a firm double knock and a short bright ding.
Buffer SpinStop() {
    Noise rng(0x656E6421u);
    Buffer out(Samples(0.5));
    Mix(out, Thump(180.0, 80.0, 0.15, 0.04), 0, 1.0, false);
    Mix(out, Thump(200.0, 90.0, 0.15, 0.035), Samples(0.07), 0.8, false);
    Mix(out, NoiseBurst(rng, 0.03, 2000.0, 1.5, 0.005), 0, 0.4, false);
    Mix(out, Bell(Midi(88), 0.42, 0.12), Samples(0.07), 0.35, false);
    FadeOut(out, 0.05);
    Normalise(out, 0.85);
    return out;
}

// Reward alert: a brassy fanfare C-E-G, a held C major chord with vibrato and sparkles.
Buffer Win0() {
    Noise rng(0x77696E30u);
    const double len = 1.8;
    Buffer out(Samples(len));
    const double lead[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) Mix(out, Square(Midi(lead[i]), 0.16, 0.01, 0.04, 9), Samples(i * 0.13), 0.5, false);
    const double chord[] = {72, 76, 79, 84};
    const double start = 0.39;
    const double hold = len - start;
    for (double note : chord) {
        Buffer b(Samples(hold));
        for (std::size_t i = 0; i < b.size(); ++i) {
            const double t = static_cast<double>(i) / gRate;
            const double f = Midi(note) * (1.0 + 0.004 * std::sin(2.0 * kPi * 5.5 * t) * std::min(1.0, t / 0.3));
            double v = 0.0;
            for (int h = 1; h <= 6; ++h) v += std::sin(2.0 * kPi * f * h * t) / (h * h * 0.7 + 0.3);
            b[i] = v * std::min(1.0, t / 0.02) * std::exp(-t / 0.9);
        }
        Mix(out, b, Samples(start), 0.25, false);
    }
    for (int i = 0; i < 10; ++i) {
        const double at = start + rng.Between(0.0, 1.0);
        Mix(out, Bell(rng.Between(2500.0, 4200.0), 0.25, 0.05), Samples(at), 0.12, false);
    }
    FadeOut(out, 0.15);
    Normalise(out, 0.85);
    return out;
}

// A paying spin: three quick bell chimes G5, C6, E6 ringing together.
Buffer Win1() {
    Buffer out(Samples(0.9));
    const double notes[] = {79, 84, 88};
    for (int i = 0; i < 3; ++i) Mix(out, Bell(Midi(notes[i]), 0.9 - i * 0.08, 0.3), Samples(i * 0.08), 1.0, false);
    FadeOut(out, 0.1);
    Normalise(out, 0.8);
    return out;
}

// Coins counted in: a shower of short metallic pings, thick at first and thinning out.
Buffer SlotCoins() {
    Noise rng(0x636F696Eu);
    const double len = 1.1;
    Buffer out(Samples(len));
    static constexpr double partials[] = {1.0, 1.47, 2.09, 2.56, 3.36};
    for (int c = 0; c < 22; ++c) {
        const double at = std::pow(rng.Uniform(), 1.6) * (len - 0.15);
        const double f = rng.Between(2300.0, 4300.0);
        const double decay = rng.Between(0.03, 0.09);
        Buffer ping(Samples(0.15));
        for (std::size_t i = 0; i < ping.size(); ++i) {
            const double t = static_cast<double>(i) / gRate;
            double v = 0.0;
            for (int p = 0; p < 5; ++p) {
                if (f * partials[p] < gRate * 0.45) v += std::sin(2.0 * kPi * f * partials[p] * t) / (1.0 + p);
            }
            ping[i] = v * std::min(1.0, t / 0.0008) * std::exp(-t / decay);
        }
        Mix(out, ping, Samples(at), rng.Between(0.5, 1.0), false);
        Mix(out, NoiseBurst(rng, 0.01, 6000.0, 2.0, 0.0015), Samples(at), 0.3, false);
    }
    FadeOut(out, 0.05);
    Normalise(out, 0.8);
    return out;
}

// Level up: a fast rising arpeggio over two octaves, landing on a held major chord.
Buffer LevelUp() {
    const double len = 1.5;
    Buffer out(Samples(len));
    const double run[] = {72, 76, 79, 84, 88, 91, 96};
    const double step = 0.09;
    for (int i = 0; i < 7; ++i) Mix(out, Square(Midi(run[i]), 0.12, 0.004, 0.05, 9), Samples(i * step), 0.45, false);
    const double start = 7 * step;
    for (double note : {84.0, 88.0, 91.0}) {
        Buffer held = Square(Midi(note), len - start, 0.01, 0.5, 5);
        Mix(out, held, Samples(start), 0.3, false);
        Mix(out, Bell(Midi(note + 12), len - start, 0.25), Samples(start), 0.15, false);
    }
    FadeOut(out, 0.05);
    Normalise(out, 0.85);
    return out;
}

// Wheel turning (loops): a freewheel ratchet, 16 ticks a second, every fourth a little harder.
Buffer BicycleWheel() {
    Noise rng(0x77686565u);
    const int ticks = 16;
    Buffer out(Samples(1.0));
    for (int i = 0; i < ticks; ++i) {
        const std::size_t at = out.size() * static_cast<std::size_t>(i) / ticks;
        Mix(out, NoiseBurst(rng, 0.025, 4200.0, 8.0, 0.003), at, i % 4 == 0 ? 1.0 : 0.65, true);
        Mix(out, Bell(rng.Between(5200.0, 5600.0), 0.02, 0.003), at, 0.25, true);
    }
    Normalise(out, 0.6);
    return out;
}

// A dealt card slapping the table: a papery noise burst over a soft low thud.
Buffer CardPlace() {
    Noise rng(0x63617264u);
    Buffer out(Samples(0.14));
    Mix(out, NoiseBurst(rng, 0.12, 1300.0, 0.8, 0.025), 0, 1.0, false);
    Mix(out, NoiseBurst(rng, 0.05, 4500.0, 1.2, 0.006), 0, 0.5, false);
    Mix(out, Thump(200.0, 120.0, 0.06, 0.02), 0, 0.6, false);
    FadeOut(out, 0.02);
    Normalise(out, 0.85);
    return out;
}

// Big-win fanfares, one per tier: a rising brass run onto a held major chord under a rain of
// coin pings. Each tier runs higher and longer, rings more coins and lands a step up in key.
Buffer BigWinFanfare(int tier) {
    Noise rng(0x62696730u + static_cast<std::uint32_t>(tier));
    const double len = 1.4 + 0.35 * tier;
    const double key = 2.0 * tier;  // BIG in C, MEGA in D, EPIC in E
    Buffer out(Samples(len));
    const double run[] = {60, 64, 67, 72, 76, 79, 84, 88};
    const int notes = 4 + 2 * tier;
    const double step = 0.08;
    for (int i = 0; i < notes; ++i)
        Mix(out, Square(Midi(run[i] + key), 0.14, 0.005, 0.05, 9), Samples(i * step), 0.45, false);
    const double start = notes * step;
    for (double note : {72.0, 76.0, 79.0, 84.0}) {
        Mix(out, Square(Midi(note + key), len - start, 0.01, 0.6, 5), Samples(start), 0.22, false);
        Mix(out, Bell(Midi(note + key + 12), len - start, 0.35), Samples(start), 0.12, false);
    }
    for (int c = 0; c < 10 + 8 * tier; ++c) {
        const double at = rng.Between(start * 0.5, len - 0.2);
        Mix(out, Bell(rng.Between(2400.0, 4400.0), 0.15, 0.04), Samples(at), rng.Between(0.08, 0.18), false);
    }
    FadeOut(out, 0.15);
    Normalise(out, 0.85);
    return out;
}

// A medium win: a five-note chime run up a major chord, ringing together over a few coins.
Buffer Win2() {
    Noise rng(0x77696E32u);
    Buffer out(Samples(1.3));
    const double notes[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i) Mix(out, Bell(Midi(notes[i]), 1.2 - i * 0.07, 0.35), Samples(i * 0.07), 0.8, false);
    for (int c = 0; c < 8; ++c)
        Mix(out, Bell(rng.Between(2600.0, 4200.0), 0.15, 0.04), Samples(rng.Between(0.3, 1.0)), 0.15, false);
    FadeOut(out, 0.1);
    Normalise(out, 0.8);
    return out;
}

// A large win: a brass run onto a held major chord with bells an octave up and a coin shower.
Buffer Win3() {
    Noise rng(0x77696E33u);
    const double len = 1.8;
    Buffer out(Samples(len));
    const double run[] = {67, 72, 76, 79, 84};
    for (int i = 0; i < 5; ++i) Mix(out, Square(Midi(run[i]), 0.13, 0.005, 0.04, 9), Samples(i * 0.075), 0.45, false);
    const double start = 5 * 0.075;
    for (double note : {72.0, 76.0, 79.0}) {
        Mix(out, Square(Midi(note), len - start, 0.01, 0.5, 5), Samples(start), 0.22, false);
        Mix(out, Bell(Midi(note + 12), len - start, 0.3), Samples(start), 0.15, false);
    }
    for (int c = 0; c < 16; ++c)
        Mix(out, Bell(rng.Between(2400.0, 4400.0), 0.15, 0.04), Samples(rng.Between(start, len - 0.2)), 0.14, false);
    FadeOut(out, 0.12);
    Normalise(out, 0.85);
    return out;
}

// Two scatters are in and reels still turn: a tremolo chord whose pitch and brightness climb
// for 0.4 s, over a noise sweep, ringing out on a shimmer.
Buffer Anticipation() {
    Noise rng(0x616E7469u);
    const double len = 1.1;
    const double rise = 0.4;
    Buffer out(Samples(len));
    Svf sweep;
    double phases[3] = {0.0, 0.0, 0.0};
    const double chord[] = {0.0, 4.0, 7.0};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / gRate;
        const double x = std::min(1.0, t / rise);
        const double bend = 12.0 * x * x;  // up an octave while rising
        const double env = std::min(1.0, t / 0.03) * (t < rise ? 0.5 + 0.5 * x : std::exp(-(t - rise) / 0.25));
        const double tremolo = 0.65 + 0.35 * std::sin(2.0 * kPi * (10.0 + 14.0 * x) * t);
        double v = 0.0;
        for (int n = 0; n < 3; ++n) {
            phases[n] += 2.0 * kPi * Midi(64.0 + chord[n] + bend) / gRate;
            v += std::sin(phases[n]) + 0.3 * std::sin(2.0 * phases[n]) + 0.12 * std::sin(3.0 * phases[n]);
        }
        sweep.Set(600.0 * std::pow(10.0, x), 3.0);
        out[i] = v * 0.3 * env * tremolo + sweep.Band(rng.Bipolar()) * env * 0.6;
    }
    for (int c = 0; c < 10; ++c)
        Mix(out, Bell(rng.Between(3000.0, 5000.0), 0.2, 0.05), Samples(rng.Between(rise, len - 0.25)), 0.12, false);
    FadeOut(out, 0.1);
    Normalise(out, 0.8);
    return out;
}

// ---- the music loops --------------------------------------------------------------------------
//
// Each loop is eight bars of 4/4 over a four-chord progression (two bars a chord), made at the
// music's rate. Every note is mixed with wrap, so tails that run past the end sound again at the
// start and the loop joins itself without a seam. A loop is a whole number of ADPCM blocks long.

constexpr int kAdpcmBlockBytes = 512;
constexpr int kAdpcmBlockSamples = (kAdpcmBlockBytes - 4) * 2 + 1;  // 1017

// Compact effects (--compact) are IMA ADPCM in blocks of 441 samples, 10 ms at 44.1 kHz, so
// every effect, each a whole number of 10 ms long, fills whole blocks: a loop keeps its exact
// length (decoders drop a shorter last block) and needs no padding.
constexpr int kEffectBlockBytes = 224;
static_assert((kEffectBlockBytes - 4) * 2 + 1 == kEffectRate / 100);

// Sets the synthesis rate for the life of a loop's making.
class RateScope {
public:
    explicit RateScope(int rate) : saved_(gRate) { gRate = rate; }
    ~RateScope() { gRate = saved_; }
    RateScope(const RateScope&) = delete;
    RateScope& operator=(const RateScope&) = delete;

private:
    int saved_;
};

// A plucked string (Karplus-Strong): a burst of noise circulating through a damped delay line.
Buffer Pluck(Noise& rng, double freq, double seconds, double damping) {
    Buffer b(Samples(seconds));
    const std::size_t period = std::max<std::size_t>(2, static_cast<std::size_t>(std::lround(gRate / freq)));
    Buffer line(period);
    for (double& v : line) v = rng.Bipolar();
    for (std::size_t i = 0; i < b.size(); ++i) {
        const std::size_t at = i % period;
        const double next = line[(at + 1) % period];
        b[i] = line[at];
        line[at] = (line[at] + next) * 0.5 * damping;
    }
    FadeOut(b, 0.02);
    return b;
}

// A soft electric-piano tone: a sine with a bell-like second partial, decaying.
Buffer Keys(double freq, double seconds, double decay) {
    Buffer b(Samples(seconds));
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / gRate;
        const double env = std::min(1.0, t / 0.004) * std::exp(-t / decay) * std::min(1.0, (seconds - t) / 0.03);
        b[i] = (std::sin(2.0 * kPi * freq * t) + 0.25 * std::sin(2.0 * kPi * freq * 2.0 * t) * std::exp(-t / 0.15)) * env;
    }
    return b;
}

// A held, slowly swelling chord tone of a few soft harmonics, slightly detuned in pairs.
Buffer Pad(double freq, double seconds) {
    Buffer b(Samples(seconds));
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / gRate;
        const double env = std::min(1.0, t / 0.25) * std::min(1.0, std::max(0.0, seconds - t) / 0.3);
        double v = 0.0;
        for (int h = 1; h <= 3; ++h)
            v += (std::sin(2.0 * kPi * freq * h * 1.002 * t) + std::sin(2.0 * kPi * freq * h * 0.998 * t)) / (h * h);
        b[i] = v * env;
    }
    return b;
}

// A round bass note: a sine with a little second harmonic and a soft attack.
Buffer Bass(double freq, double seconds) {
    Buffer b(Samples(seconds));
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / gRate;
        const double env = std::min(1.0, t / 0.006) * std::exp(-t / 0.5) * std::min(1.0, std::max(0.0, seconds - t) / 0.04);
        b[i] = (std::sin(2.0 * kPi * freq * t) + 0.3 * std::sin(4.0 * kPi * freq * t)) * env;
    }
    return b;
}

struct Chord {
    double root;                // midi note of the bass
    std::array<double, 4> tones;  // chord tones an octave or two up (midi)
};

// One loop: `blocks` ADPCM blocks long, 32 beats. `compose` adds the notes, given the buffer
// and the length of one beat in samples.
Buffer MusicLoop(int blocks, const std::function<void(Buffer&, double)>& compose, double peak) {
    RateScope rate(kMusicRate);
    Buffer out(static_cast<std::size_t>(blocks) * kAdpcmBlockSamples);
    compose(out, static_cast<double>(out.size()) / 32.0);
    Normalise(out, peak);
    return out;
}

std::size_t At(double beat, double beatSamples) { return static_cast<std::size_t>(std::lround(beat * beatSamples)); }

// The lobby: a bright, easy C major (C, Am, F, G) with a keys arpeggio, a pad, bass and soft hats.
Buffer MusicLobby() {
    return MusicLoop(372, [](Buffer& out, double beat) {
        Noise rng(0x6C6F6262u);
        const double secs = beat / gRate;
        const Chord chords[] = {{48, {60, 64, 67, 72}}, {45, {57, 60, 64, 69}}, {41, {57, 60, 65, 69}}, {43, {59, 62, 67, 71}}};
        const int arp[] = {0, 1, 2, 3, 2, 1, 2, 3};
        for (int c = 0; c < 4; ++c) {
            const Chord& ch = chords[c];
            const double bar0 = c * 8.0;
            for (double tone : {ch.tones[0], ch.tones[1], ch.tones[2]})
                Mix(out, Pad(Midi(tone), secs * 8.0), At(bar0, beat), 0.09, true);
            for (int e = 0; e < 16; ++e)
                Mix(out, Keys(Midi(ch.tones[static_cast<std::size_t>(arp[e % 8])] + 12.0), secs * 0.9, 0.35),
                    At(bar0 + e * 0.5, beat), 0.22, true);
            for (int b = 0; b < 8; ++b)
                Mix(out, Bass(Midi(ch.root - 12.0 + (b % 4 == 3 ? 7.0 : 0.0)), secs * 0.95), At(bar0 + b, beat), 0.45, true);
        }
        for (int b = 0; b < 32; ++b) {
            Mix(out, NoiseBurst(rng, 0.05, 5000.0, 1.2, 0.012), At(b + 0.5, beat), 0.18, true);
            if (b % 2 == 0) Mix(out, Thump(110.0, 50.0, 0.2, 0.08), At(b, beat), 0.35, true);
        }
    }, 0.7);
}

// Zombieland: a creeping D minor (Dm, Bb, Gm, A) with a wobbling organ, a music-box bell line,
// a plodding bass and a wood tick on the off-beats.
Buffer MusicZombieland() {
    return MusicLoop(396, [](Buffer& out, double beat) {
        Noise rng(0x7A6F6D62u);
        const double secs = beat / gRate;
        const Chord chords[] = {{38, {62, 65, 69, 74}}, {34, {62, 65, 70, 74}}, {31, {62, 67, 70, 74}}, {33, {61, 64, 69, 73}}};
        const int line[] = {0, 2, 1, 3, 2, 1, 0, 2};
        for (int c = 0; c < 4; ++c) {
            const Chord& ch = chords[c];
            const double bar0 = c * 8.0;
            for (double tone : {ch.tones[0] - 12.0, ch.tones[1] - 12.0, ch.tones[2] - 12.0}) {
                Buffer organ = Square(Midi(tone), secs * 8.0, 0.3, 0.4, 5);
                for (std::size_t i = 0; i < organ.size(); ++i)
                    organ[i] *= 0.75 + 0.25 * std::sin(2.0 * kPi * 4.5 * static_cast<double>(i) / gRate);
                Mix(out, organ, At(bar0, beat), 0.07, true);
            }
            for (int e = 0; e < 8; ++e)
                Mix(out, Bell(Midi(ch.tones[static_cast<std::size_t>(line[e])] + 12.0), secs * 1.6, 0.35),
                    At(bar0 + e, beat), 0.16, true);
            for (int b = 0; b < 8; ++b)
                Mix(out, Bass(Midi(ch.root - 12.0 + (b % 2 == 1 ? 7.0 : 0.0)), secs * 0.8), At(bar0 + b, beat), 0.5, true);
        }
        for (int b = 0; b < 32; ++b) {
            Mix(out, NoiseBurst(rng, 0.04, 1800.0, 6.0, 0.01), At(b + 0.5, beat), 0.35, true);
            if (b % 4 == 0) Mix(out, Thump(90.0, 40.0, 0.3, 0.12), At(b, beat), 0.4, true);
        }
    }, 0.7);
}

// LuckyFarm: a bouncy G major hoedown (G, C, D, G) with a picked banjo roll, an oom-pah bass
// and a clap on two and four.
Buffer MusicLuckyFarm() {
    return MusicLoop(340, [](Buffer& out, double beat) {
        Noise rng(0x6661726Du);
        const double secs = beat / gRate;
        const Chord chords[] = {{43, {67, 71, 74, 79}}, {48, {67, 72, 76, 79}}, {50, {66, 69, 74, 78}}, {43, {67, 71, 74, 79}}};
        const int roll[] = {0, 1, 3, 0, 2, 3, 1, 3};
        for (int c = 0; c < 4; ++c) {
            const Chord& ch = chords[c];
            const double bar0 = c * 8.0;
            for (int s = 0; s < 32; ++s)
                Mix(out, Pluck(rng, Midi(ch.tones[static_cast<std::size_t>(roll[s % 8])]), secs * 0.9, 0.996),
                    At(bar0 + s * 0.25, beat), s % 4 == 0 ? 0.4 : 0.28, true);
            for (int b = 0; b < 8; ++b)
                Mix(out, Bass(Midi(ch.root - 12.0 + (b % 2 == 1 ? 7.0 : 0.0)), secs * 0.6), At(bar0 + b, beat), 0.55, true);
        }
        for (int b = 0; b < 32; ++b) {
            if (b % 2 == 1) Mix(out, NoiseBurst(rng, 0.08, 1500.0, 0.9, 0.025), At(b, beat), 0.45, true);
            Mix(out, NoiseBurst(rng, 0.03, 6000.0, 1.5, 0.006), At(b + 0.5, beat), 0.15, true);
        }
    }, 0.7);
}

// SevenSlots: a lounge swing in F (Fmaj7, Dm7, Gm7, C7) with keys comping on the off-beats, a
// walking bass, a bell melody and a swung ride.
Buffer MusicSevenSlots() {
    return MusicLoop(360, [](Buffer& out, double beat) {
        Noise rng(0x73657665u);
        const double secs = beat / gRate;
        const Chord chords[] = {{41, {64, 65, 69, 72}}, {38, {62, 65, 69, 72}}, {43, {62, 65, 67, 70}}, {36, {60, 64, 67, 70}}};
        const int walk[] = {0, 4, 7, 9, 12, 9, 7, 4};
        const double melody[] = {72, 69, 72, 77, 74, 72, 69, 65};
        for (int c = 0; c < 4; ++c) {
            const Chord& ch = chords[c];
            const double bar0 = c * 8.0;
            for (int b = 0; b < 8; ++b) {
                Mix(out, Bass(Midi(ch.root - 12.0 + walk[b]), secs * 0.9), At(bar0 + b, beat), 0.5, true);
                if (b % 2 == 1)
                    for (double tone : ch.tones) Mix(out, Keys(Midi(tone), secs * 0.6, 0.25), At(bar0 + b + 0.66, beat), 0.1, true);
            }
            for (int n = 0; n < 4; ++n)
                Mix(out, Bell(Midi(melody[(c * 2 + n) % 8] + 12.0), secs * 1.8, 0.4), At(bar0 + n * 2.0, beat), 0.14, true);
        }
        for (int b = 0; b < 32; ++b) {
            Mix(out, NoiseBurst(rng, 0.06, 7000.0, 1.0, 0.02), At(b, beat), 0.14, true);
            Mix(out, NoiseBurst(rng, 0.04, 7000.0, 1.0, 0.01), At(b + 0.66, beat), 0.09, true);
        }
    }, 0.7);
}

// How a sound is stored: effects as 16-bit samples at 44.1 kHz, music as IMA ADPCM at 22.05 kHz.
enum class Format { Pcm16, ImaAdpcm };

struct SoundDef {
    const char* name;
    bool loop;
    std::function<Buffer()> make;
    Format format = Format::Pcm16;
};

const std::vector<SoundDef>& Sounds() {
    static const std::vector<SoundDef> sounds = {
        {"move", false, Move},
        {"reel_spin", true, ReelSpin},
        {"spin_start", false, SpinStart},
        {"reel_stop", false, ReelStop},
        {"spin_stop", false, SpinStop},
        {"Win_0", false, Win0},
        {"Win_1", false, Win1},
        {"Win_2", false, Win2},
        {"Win_3", false, Win3},
        {"slot_coins", false, SlotCoins},
        {"levelup", false, LevelUp},
        {"bicycle_wheel", true, BicycleWheel},
        {"card_place", false, CardPlace},
        {"big_win", false, [] { return BigWinFanfare(0); }},
        {"mega_win", false, [] { return BigWinFanfare(1); }},
        {"epic_win", false, [] { return BigWinFanfare(2); }},
        {"anticipation", false, Anticipation},
        {"music_lobby", true, MusicLobby, Format::ImaAdpcm},
        {"music_zombieland", true, MusicZombieland, Format::ImaAdpcm},
        {"music_luckyfarm", true, MusicLuckyFarm, Format::ImaAdpcm},
        {"music_sevenslots", true, MusicSevenSlots, Format::ImaAdpcm},
    };
    return sounds;
}

// ---- WAV --------------------------------------------------------------------------------------

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
std::uint32_t GetU32(const std::vector<std::uint8_t>& in, std::size_t at) {
    return static_cast<std::uint32_t>(in[at]) | static_cast<std::uint32_t>(in[at + 1]) << 8 |
           static_cast<std::uint32_t>(in[at + 2]) << 16 | static_cast<std::uint32_t>(in[at + 3]) << 24;
}
std::uint16_t GetU16(const std::vector<std::uint8_t>& in, std::size_t at) {
    return static_cast<std::uint16_t>(in[at] | in[at + 1] << 8);
}

std::vector<std::int16_t> ToPcm(const Buffer& b) {
    std::vector<std::int16_t> pcm(b.size());
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double v = std::clamp(b[i], -1.0, 1.0) * 32767.0;
        pcm[i] = static_cast<std::int16_t>(std::lround(v));
    }
    return pcm;
}

std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& pcm) {
    const auto dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    PutU32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, 1);  // mono
    PutU32(out, kEffectRate);
    PutU32(out, kEffectRate * 2);  // bytes per second
    PutU16(out, 2);                // bytes per frame
    PutU16(out, 16);               // bits per sample
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutU32(out, dataBytes);
    for (std::int16_t s : pcm) PutU16(out, static_cast<std::uint16_t>(s));
    return out;
}

// IMA ADPCM: each 4-bit code moves the prediction by a step from this table, and the step index
// by the second one.
constexpr int kImaSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr int kImaIndexMoves[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

struct ImaState {
    int predicted = 0;
    int index = 0;
    // Applies one code, as every decoder does.
    void Apply(int code) {
        const int step = kImaSteps[index];
        int diff = step >> 3;
        if (code & 4) diff += step;
        if (code & 2) diff += step >> 1;
        if (code & 1) diff += step >> 2;
        predicted = std::clamp(code & 8 ? predicted - diff : predicted + diff, -32768, 32767);
        index = std::clamp(index + kImaIndexMoves[code & 7], 0, 88);
    }
    // The code that lands nearest `sample`.
    int Encode(int sample) const {
        const int step = kImaSteps[index];
        int diff = sample - predicted;
        int code = 0;
        if (diff < 0) {
            code = 8;
            diff = -diff;
        }
        int threshold = step;
        for (int bit = 4; bit > 0; bit >>= 1) {
            if (diff >= threshold) {
                code |= bit;
                diff -= threshold;
            }
            threshold >>= 1;
        }
        return code;
    }
};

// The layout of an IMA ADPCM sound: its rate and block size.
struct AdpcmLayout {
    int rate;
    int blockBytes;
    int blockSamples() const { return (blockBytes - 4) * 2 + 1; }
};

// A mono IMA ADPCM WAV ("fmt " with the samples per block, "fact" with the length, "data").
// The samples must fill whole blocks; a one-shot that does not is padded with silence.
std::vector<std::uint8_t> EncodeAdpcmWav(std::vector<std::int16_t> pcm, AdpcmLayout layout, bool loop) {
    const auto blockSamples = static_cast<std::size_t>(layout.blockSamples());
    if (const std::size_t rest = pcm.size() % blockSamples; rest != 0) {
        if (loop) {
            std::fprintf(stderr, "soundgen: a loop of %zu samples is not whole ADPCM blocks\n", pcm.size());
            std::exit(1);
        }
        pcm.resize(pcm.size() + blockSamples - rest, 0);
    }
    const std::size_t blocks = pcm.size() / blockSamples;
    const auto dataBytes = static_cast<std::uint32_t>(blocks * static_cast<std::size_t>(layout.blockBytes));
    std::vector<std::uint8_t> out;
    out.reserve(60 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    PutU32(out, 52 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(out, 20);
    PutU16(out, 0x11);  // IMA ADPCM
    PutU16(out, 1);     // mono
    PutU32(out, static_cast<std::uint32_t>(layout.rate));
    PutU32(out, static_cast<std::uint32_t>(layout.rate * layout.blockBytes / layout.blockSamples()));  // bytes per second
    PutU16(out, static_cast<std::uint16_t>(layout.blockBytes));
    PutU16(out, 4);  // bits per sample
    PutU16(out, 2);  // extra format bytes
    PutU16(out, static_cast<std::uint16_t>(blockSamples));
    out.insert(out.end(), {'f', 'a', 'c', 't'});
    PutU32(out, 4);
    PutU32(out, static_cast<std::uint32_t>(pcm.size()));
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutU32(out, dataBytes);
    ImaState state;
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::int16_t* in = pcm.data() + b * blockSamples;
        // The header carries the block's first sample exactly and the step index so far.
        state.predicted = in[0];
        PutU16(out, static_cast<std::uint16_t>(in[0]));
        out.push_back(static_cast<std::uint8_t>(state.index));
        out.push_back(0);
        for (std::size_t i = 1; i < blockSamples; i += 2) {
            const int low = state.Encode(in[i]);
            state.Apply(low);
            const int high = state.Encode(in[i + 1]);
            state.Apply(high);
            out.push_back(static_cast<std::uint8_t>(low | high << 4));
        }
    }
    return out;
}

// The samples of a file EncodeAdpcmWav wrote (its data starts at byte 60).
std::vector<int> DecodeAdpcm(const std::vector<std::uint8_t>& bytes, std::uint32_t dataBytes, AdpcmLayout layout) {
    const auto blockBytes = static_cast<std::size_t>(layout.blockBytes);
    std::vector<int> pcm;
    pcm.reserve(dataBytes / blockBytes * static_cast<std::size_t>(layout.blockSamples()));
    for (std::size_t block = 60; block + blockBytes <= 60 + static_cast<std::size_t>(dataBytes); block += blockBytes) {
        ImaState state;
        state.predicted = static_cast<std::int16_t>(GetU16(bytes, block));
        state.index = std::min<int>(bytes[block + 2], 88);
        pcm.push_back(state.predicted);
        for (std::size_t i = block + 4; i < block + blockBytes; ++i) {
            state.Apply(bytes[i] & 0x0F);
            pcm.push_back(state.predicted);
            state.Apply(bytes[i] >> 4);
            pcm.push_back(state.predicted);
        }
    }
    return pcm;
}

// With --compact the effects are stored as ADPCM too, at their own rate.
bool gCompact = false;

bool IsAdpcm(const SoundDef& s) { return gCompact || s.format == Format::ImaAdpcm; }
AdpcmLayout LayoutOf(const SoundDef& s) {
    return s.format == Format::ImaAdpcm ? AdpcmLayout{kMusicRate, kAdpcmBlockBytes} : AdpcmLayout{kEffectRate, kEffectBlockBytes};
}

std::vector<std::uint8_t> Encode(const SoundDef& s) {
    auto pcm = ToPcm(s.make());
    return IsAdpcm(s) ? EncodeAdpcmWav(std::move(pcm), LayoutOf(s), s.loop) : EncodeWav(pcm);
}

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    const auto temp = std::filesystem::path(path).concat(".tmp");
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!f) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    return !ec;
}

bool ReadFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}

int WriteAll(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (const auto& s : Sounds()) {
        const auto path = dir / (std::string(s.name) + ".wav");
        if (!WriteFile(path, Encode(s))) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

// The header of a 16-bit effect; fills `pcm` from its samples. Empty when fine, else the fault.
std::string ReadPcm16(const std::vector<std::uint8_t>& bytes, std::vector<int>& pcm, int& rate) {
    if (std::memcmp(bytes.data() + 12, "fmt ", 4) != 0 || GetU32(bytes, 16) != 16) return "no 16-byte fmt chunk";
    if (GetU16(bytes, 20) != 1 || GetU16(bytes, 22) != 1 || GetU32(bytes, 24) != kEffectRate ||
        GetU32(bytes, 28) != kEffectRate * 2 || GetU16(bytes, 32) != 2 || GetU16(bytes, 34) != 16)
        return "not 16-bit mono 44100 Hz PCM";
    if (std::memcmp(bytes.data() + 36, "data", 4) != 0) return "no data chunk";
    const std::uint32_t dataBytes = GetU32(bytes, 40);
    if (dataBytes != bytes.size() - 44 || dataBytes % 2 != 0) return "data size does not match the file";
    pcm.resize(dataBytes / 2);
    for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<std::int16_t>(GetU16(bytes, 44 + 2 * i));
    rate = kEffectRate;
    return {};
}

// The header of an IMA ADPCM sound (a music loop, or a compact effect); fills `pcm` with the
// decoded samples.
std::string ReadAdpcm(const std::vector<std::uint8_t>& bytes, AdpcmLayout layout, std::vector<int>& pcm, int& rate) {
    if (bytes.size() < 60) return "shorter than an ADPCM WAV header";
    if (std::memcmp(bytes.data() + 12, "fmt ", 4) != 0 || GetU32(bytes, 16) != 20) return "no 20-byte fmt chunk";
    if (GetU16(bytes, 20) != 0x11 || GetU16(bytes, 22) != 1 || GetU32(bytes, 24) != static_cast<std::uint32_t>(layout.rate) ||
        GetU16(bytes, 32) != layout.blockBytes || GetU16(bytes, 34) != 4 || GetU16(bytes, 38) != layout.blockSamples())
        return "not 4-bit mono " + std::to_string(layout.rate) + " Hz IMA ADPCM in " + std::to_string(layout.blockBytes) +
               "-byte blocks";
    if (std::memcmp(bytes.data() + 40, "fact", 4) != 0 || std::memcmp(bytes.data() + 52, "data", 4) != 0)
        return "no fact and data chunks";
    const std::uint32_t dataBytes = GetU32(bytes, 56);
    const auto blockBytes = static_cast<std::uint32_t>(layout.blockBytes);
    if (dataBytes != bytes.size() - 60 || dataBytes % blockBytes != 0) return "data is not whole blocks of the file";
    if (GetU32(bytes, 48) != dataBytes / blockBytes * static_cast<std::uint32_t>(layout.blockSamples()))
        return "fact length does not match the data";
    pcm = DecodeAdpcm(bytes, dataBytes, layout);
    rate = layout.rate;
    return {};
}

// Validates one file; returns an empty string when it is fine, else what is wrong.
std::string CheckOne(const SoundDef& s, const std::vector<std::uint8_t>& bytes, double& seconds, double& peakDb) {
    if (bytes.size() < 44) return "shorter than a WAV header";
    if (std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) return "not RIFF/WAVE";
    if (GetU32(bytes, 4) != bytes.size() - 8) return "RIFF size does not match the file";
    std::vector<int> pcm;
    int rate = 0;
    const std::string format = IsAdpcm(s) ? ReadAdpcm(bytes, LayoutOf(s), pcm, rate) : ReadPcm16(bytes, pcm, rate);
    if (!format.empty()) return format;
    if (bytes.size() > kMaxFileBytes) return "larger than 200 KB";

    if (pcm.size() < static_cast<std::size_t>(rate / 50)) return "shorter than 20 ms";
    seconds = static_cast<double>(pcm.size()) / rate;
    int peak = 0;
    double stepSquares = 0.0;
    double squares = 0.0;
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        peak = std::max(peak, std::abs(pcm[i]));
        squares += static_cast<double>(pcm[i]) * pcm[i];
        if (i > 0) stepSquares += std::pow(pcm[i] - pcm[i - 1], 2);
    }
    const double rmsStep = std::sqrt(stepSquares / static_cast<double>(pcm.size() - 1));
    peakDb = 20.0 * std::log10(std::max(peak, 1) / 32767.0);
    if (peak < 3277) return "silent or nearly (peak below -20 dBFS)";
    // A loud spike over near-silence passes the peak test; the level over the whole sound does not.
    const double rms = std::sqrt(squares / static_cast<double>(pcm.size()));
    if (rms < 32767.0 * 0.0178) return "quiet for most of its length (RMS below -35 dBFS)";
    if (s.loop) {
        // Going from the last sample back to the first must look like any other step of the sound.
        if (std::abs(pcm.front() - pcm.back()) > std::max(3.0 * rmsStep, 328.0)) return "clicks at the loop point";
        if (IsAdpcm(s)) {
            // An ADPCM loop is judged by its own sound around the seam: the step from the last
            // sample to the first may be no larger than the steps within 10 ms either side.
            const std::size_t n = static_cast<std::size_t>(rate / 100);
            double local = 0.0;
            for (std::size_t i = 1; i < n; ++i)
                local += std::pow(pcm[i] - pcm[i - 1], 2) + std::pow(pcm[pcm.size() - i] - pcm[pcm.size() - i - 1], 2);
            local = std::sqrt(local / (2.0 * static_cast<double>(n - 1)));
            if (std::abs(pcm.front() - pcm.back()) > std::max(3.0 * local, 328.0)) return "clicks at the loop point";
        }
    } else if (std::abs(pcm.back()) > 327) {
        return "does not end near silence";
    }
    if (bytes != Encode(s)) return "differs from a fresh synthesis (stale or not deterministic)";
    return {};
}

int CheckAll(const std::filesystem::path& dir) {
    int failures = 0;
    std::size_t total = 0;
    std::printf("%-16s %8s %9s %8s  %s\n", "sound", "seconds", "peak dB", "bytes", "");
    for (const auto& s : Sounds()) {
        const auto path = dir / (std::string(s.name) + ".wav");
        std::vector<std::uint8_t> bytes;
        double seconds = 0.0;
        double peakDb = -120.0;
        std::string problem = ReadFile(path, bytes) ? CheckOne(s, bytes, seconds, peakDb) : "missing";
        std::printf("%-16s %8.3f %9.1f %8zu  %s%s\n", s.name, seconds, peakDb, bytes.size(), s.loop ? "loop " : "",
                    problem.empty() ? "ok" : ("FAIL: " + problem).c_str());
        total += bytes.size();
        if (!problem.empty()) ++failures;
    }
    std::printf("%-16s %8s %9s %8zu\n", "total", "", "", total);
    return failures == 0 ? 0 : 1;
}

void Usage() {
    std::fprintf(stderr, "usage: soundgen [--compact] [--out DIR] [--check DIR]\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir;
    std::string checkDir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--compact") {
            gCompact = true;
        } else if ((arg == "--out" || arg == "--check") && i + 1 < argc) {
            (arg == "--out" ? outDir : checkDir) = argv[++i];
        } else {
            Usage();
            return 2;
        }
    }
    if (outDir.empty() && checkDir.empty()) {
        Usage();
        return 2;
    }
    if (!outDir.empty() && WriteAll(outDir) != 0) return 1;
    if (!checkDir.empty()) return CheckAll(checkDir);
    return 0;
}
