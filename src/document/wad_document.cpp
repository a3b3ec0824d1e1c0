#include "document/wad_document.h"

#include <cstdlib>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vellumor {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

// The last large map buffer freed, kept for the next map of the same size: a fresh 24 MiB
// block costs the kernel as much to clear as the load costs to fill it. Everything runs on the
// one user-interface thread.
struct SpareBuffer {
    void* memory = nullptr;
    std::size_t capacity = 0;
    ~SpareBuffer() { std::free(memory); }
} g_spare;

}  // namespace

void TextureMapRelease::operator()(RgbTriple* pixels) const {
    if (capacity < kHugePage) {
        std::free(pixels);
        return;
    }
    std::free(g_spare.memory);
    g_spare.memory = pixels;
    g_spare.capacity = capacity;
}

std::unique_ptr<RgbTriple[], TextureMap::Release> TextureMap::allocate(std::size_t bytes) {
    if (bytes < kHugePage) {
        void* memory = std::malloc(bytes);
        if (!memory) throw std::bad_alloc();
        return {static_cast<RgbTriple*>(memory), Release{bytes}};
    }
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* memory = nullptr;
    if (g_spare.memory && g_spare.capacity == rounded) {
        memory = std::exchange(g_spare.memory, nullptr);
    } else {
        // Huge pages: far fewer page faults while a large map is filled.
        memory = std::aligned_alloc(kHugePage, rounded);
        if (!memory) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        ::madvise(memory, rounded, MADV_HUGEPAGE);
#endif
    }
    return {static_cast<RgbTriple*>(memory), Release{rounded}};
}

TextureMap TextureMap::uninitialized(int rows) {
    TextureMap map;
    if (rows > 0) {
        map.m_pixels = allocate(std::size_t(rows) * kRowBytes);
        map.m_rows = rows;
    }
    return map;
}

TextureMap TextureMap::zeroed(int rows) {
    TextureMap map = uninitialized(rows);
    if (rows > 0) std::memset(map.m_pixels.get(), 0, map.byteCount());
    return map;
}

TextureMap::TextureMap(const TextureMap& other) : TextureMap(uninitialized(other.m_rows)) {
    if (m_rows > 0) std::memcpy(m_pixels.get(), other.m_pixels.get(), byteCount());
}

TextureMap& TextureMap::operator=(const TextureMap& other) {
    if (this != &other) *this = TextureMap(other);
    return *this;
}

bool TextureMap::operator==(const TextureMap& other) const {
    if (m_rows != other.m_rows) return false;
    return m_rows == 0 || std::memcmp(m_pixels.get(), other.m_pixels.get(), byteCount()) == 0;
}

}  // namespace vellumor
