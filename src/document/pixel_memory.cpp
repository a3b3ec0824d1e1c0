// SPDX-License-Identifier: MIT
#include "document/pixel_memory.h"

#include <iterator>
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
};

// A map and its surface are made anew together, so a load frees two blocks of one size and then
// asks for two: two are kept.
SpareBlock g_spares[2];
std::size_t g_nextSpare = 0;

// When memory runs short, the spare blocks go back before an allocation is given up.
void releaseSpares() {
    for (SpareBlock& spare : g_spares) {
        ::operator delete(spare.memory, kHugePageAlignment);
        spare.memory = nullptr;
        spare.capacity = 0;
    }
}

}  // namespace

void PixelMemoryRelease::operator()(void* block) const {
    if (capacity < kHugePage) {
        ::operator delete(block);
        return;
    }
    SpareBlock* slot = nullptr;
    for (SpareBlock& spare : g_spares) {
        if (!spare.memory) slot = &spare;
    }
    if (!slot) {
        slot = &g_spares[g_nextSpare];
        g_nextSpare = (g_nextSpare + 1) % std::size(g_spares);
        ::operator delete(slot->memory, kHugePageAlignment);
    }
    // Field by field: assigning a temporary SpareBlock would free `block` in its destructor.
    slot->memory = block;
    slot->capacity = capacity;
}

void* allocatePixelMemory(std::size_t bytes, std::size_t& capacity) {
    if (bytes < kHugePage) {
        capacity = bytes;
        if (void* memory = ::operator new(bytes > 0 ? bytes : 1, std::nothrow)) return memory;
        releaseSpares();
        return ::operator new(bytes > 0 ? bytes : 1);
    }
    capacity = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    // A spare serves a request of its size, or one up to a fifth smaller: a canvas one zoom step
    // smaller fits the one it replaces.
    for (SpareBlock& spare : g_spares) {
        if (spare.memory && spare.capacity >= capacity && spare.capacity <= capacity / 4 * 5) {
            capacity = std::exchange(spare.capacity, 0);
            return std::exchange(spare.memory, nullptr);
        }
    }
    // Spares that do not serve are let go before the new block is taken, so that they never add
    // to the peak.
    for (SpareBlock& spare : g_spares) {
        ::operator delete(std::exchange(spare.memory, nullptr), kHugePageAlignment);
        spare.capacity = 0;
    }
    void* memory = ::operator new(capacity, kHugePageAlignment, std::nothrow);
    if (!memory) {
        releaseSpares();
        memory = ::operator new(capacity, kHugePageAlignment);
    }
    platform::adviseHugePages(memory, capacity);
    return memory;
}

#endif

}  // namespace vellumor
