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

#if defined(VELLUMOR_X86)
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

}  // namespace vellumor
