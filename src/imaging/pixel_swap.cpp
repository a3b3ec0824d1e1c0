// SPDX-License-Identifier: MIT
#include "imaging/pixel_swap.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VELLUMOR_X86 1
#endif

namespace vellumor {

namespace {

void swapScalar(const std::uint8_t* in, std::uint8_t* out, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t first = in[3 * i], middle = in[3 * i + 1], last = in[3 * i + 2];
        out[3 * i] = last;
        out[3 * i + 1] = middle;
        out[3 * i + 2] = first;
    }
}

void expandScalar(const std::uint8_t* in, std::uint32_t* out, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i, in += 3) {
        out[i] = 0xFF000000u | std::uint32_t(in[2]) << 16 | std::uint32_t(in[1]) << 8 | in[0];
    }
}

void packScalar(const std::uint32_t* in, std::uint8_t* out, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i, out += 3) {
        const std::uint32_t p = in[i];
        const std::uint32_t opaque = 0u - (p >> 31);  // all ones when alpha is 128 or more
        const std::uint32_t c = (p & opaque) | (0x00FF00FFu & ~opaque);
        out[0] = std::uint8_t(c >> 16);
        out[1] = std::uint8_t(c >> 8);
        out[2] = std::uint8_t(c);
    }
}

#if defined(VELLUMOR_X86)
// Four pixels per 16-byte store, which writes 4 bytes past their 12: while two more pixels
// follow, the next step writes those bytes properly.
[[gnu::target("ssse3")]] void packSsse3(const std::uint32_t* in, std::uint8_t* out,
                                        std::size_t pixels) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    const __m128i magenta = _mm_set1_epi32(0x00FF00FF);
    std::size_t i = 0;
    for (; i + 4 + 2 <= pixels; i += 4) {
        const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i opaque = _mm_srai_epi32(words, 31);
        const __m128i kept =
            _mm_or_si128(_mm_and_si128(opaque, words), _mm_andnot_si128(opaque, magenta));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 3), _mm_shuffle_epi8(kept, order));
    }
    packScalar(in + i, out + i * 3, pixels - i);
}

// Four pixels from one 16-byte load, which reads 4 bytes past them.
[[gnu::target("ssse3")]] inline void expandFour(const std::uint8_t* in, std::uint32_t* out) {
    const __m128i order = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(std::int32_t(0xFF000000u));
    const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_or_si128(_mm_shuffle_epi8(raw, order), opaque));
}

// Four pixels from one 16-byte load that ends with them, reading 4 bytes before them.
[[gnu::target("ssse3")]] inline void expandFourBack(const std::uint8_t* in, std::uint32_t* out) {
    const __m128i order = _mm_setr_epi8(4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
    const __m128i opaque = _mm_set1_epi32(std::int32_t(0xFF000000u));
    const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in - 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_or_si128(_mm_shuffle_epi8(raw, order), opaque));
}

// Loads stay inside the block: forward ones while 2 more pixels follow their 4, and the last
// pixels come from one load ending at the block's end (a row of a brush strip is 16 pixels).
[[gnu::target("ssse3")]] void expandSsse3(const std::uint8_t* in, std::uint32_t* out,
                                          std::size_t pixels) {
    if (pixels < 6) {
        expandScalar(in, out, pixels);
        return;
    }
    std::size_t i = 0;
    for (; i + 16 + 2 <= pixels; i += 16) {
        expandFour(in + i * 3, out + i);
        expandFour(in + i * 3 + 12, out + i + 4);
        expandFour(in + i * 3 + 24, out + i + 8);
        expandFour(in + i * 3 + 36, out + i + 12);
    }
    for (; i + 4 + 2 <= pixels; i += 4) expandFour(in + i * 3, out + i);
    if (i + 4 < pixels) {  // five left: one alone, then the last four
        expandScalar(in + i * 3, out + i, 1);
        ++i;
    }
    if (i < pixels) expandFourBack(in + (pixels - 4) * 3, out + pixels - 4);
}

// Five pixels per 16-byte shuffle. Each store writes one byte past the five pixels; it is the
// unchanged first byte of the next pixel, which the next step then writes properly. That keeps
// the in-place case correct as well.
[[gnu::target("ssse3")]] void swapSsse3(const std::uint8_t* in, std::uint8_t* out,
                                        std::size_t pixels) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    const std::size_t bytes = pixels * 3;
    std::size_t i = 0;
    for (; i + 61 <= bytes; i += 60) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 15));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 30));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 45));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_shuffle_epi8(a, order));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 15), _mm_shuffle_epi8(b, order));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 30), _mm_shuffle_epi8(c, order));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 45), _mm_shuffle_epi8(d, order));
    }
    swapScalar(in + i, out + i, pixels - i / 3);
}
#endif

}  // namespace

void swapRedBlue(const std::uint8_t* in, std::uint8_t* out, std::size_t pixels) {
#if defined(VELLUMOR_X86)
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3) {
        swapSsse3(in, out, pixels);
        return;
    }
#endif
    swapScalar(in, out, pixels);
}

void packTexels(const std::uint32_t* in, std::uint8_t* out, std::size_t pixels) {
#if defined(VELLUMOR_X86)
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3) {
        packSsse3(in, out, pixels);
        return;
    }
#endif
    packScalar(in, out, pixels);
}

void expandToRgb32(const std::uint8_t* in, std::uint32_t* out, std::size_t pixels) {
#if defined(VELLUMOR_X86)
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3) {
        expandSsse3(in, out, pixels);
        return;
    }
#endif
    expandScalar(in, out, pixels);
}

}  // namespace vellumor
