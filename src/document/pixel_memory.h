// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory>

namespace vellumor {

// Frees a block from allocatePixels (declared outside any class so it is complete where used).
struct PixelMemoryRelease {
    std::size_t capacity = 0;
    void operator()(void* block) const;
};

// Uninitialised memory of at least `bytes` for pixels. Large blocks live on huge pages, and the
// last two large blocks freed are kept for the next ones of their size: maps and map surfaces are
// remade at every load, and clearing fresh memory costs the kernel as much as filling it. Builds
// with VELLUMOR_PLAIN_PIXEL_MEMORY (the sanitizer build) take plain aligned blocks instead. Throws
// std::bad_alloc. For the one user-interface thread only.
void* allocatePixelMemory(std::size_t bytes, std::size_t& capacity);

template <typename T>
using PixelBlock = std::unique_ptr<T[], PixelMemoryRelease>;

template <typename T>
PixelBlock<T> allocatePixels(std::size_t bytes) {
    std::size_t capacity = 0;
    void* memory = allocatePixelMemory(bytes, capacity);
    return PixelBlock<T>(static_cast<T*>(memory), PixelMemoryRelease{capacity});
}

}  // namespace vellumor
