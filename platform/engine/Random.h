#pragma once
#include <cstdint>
#include <memory>
#include <random>

namespace engine {

// Where random numbers come from. Tests swap in a scripted source to force exact draws.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Uniform in the closed range [min, max]: both ends can come up.
    virtual float Range(float min, float max) = 0;
    // Uniform in the half-open range [min, max): max itself never comes up.
    virtual int Range(int min, int max) = 0;
};

// The one process-wide generator. Unseeded (random_device) unless Seed() is called.
class Random {
public:
    static float Range(float min, float max) { return source().Range(min, max); }
    static int Range(int min, int max) { return source().Range(min, max); }
    static float value() { return Range(0.0f, 1.0f); }

    static void Seed(std::uint32_t seed);

    // Replaces the source (nullptr restores the default generator). The caller keeps ownership.
    static void SetSource(RandomSource* source);

    // Maps 32 random bits onto the closed range: all-zero bits give min, all-one bits give max.
    static float FloatFromBits(std::uint32_t bits, float min, float max);
    // Maps 32 random bits onto [min, max) without modulo bias worth mentioning (64-bit multiply).
    static int IntFromBits(std::uint32_t bits, int min, int max);

private:
    static RandomSource& source();
};

// Installs a source for the lifetime of the guard.
class ScopedRandomSource {
public:
    explicit ScopedRandomSource(RandomSource& s) { Random::SetSource(&s); }
    ~ScopedRandomSource() { Random::SetSource(nullptr); }
    ScopedRandomSource(const ScopedRandomSource&) = delete;
    ScopedRandomSource& operator=(const ScopedRandomSource&) = delete;
};

}  // namespace engine
