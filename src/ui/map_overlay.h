// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "document/wad_document.h"
#include "editor/free_texels.h"
#include "ui/toolkit/picture_surface.h"

namespace vellumor {

// What the map view draws over the map's pixels on the screen, never into the map: every record's
// outline, the free space dimmed and hatched, and a line with the page number every 256 rows.
// Lines are one device pixel thin at any zoom and scale.
class MapOverlay {
public:
    struct Options {
        bool outlines = false;
        bool freeSpace = false;
        bool pageGrid = false;
        bool unused = false;  // the records no polygon names, outlined in a colour of their own
    };

    const Options& options() const { return m_options; }
    void setOptions(const Options& options) { m_options = options; }
    bool drawsAnything() const {
        return m_options.outlines || m_options.freeSpace || m_options.pageGrid ||
               (m_options.unused && !m_unused.empty()) || !m_object.empty();
    }
    // The texture drawn distinctly with the outlines (a thicker outline in its own colour); -1 for
    // none.
    int marked() const { return m_marked; }
    void setMarked(int texture) { m_marked = texture; }
    // The records of the object chosen in the objects list, outlined in their own colour whatever
    // else is drawn; none when empty.
    const std::vector<int>& objectRecords() const { return m_object; }
    void setObjectRecords(std::vector<int> records) { m_object = std::move(records); }
    // The records the unused option outlines.
    void setUnusedRecords(std::vector<int> records) { m_unused = std::move(records); }

    // The table or the map's height changed: what is worked out from them is worked out again
    // when next needed.
    void invalidate() { m_stale = m_freeStale = true; }
    // The map pixels no record covers, for `document`'s table on a map of `rows` rows.
    const FreeTexels& freeTexels(const WadDocument& document, int rows);

    // Draws over the device pixels of one paint of a map of `rows` rows.
    void draw(const toolkit::DevicePixels& pixels, const WadDocument& document, int rows);

    // The colours over a pixel of colour `beneath`: each stands out from it.
    static Color outlineOver(Color beneath);
    static Color markOver(Color beneath);
    static Color gridOver(Color beneath);
    static Color objectOver(Color beneath);
    static Color unusedOver(Color beneath);
    // A free pixel of colour `shown`, at device pixel (x, y) counted from the view's origin.
    static Color freeOver(Color shown, int x, int y);

private:
    // A record's rectangle, right and bottom exclusive, in map pixels.
    struct Box {
        int left, top, right, bottom;
    };
    void index(const WadDocument& document, int rows);
    void drawFree(const toolkit::DevicePixels& pixels, int rows);
    void drawOutlines(const toolkit::DevicePixels& pixels, int rows);
    void drawGrid(const toolkit::DevicePixels& pixels, int rows);
    // Outlines each of `records` `width` device pixels thick.
    void drawRecords(const toolkit::DevicePixels& pixels, int rows, const std::vector<int>& records,
                     int width, Color (*over)(Color));

    Options m_options;
    int m_marked = -1;
    std::vector<int> m_object, m_unused;
    bool m_stale = true, m_freeStale = true;
    int m_rows = -1;
    std::vector<Box> m_boxes;               // by record
    std::vector<std::vector<int>> m_bands;  // the records on each band of 32 rows
    FreeTexels m_free;
};

}  // namespace vellumor
