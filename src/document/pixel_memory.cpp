#include "document/pixel_memory.h"

#include <new>
#include <utility>

#include "document/platform.h"

namespace vellumor {

#if defined(VELLUMOR_PLAIN_PIXEL_MEMORY)

// Every block straight from the allocator and back, so a sanitizer sees each one's whole life.
namespace {
constexpr std::align_val_t kPlainAlignment{64};
}

void PixelMemoryRelease::operator()(void* block) const {
    ::operator delete(block, kPlainAlignment);
}

void* allocatePixelMemory(std::size_t bytes, std::size_t& capacity) {
    capacity = bytes;
    return ::operator new(bytes > 0 ? bytes : 1, kPlainAlignment);
}

#else

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::align_val_t kHugePageAlignment{kHugePage};

struct SpareBlock {
    void* memory = nullptr;
    std::size_t capacity = 0;
    ~SpareBlock() { ::operator delete(memory, kHugePageAlignment); }
} g_spare;

}  // namespace

void PixelMemoryRelease::operator()(void* block) const {
    if (capacity < kHugePage) {
        ::operator delete(block);
        return;
    }
    ::operator delete(g_spare.memory, kHugePageAlignment);
    // Field by field: assigning a temporary SpareBlock would free `block` in its destructor.
    g_spare.memory = block;
    g_spare.capacity = capacity;
}

void* allocatePixelMemory(std::size_t bytes, std::size_t& capacity) {
    if (bytes < kHugePage) {
        capacity = bytes;
        return ::operator new(bytes > 0 ? bytes : 1);
    }
    capacity = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    if (g_spare.memory && g_spare.capacity == capacity) {
        g_spare.capacity = 0;
        return std::exchange(g_spare.memory, nullptr);
    }
    void* memory = ::operator new(capacity, kHugePageAlignment);
    platform::adviseHugePages(memory, capacity);
    return memory;
}

#endif

}  // namespace vellumor
