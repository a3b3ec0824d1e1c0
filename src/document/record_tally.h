// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/wad_objects.h"

namespace vellumor {

// Counts polygons per record for one group of meshes at a time: a count per record and the
// records touched, so a group costs its own polygons and a sort or a short scan of bits.
// Adding is branch-free: whether a record is new to the group is not predictable.
class RecordTally {
public:
    // Ready for a table of `records` records, whatever an earlier read that stopped midway left.
    void reset(std::size_t records) {
        for (std::size_t i = 0; i < m_size; ++i) m_counts[m_touched[i]] = 0;
        m_size = 0;
        // All three, whenever one is off: a reset that found no memory may have sized only some.
        if (m_counts.size() != records || m_marks.size() != (records + 63) / 64 ||
            m_touched.size() != records + 1) {
            m_counts.assign(records, 0);
            m_marks.assign((records + 63) / 64, 0);
            m_touched.resize(records + 1);
        }
    }

    // Adds for a run of polygons with the tally's arrays and size held in registers: through
    // the tally itself, every add would store and reload them.
    class Run {
    public:
        explicit Run(RecordTally& tally)
            : m_tally(tally),
              m_counts(tally.m_counts.data()),
              m_touched(tally.m_touched.data()),
              m_size(tally.m_size) {}
        ~Run() { m_tally.m_size = m_size; }
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;
        void add(std::uint32_t record, std::uint32_t polygons) {
            m_touched[m_size] = record;
            m_size += m_counts[record] == 0;
            m_counts[record] += polygons;
        }

    private:
        RecordTally& m_tally;
        std::uint32_t* m_counts;
        std::uint32_t* m_touched;
        std::size_t m_size;
    };
    // Appends the group's uses in the order the records first came, and starts the next group.
    void takeAsFound(std::vector<RecordUse>& out) {
        if (m_size == 0) return;
        const std::size_t from = out.size();
        const std::size_t size = m_size;
        out.resize(from + size);
        RecordUse* put = out.data() + from;
        std::uint32_t* counts = m_counts.data();
        const std::uint32_t* touched = m_touched.data();
        for (std::size_t i = 0; i < size; ++i) {
            const std::uint32_t record = touched[i];
            put[i] = {std::int32_t(record), counts[record]};
            counts[record] = 0;
        }
        m_size = 0;
    }
    // Appends the group's uses, lowest record first, and starts the next group.
    void take(std::vector<RecordUse>& out) {
        const std::size_t size = m_size;
        if (size == 0) return;
        const std::size_t from = out.size();
        out.resize(from + size);
        RecordUse* put = out.data() + from;
        std::uint32_t* counts = m_counts.data();
        std::uint32_t* touched = m_touched.data();
        std::uint64_t* marks = m_marks.data();
        const auto give = [&](std::uint32_t record) {
            *put++ = {std::int32_t(record), counts[record]};
            counts[record] = 0;
        };
        // The records of a group mostly lie near each other: the marks are read only between
        // the lowest and the highest, a word at a time, unless sorting the few is cheaper.
        const auto [low, high] = std::minmax_element(touched, touched + size);
        const std::size_t first = *low / 64, last = *high / 64;
        if (size * std::size_t(std::bit_width(size)) < last - first + 1) {
            std::sort(touched, touched + size);
            for (std::size_t i = 0; i < size; ++i) give(touched[i]);
        } else {
            // Marks for one word are gathered in a register while the records stay in it: a
            // store to the word for each would make every mark wait for the one before.
            std::size_t word = touched[0] / 64;
            std::uint64_t gathered = 0;
            for (std::size_t i = 0; i < size; ++i) {
                const std::size_t next = touched[i] / 64;
                if (next != word) {
                    marks[word] |= gathered;
                    gathered = 0;
                    word = next;
                }
                gathered |= std::uint64_t(1) << (touched[i] % 64);
            }
            marks[word] |= gathered;
            for (word = first; word <= last; ++word) {
                for (std::uint64_t bits = marks[word]; bits != 0; bits &= bits - 1) {
                    give(std::uint32_t(word * 64 + std::size_t(std::countr_zero(bits))));
                }
                marks[word] = 0;
            }
        }
        m_size = 0;
    }

private:
    std::vector<std::uint32_t> m_counts;
    std::vector<std::uint64_t> m_marks;
    std::vector<std::uint32_t> m_touched;  // the first m_size are the group's records
    std::size_t m_size = 0;
};

}  // namespace vellumor
