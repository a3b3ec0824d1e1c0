#include "imaging/surface.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vellumor {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

// The last large pixel block freed, kept for the next surface of the same size: a map surface
// is remade at every load, and clearing fresh memory costs the kernel as much as filling it.
// Everything runs on the one user-interface thread.
struct SpareBits {
    void* memory = nullptr;
    std::size_t capacity = 0;
    ~SpareBits() { std::free(memory); }
} g_spareBits;

std::unique_ptr<std::uint8_t[], BitmapBitsRelease> allocateBits(std::size_t bytes) {
    if (bytes < kHugePage) {
        void* memory = std::malloc(bytes);
        if (!memory) throw std::bad_alloc();
        return {static_cast<std::uint8_t*>(memory), BitmapBitsRelease{bytes}};
    }
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* memory = nullptr;
    if (g_spareBits.memory && g_spareBits.capacity == rounded) {
        memory = std::exchange(g_spareBits.memory, nullptr);
    } else {
        memory = std::aligned_alloc(kHugePage, rounded);
        if (!memory) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        ::madvise(memory, rounded, MADV_HUGEPAGE);
#endif
    }
    return {static_cast<std::uint8_t*>(memory), BitmapBitsRelease{rounded}};
}

}  // namespace

void BitmapBitsRelease::operator()(std::uint8_t* bits) const {
    if (capacity < kHugePage) {
        std::free(bits);
        return;
    }
    std::free(g_spareBits.memory);
    // Field by field: assigning a temporary SpareBits would free `bits` in its destructor.
    g_spareBits.memory = bits;
    g_spareBits.capacity = capacity;
}

Bitmap::Bitmap(int width, int height) : Bitmap(uninitialized(width, height)) {
    if (m_bits) std::memset(m_bits.get(), 0, byteCount());
}

Bitmap Bitmap::uninitialized(int width, int height) {
    Bitmap bitmap;
    bitmap.m_width = width > 0 ? width : 0;
    bitmap.m_height = height > 0 ? height : 0;
    bitmap.m_widthBytes = rowBytesFor(bitmap.m_width);
    if (bitmap.byteCount() > 0) bitmap.m_bits = allocateBits(bitmap.byteCount());
    return bitmap;
}

SurfaceException::SurfaceException(SurfaceError code, const std::string& detail)
    : std::runtime_error(detail), m_code(code) {}

}  // namespace vellumor
