#include "document/pixel_memory.h"

#include <cstdlib>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vellumor {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

struct SpareBlock {
    void* memory = nullptr;
    std::size_t capacity = 0;
    ~SpareBlock() { std::free(memory); }
} g_spare;

}  // namespace

void PixelMemoryRelease::operator()(void* block) const {
    if (capacity < kHugePage) {
        std::free(block);
        return;
    }
    std::free(g_spare.memory);
    // Field by field: assigning a temporary SpareBlock would free `block` in its destructor.
    g_spare.memory = block;
    g_spare.capacity = capacity;
}

void* allocatePixelMemory(std::size_t bytes, std::size_t& capacity) {
    if (bytes < kHugePage) {
        void* memory = std::malloc(bytes > 0 ? bytes : 1);
        if (!memory) throw std::bad_alloc();
        capacity = bytes;
        return memory;
    }
    capacity = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    if (g_spare.memory && g_spare.capacity == capacity) {
        g_spare.capacity = 0;
        return std::exchange(g_spare.memory, nullptr);
    }
    void* memory = std::aligned_alloc(kHugePage, capacity);
    if (!memory) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    ::madvise(memory, capacity, MADV_HUGEPAGE);
#endif
    return memory;
}

}  // namespace vellumor
