// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

#include "base/pixels.h"

namespace vellumor {

// The pixels of one step of the history, in a block of their own that moves but is never
// copied. Blocks of a texture's size come from chunks of 2 MiB (huge pages where the system has
// them) that every step shares: a block given back by a step that was dropped, undone past or
// replaced serves the next, and new memory arrives a chunk at a time instead of as a page fault
// for every 4 KiB a paste or a stroke keeps, brought into memory ahead of need by a thread
// beside. For the one user-interface thread only.
class StepPixels {
public:
    StepPixels() = default;
    // `count` pixels, their values undefined. Throws std::bad_alloc.
    explicit StepPixels(std::size_t count);
    ~StepPixels();
    StepPixels(StepPixels&& other) noexcept;
    StepPixels& operator=(StepPixels&& other) noexcept;
    StepPixels(const StepPixels&) = delete;
    StepPixels& operator=(const StepPixels&) = delete;

    RgbTriple* data() { return m_pixels; }
    const RgbTriple* data() const { return m_pixels; }
    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    // `count` pixels, the first ones kept (as far as both hold them), any new ones undefined.
    void resize(std::size_t count);

    // Bytes the chunks hold, blocks in use and free together; the few kept ready for the next
    // steps, none of them in use, are not counted.
    static std::size_t chunkBytes();
    // Bytes of the chunks kept ready, in memory, for the next steps.
    static std::size_t readyBytes();

private:
    void release();

    RgbTriple* m_pixels = nullptr;
    std::size_t m_count = 0;
    bool m_inChunk = false;
};

}  // namespace vellumor
