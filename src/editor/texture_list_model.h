// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/pixels.h"
#include "document/wad_document.h"
#include "document/wad_objects.h"
#include "editor/texture_geometry.h"

namespace vellumor {

// What the Textures list shows of the table: each record's rectangle, its polygons, the record it
// shares its rectangle with, and which records a changed map rectangle touches. Worked out once
// for a table; the rows hold no pixels, which are read from the map when a row is drawn.
class TextureList {
public:
    enum class SortKey { Number, Size, Group, Use };

    struct Filter {
        std::string text;  // a record list ("12", "10-20,40"), "movable 12", "static 3", or text
        bool unusedOnly = false;
        bool sharedOnly = false;
    };

    // The table and objects as they are now; call again when the table or the objects change.
    // Both leave the list as it was when memory runs out (std::bad_alloc).
    void rebuild(const WadDocument& document, const WadObjects& objects);
    // One record's rectangle changed (an "Update", an undo of one).
    void recordChanged(const WadDocument& document, int record);

    int size() const { return int(m_rects.size()); }
    const TextureRect& rect(int record) const { return m_rects[std::size_t(record)]; }
    // Polygons that name the record; -1 when the objects cannot be read.
    std::int64_t uses(int record) const { return m_uses[std::size_t(record)]; }
    // The lowest other record with exactly this rectangle, or -1.
    int sameAs(int record) const { return m_sameAs[std::size_t(record)]; }
    // "unused", "1 polygon", "40 polygons"; empty when the objects cannot be read.
    std::string useText(int record) const;
    // "same pixels as 1306", or empty.
    std::string sharingText(int record) const;

    // The records that pass `filter`, ordered by `key` (ties by number), descending when asked.
    std::vector<int> rows(const WadDocument& document, const WadObjects& objects,
                          const Filter& filter, SortKey key, bool descending) const;

    // The records whose rectangles hold any pixel of `area`, ascending.
    std::vector<int> recordsTouching(const PixelRect& area) const;

private:
    void index();
    void findShared();

    std::vector<TextureRect> m_rects;
    std::vector<std::int64_t> m_uses;
    std::vector<int> m_sameAs;
    // For each band of kBandRows map rows, the records whose rectangles reach into it.
    static constexpr int kBandRows = 32;
    std::vector<std::vector<int>> m_bands;
};

}  // namespace vellumor
