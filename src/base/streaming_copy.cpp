// SPDX-License-Identifier: MIT
#include "base/streaming_copy.h"

#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VELLUMOR_STREAMING_STORES 1
#endif

namespace vellumor {

namespace {
// Below this a copy fits the caches, where plain stores are as quick and leave it warm.
constexpr std::size_t kStreamingFrom = std::size_t(256) << 10;
}  // namespace

void streamingCopy(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes) {
    if (bytes == 0) return;  // an empty buffer's pointers may be null, which memcpy may not take
#if defined(VELLUMOR_STREAMING_STORES)
    if (bytes >= kStreamingFrom) {
        // Streaming stores need 16-byte aligned destinations: the head goes plainly.
        const std::size_t head = (16 - reinterpret_cast<std::uintptr_t>(to) % 16) % 16;
        std::memcpy(to, from, head);
        std::size_t at = head;
        for (; bytes - at >= 64; at += 64) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at + 16));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at + 32));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at + 48));
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + at), a);
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + at + 16), b);
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + at + 32), c);
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + at + 48), d);
        }
        // The streamed stores are seen by other threads only after a fence.
        _mm_sfence();
        std::memcpy(to + at, from + at, bytes - at);
        return;
    }
#endif
    std::memcpy(to, from, bytes);
}

}  // namespace vellumor
