#pragma once
// The line evaluator's walk in byte lanes, one lane per line, without a branch: header-only so
// that the simulator's spin loop, built for the same instruction set, takes it in line.
#include <cstddef>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>

#include "tools/par/ParMachine.h"

namespace par {

// Nibble i of a Cells word to byte i: the even nibbles from the low halves of the bytes, the
// odd ones from the high halves, interleaved.
inline __m128i CellBytes(Cells c) {
    const __m128i x = _mm_cvtsi64_si128(static_cast<long long>(c));
    const __m128i nibble = _mm_set1_epi8(0x0F);
    return _mm_unpacklo_epi8(_mm_and_si128(x, nibble), _mm_and_si128(_mm_srli_epi16(x, 4), nibble));
}

// The window's kinds (bytes 0 ... 14) as the lanes' high and low codes; byte 15 is no cell and
// ends every line that reads it (the spare lanes).
[[gnu::always_inline]] inline __attribute__((target("ssse3"))) __m128i HighCodes(__m128i window, const LaneTables& t) {
    const __m128i spare = _mm_set_epi8(-2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    return _mm_or_si128(_mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t.highCode)), window), spare);
}
[[gnu::always_inline]] inline __attribute__((target("ssse3"))) __m128i LowCodes(__m128i window, const LaneTables& t) {
    const __m128i keep = _mm_set_epi8(0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    return _mm_and_si128(_mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t.lowCode)), window), keep);
}

// Sixteen lines a block. At each step a lane keeps the highest and the lowest code of its
// tiles, and its line goes on while they agree (one kind, perhaps with wilds) or only wilds
// were met (the highest is the wild's). A line that went on through k + 1 steps pays by the
// high code it had then. Pays add up as 16-bit integers, split into low and high bytes and
// summed by psadbw; the sum of a spin stays below 2^24, so the float is exact.
inline __attribute__((target("ssse3"))) float LanesWin16(__m128i window, const LaneBlock<16>* blocks, std::size_t count,
                                                                                 const LaneTables& t) {
    const __m128i high = HighCodes(window, t), low = LowCodes(window, t);
    const __m128i wildHigh = _mm_set1_epi8(1);
    const __m128i zero = _mm_setzero_si128();
    __m128i sum = zero;
    for (std::size_t b = 0; b < count; ++b) {
        const LaneBlock<16>& block = blocks[b];
        __m128i most = zero, least = zero, payLow = zero, payHigh = zero;
#pragma GCC unroll 5
        for (int k = 0; k < kColumns; ++k) {
            const __m128i cells = _mm_load_si128(reinterpret_cast<const __m128i*>(block.cell[k]));
            const __m128i h = _mm_shuffle_epi8(high, cells), l = _mm_shuffle_epi8(low, cells);
            most = k == 0 ? h : _mm_max_epu8(most, h);
            least = k == 0 ? l : _mm_min_epu8(least, l);
            const __m128i on = _mm_or_si128(_mm_cmpeq_epi8(most, least), _mm_cmpeq_epi8(most, wildHigh));
            // Lanes still on take the pay of k + 1 tiles.
            const __m128i pl = _mm_shuffle_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(t.payLow[k])), most);
            const __m128i ph = _mm_shuffle_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(t.payHigh[k])), most);
            payLow = _mm_or_si128(_mm_andnot_si128(on, payLow), _mm_and_si128(on, pl));
            payHigh = _mm_or_si128(_mm_andnot_si128(on, payHigh), _mm_and_si128(on, ph));
        }
        sum = _mm_add_epi64(sum, _mm_add_epi64(_mm_sad_epu8(payLow, zero), _mm_slli_epi64(_mm_sad_epu8(payHigh, zero), 8)));
    }
    sum = _mm_add_epi64(sum, _mm_unpackhi_epi64(sum, sum));
    return static_cast<float>(_mm_cvtsi128_si64(sum)) * t.unit;
}

// The same walk in 32 lanes, each 16-byte half of the register shuffling its own copy of the
// window's codes.
inline __attribute__((target("avx2"))) float LanesWin32(__m128i window, const LaneBlock<32>* blocks, std::size_t count,
                                                                                const LaneTables& t) {
    const __m256i high = _mm256_broadcastsi128_si256(HighCodes(window, t));
    const __m256i low = _mm256_broadcastsi128_si256(LowCodes(window, t));
    const __m256i wildHigh = _mm256_set1_epi8(1);
    const __m256i zero = _mm256_setzero_si256();
    __m256i sum = zero;
    for (std::size_t b = 0; b < count; ++b) {
        const LaneBlock<32>& block = blocks[b];
        __m256i most = zero, least = zero, payLow = zero, payHigh = zero;
#pragma GCC unroll 5
        for (int k = 0; k < kColumns; ++k) {
            const __m256i cells = _mm256_load_si256(reinterpret_cast<const __m256i*>(block.cell[k]));
            const __m256i h = _mm256_shuffle_epi8(high, cells), l = _mm256_shuffle_epi8(low, cells);
            most = k == 0 ? h : _mm256_max_epu8(most, h);
            least = k == 0 ? l : _mm256_min_epu8(least, l);
            const __m256i on = _mm256_or_si256(_mm256_cmpeq_epi8(most, least), _mm256_cmpeq_epi8(most, wildHigh));
            payLow = _mm256_blendv_epi8(payLow, _mm256_shuffle_epi8(_mm256_load_si256(reinterpret_cast<const __m256i*>(t.payLow[k])), most), on);
            payHigh = _mm256_blendv_epi8(payHigh, _mm256_shuffle_epi8(_mm256_load_si256(reinterpret_cast<const __m256i*>(t.payHigh[k])), most), on);
        }
        sum = _mm256_add_epi64(sum, _mm256_add_epi64(_mm256_sad_epu8(payLow, zero), _mm256_slli_epi64(_mm256_sad_epu8(payHigh, zero), 8)));
    }
    __m128i s = _mm_add_epi64(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
    s = _mm_add_epi64(s, _mm_unpackhi_epi64(s, s));
    return static_cast<float>(_mm_cvtsi128_si64(s)) * t.unit;
}

}  // namespace par
#endif
