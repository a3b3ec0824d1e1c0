// SPDX-License-Identifier: MIT
#include "editor/step_pixels.h"

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "document/platform.h"

namespace vellumor {

namespace {

#if defined(VELLUMOR_PLAIN_PIXEL_MEMORY)
// The sanitizer build: every block straight from the allocator, so that it sees each one's life.
constexpr bool kChunks = false;
#else
constexpr bool kChunks = true;
#endif

constexpr std::size_t kChunkBytes = std::size_t(2) << 20;
constexpr std::size_t kUnitBytes = 4096;
constexpr std::size_t kUnits = kChunkBytes / kUnitBytes;
// Smaller blocks (a short stroke's) are the heap's, which reuses them well; larger ones than half
// a chunk would leave most of one unused.
constexpr std::size_t kLeastChunked = std::size_t(16) << 10;
constexpr std::size_t kMostChunked = kChunkBytes / 2;
// Empty chunks kept for the next steps; beyond these they go back to the system.
constexpr int kEmptyChunksKept = 2;
// Chunks kept in memory ahead of the steps that will need them, once a step has needed one.
constexpr std::size_t kReadyKept = 2;

// The chunks and which of their 4 KiB units are taken, a bit per unit. A block is the first run of
// free units long enough, in the chunk that has the fewest free units and still holds the run, so
// that chunks fill up and empty ones can go.
class ChunkStore {
public:
    void* take(std::size_t units) {
        std::unique_lock lock(m_mutex);
        Chunk* best = nullptr;
        std::size_t bestAt = 0;
        for (Chunk& chunk : m_chunks) {
            if (chunk.freeUnits < units || (best && chunk.freeUnits >= best->freeUnits)) continue;
            if (const std::size_t at = chunk.findRun(units); at < kUnits) {
                best = &chunk;
                bestAt = at;
            }
        }
        if (!best) {
            std::byte* memory = takeReady(lock);
            if (!memory) return nullptr;
            try {
                m_chunks.push_back(Chunk{memory});
            } catch (const std::bad_alloc&) {
                ::operator delete(memory, std::align_val_t(kChunkBytes));
                return nullptr;
            }
            best = &m_chunks.back();
            bestAt = 0;
        }
        best->mark(bestAt, units, true);
        return best->memory + bestAt * kUnitBytes;
    }

    void give(void* block, std::size_t units) {
        std::lock_guard lock(m_mutex);
        const auto base = reinterpret_cast<std::uintptr_t>(block) & ~(kChunkBytes - 1);
        const auto chunk = std::find_if(m_chunks.begin(), m_chunks.end(), [&](const Chunk& c) {
            return reinterpret_cast<std::uintptr_t>(c.memory) == base;
        });
        const std::size_t at =
            std::size_t(static_cast<std::byte*>(block) - chunk->memory) / kUnitBytes;
        chunk->mark(at, units, false);
        if (chunk->freeUnits < kUnits) return;
        const auto empty = std::count_if(m_chunks.begin(), m_chunks.end(),
                                         [](const Chunk& c) { return c.freeUnits == kUnits; });
        if (empty > kEmptyChunksKept) {
            // Its pages are in memory already: it is the next chunk a step needs, unless enough
            // wait for that.
            if (m_ready.size() < m_ready.capacity()) {
                m_ready.push_back(chunk->memory);
            } else {
                ::operator delete(chunk->memory, std::align_val_t(kChunkBytes));
            }
            m_chunks.erase(chunk);
        }
    }

    std::size_t bytes() {
        std::lock_guard lock(m_mutex);
        return m_chunks.size() * kChunkBytes;
    }
    std::size_t readyBytes() {
        std::lock_guard lock(m_mutex);
        return m_ready.size() * kChunkBytes;
    }

private:
    // A chunk for the next step: one made ready beside, else one made here. New memory is dear
    // where each page the system hands out costs a fault, and dearer where the machine's memory
    // is itself lent page by page: from the first chunk a step needed on, a thread beside keeps
    // the next few in memory, so that a paste or a stroke does not wait for them.
    std::byte* takeReady(std::unique_lock<std::mutex>& lock) {
        // The one under way costs no more to wait for than to make again.
        m_readied.wait(lock, [this] { return !m_preparing || !m_ready.empty(); });
        std::byte* memory = nullptr;
        if (!m_ready.empty()) {
            memory = m_ready.back();
            m_ready.pop_back();
        } else {
            memory = static_cast<std::byte*>(
                ::operator new(kChunkBytes, std::align_val_t(kChunkBytes), std::nothrow));
            if (memory) platform::adviseHugePages(memory, kChunkBytes);
        }
        wantReady();
        return memory;
    }

    // Under the lock: the thread beside is started, or woken to make up the chunks kept ready.
    void wantReady() {
        if (!m_started) {
            try {
                m_ready.reserve(kReadyKept);  // so that keeping a chunk never fails
                std::thread([this] { prepare(); }).detach();
                m_started = true;
            } catch (const std::exception&) {
                return;  // without it, each step's memory is made when it is needed
            }
        }
        m_wanted = true;
        m_wanting.notify_one();
    }

    // The thread beside: never ends, as the store is never destroyed.
    void prepare() {
        platform::workBesideWindow("step memory");
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wanting.wait(lock, [this] { return m_wanted; });
            if (m_ready.size() >= kReadyKept) {
                m_wanted = false;
                continue;
            }
            m_preparing = true;
            lock.unlock();
            auto* memory = static_cast<std::byte*>(
                ::operator new(kChunkBytes, std::align_val_t(kChunkBytes), std::nothrow));
            if (memory) {
                platform::adviseHugePages(memory, kChunkBytes);
                // A write to every page brings it into memory here, not at a step's first write.
                for (std::size_t at = 0; at < kChunkBytes; at += kUnitBytes) {
                    static_cast<volatile std::byte*>(memory)[at] = std::byte{0};
                }
            }
            lock.lock();
            m_preparing = false;
            if (memory && m_ready.size() < m_ready.capacity()) {
                m_ready.push_back(memory);
            } else if (memory) {
                // Chunks given back filled the places meanwhile.
                ::operator delete(memory, std::align_val_t(kChunkBytes));
            } else {
                m_wanted = false;  // no memory to be had: tried again at the next chunk taken
            }
            m_readied.notify_all();
        }
    }

    struct Chunk {
        std::byte* memory = nullptr;
        std::uint64_t taken[kUnits / 64] = {};
        std::size_t freeUnits = kUnits;

        bool isTaken(std::size_t unit) const { return (taken[unit / 64] >> (unit % 64)) & 1; }
        // The first unit of the first run of `units` free ones, or kUnits when there is none.
        std::size_t findRun(std::size_t units) const {
            std::size_t start = 0;
            for (std::size_t unit = 0; unit < kUnits; ++unit) {
                if (isTaken(unit)) {
                    start = unit + 1;
                } else if (unit + 1 - start == units) {
                    return start;
                }
            }
            return kUnits;
        }
        void mark(std::size_t first, std::size_t units, bool take) {
            for (std::size_t unit = first; unit < first + units; ++unit) {
                const std::uint64_t bit = std::uint64_t(1) << (unit % 64);
                taken[unit / 64] = take ? taken[unit / 64] | bit : taken[unit / 64] & ~bit;
            }
            freeUnits = take ? freeUnits - units : freeUnits + units;
        }
    };

    std::mutex m_mutex;
    std::vector<Chunk> m_chunks;
    std::vector<std::byte*> m_ready;  // chunks in memory, for the next steps; none in use
    std::condition_variable m_wanting, m_readied;
    bool m_wanted = false;     // fewer than kReadyKept are ready
    bool m_preparing = false;  // the thread beside is making one
    bool m_started = false;    // the thread beside runs
};

// Never destroyed: a step in a static object may outlive any order of destruction at exit.
ChunkStore& store() {
    static ChunkStore& chunks = *new ChunkStore;
    return chunks;
}

std::size_t unitsFor(std::size_t bytes) {
    return (bytes + kUnitBytes - 1) / kUnitBytes;
}

}  // namespace

StepPixels::StepPixels(std::size_t count) {
    if (count == 0) return;
    const std::size_t bytes = count * sizeof(RgbTriple);
    if (kChunks && bytes >= kLeastChunked && bytes <= kMostChunked) {
        m_pixels = static_cast<RgbTriple*>(store().take(unitsFor(bytes)));
        m_inChunk = m_pixels != nullptr;
    }
    // Without a chunk (none could be had under a tight limit), the heap's memory serves.
    if (!m_pixels) m_pixels = static_cast<RgbTriple*>(::operator new(bytes));
    m_count = count;
}

StepPixels::~StepPixels() {
    release();
}

StepPixels::StepPixels(StepPixels&& other) noexcept
    : m_pixels(std::exchange(other.m_pixels, nullptr)),
      m_count(std::exchange(other.m_count, 0)),
      m_inChunk(std::exchange(other.m_inChunk, false)) {}

StepPixels& StepPixels::operator=(StepPixels&& other) noexcept {
    if (this != &other) {
        release();
        m_pixels = std::exchange(other.m_pixels, nullptr);
        m_count = std::exchange(other.m_count, 0);
        m_inChunk = std::exchange(other.m_inChunk, false);
    }
    return *this;
}

void StepPixels::resize(std::size_t count) {
    StepPixels resized(count);
    if (m_count > 0 && count > 0) {
        std::memcpy(resized.data(), m_pixels, std::min(count, m_count) * sizeof(RgbTriple));
    }
    *this = std::move(resized);
}

void StepPixels::release() {
    if (!m_pixels) return;
    if (m_inChunk) {
        store().give(m_pixels, unitsFor(m_count * sizeof(RgbTriple)));
    } else {
        ::operator delete(m_pixels);
    }
    m_pixels = nullptr;
    m_count = 0;
    m_inChunk = false;
}

std::size_t StepPixels::chunkBytes() {
    return store().bytes();
}

std::size_t StepPixels::readyBytes() {
    return kChunks ? store().readyBytes() : 0;
}

}  // namespace vellumor
