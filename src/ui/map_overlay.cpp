// SPDX-License-Identifier: MIT
#include "ui/map_overlay.h"

#include <algorithm>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include "editor/texture_geometry.h"

namespace vellumor {

namespace {

constexpr int kBandRows = 32;
constexpr int kGridRows = FreeTexels::kPageRows;
constexpr int kMarkWidth = 3;  // device pixels of the marked texture's outline

// colorAt and put are inverses over a pixel's first three bytes: p[0] holds the byte that put
// takes from bits 16–23 of a Color, and p[2] holds its low byte, so put(p, colorAt(p)) leaves the
// pixel unchanged.
Color colorAt(const std::uint8_t* p) {
    return rgb(p[2], p[1], p[0]);
}

void put(std::uint8_t* p, Color color) {
    p[0] = std::uint8_t(color >> 16);
    p[1] = std::uint8_t(color >> 8);
    p[2] = std::uint8_t(color);
}

// Luma by the 299/587/114 weights, where red is the low byte; for example, mid grey 128 gives
// exactly 128000 and counts as light, while pure blue gives 29070 and counts as dark.
bool dark(Color color) {
    const int r = int(color & 255), g = int(color >> 8 & 255), b = int(color >> 16 & 255);
    return r * 299 + g * 587 + b * 114 < 128 * 1000;
}

// Device pixels of a rectangle, both corners included.
struct DeviceBox {
    int left, top, right, bottom;
};

// The result may be empty (left > right or top > bottom); paintBox's loops then run zero times.
DeviceBox intersected(const DeviceBox& a, const DeviceBox& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

template <typename Paint>
void paintBox(const toolkit::DevicePixels& pixels, const DeviceBox& area, const DeviceBox& clip,
              Paint&& paint) {
    const DeviceBox box = intersected(area, clip);
    for (int y = box.top; y <= box.bottom; ++y) {
        std::uint8_t* p = pixels.at(box.left, y);
        for (int x = box.left; x <= box.right; ++x, p += pixels.pixelBytes) paint(p);
    }
}

// The four sides of `box`, `width` device pixels thick inwards, each pixel once, inside `clip`.
template <typename Paint>
void paintFrame(const toolkit::DevicePixels& pixels, const DeviceBox& box, int width,
                const DeviceBox& clip, Paint&& paint) {
    // Each pixel is painted once because the colour chosen depends on the one beneath. For
    // example, for rows 0..9 with width 3, topEnd is 2, bottomStart is 7, and the sides cover rows
    // 3..6; for rows 0..3 with width 3, bottomStart is 3, so the bottom strip is row 3 and the
    // sides are empty.
    if (box.left > box.right || box.top > box.bottom) return;
    const int topEnd = std::min(box.top + width - 1, box.bottom);
    const int bottomStart = std::max(box.bottom - width + 1, topEnd + 1);
    paintBox(pixels, {box.left, box.top, box.right, topEnd}, clip, paint);
    paintBox(pixels, {box.left, bottomStart, box.right, box.bottom}, clip, paint);
    const int leftEnd = std::min(box.left + width - 1, box.right);
    const int rightStart = std::max(box.right - width + 1, leftEnd + 1);
    paintBox(pixels, {box.left, topEnd + 1, leftEnd, bottomStart - 1}, clip, paint);
    paintBox(pixels, {rightStart, topEnd + 1, box.right, bottomStart - 1}, clip, paint);
}

}  // namespace

// A pixel that is an outline already keeps its colour: records that share a side draw it twice.
Color MapOverlay::outlineOver(Color beneath) {
    constexpr Color kOverDark = rgb(255, 255, 0), kOverLight = rgb(0, 0, 160);
    if (beneath == kOverDark || beneath == kOverLight) return beneath;
    return dark(beneath) ? kOverDark : kOverLight;
}

Color MapOverlay::markOver(Color beneath) {
    return dark(beneath) ? rgb(255, 0, 255) : rgb(150, 0, 150);
}

Color MapOverlay::gridOver(Color beneath) {
    return dark(beneath) ? rgb(0, 255, 255) : rgb(0, 110, 110);
}

Color MapOverlay::objectOver(Color beneath) {
    return dark(beneath) ? rgb(0, 255, 0) : rgb(0, 120, 0);
}

Color MapOverlay::unusedOver(Color beneath) {
    return dark(beneath) ? rgb(255, 96, 32) : rgb(190, 40, 0);
}

// Halved, with a grey diagonal every 8 device pixels, so that free space shows on black too.
Color MapOverlay::freeOver(Color shown, int x, int y) {
    // Pixels where x + y is a multiple of 8 form the grey diagonals. Elsewhere each channel is
    // halved: the mask drops bits that shifted in from the next channel, so 0xFF8040 becomes
    // 0x7F4020.
    if (((x + y) & 7) == 0) return rgb(144, 144, 144);
    return shown >> 1 & 0x7f7f7f;
}

void MapOverlay::index(const WadDocument& document, int rows) {
    if (!m_stale && rows == m_rows) return;
    m_stale = true;  // until the index is whole: memory may run out on the way
    m_boxes.clear();
    // One band per 32 rows, rounded up: 100 rows give 4 bands, and zero or negative rows give
    // none.
    m_bands.assign(std::size_t(std::max(rows, 0) + kBandRows - 1) / kBandRows, {});
    m_boxes.reserve(document.Textures.size());
    for (std::size_t i = 0; i < document.Textures.size(); ++i) {
        // Every record gets a Box, even one off the map, so m_boxes stays indexed by record
        // number; only records on the map join bands.
        const TextureRect rect = ComputeTextureRect(document.Textures[i]);
        const Box box{rect.TexLeft, rect.TexTop, rect.TexLeft + rect.TexWidth,
                      rect.TexTop + rect.TexHeight};
        m_boxes.push_back(box);
        const int top = std::max(box.top, 0), bottom = std::min(box.bottom, rows);
        if (top >= bottom || box.left >= kMapWidth || box.right <= 0) continue;
        // A record spanning rows 30 to 70 (bottom exclusive) joins bands 0, 1 and 2, since (70 -
        // 1) / 32 is 2.
        for (int band = top / kBandRows; band <= (bottom - 1) / kBandRows; ++band)
            m_bands[std::size_t(band)].push_back(int(i));
    }
    m_rows = rows;
    m_stale = false;
}

const FreeTexels& MapOverlay::freeTexels(const WadDocument& document, int rows) {
    // The cached map is rebuilt when invalidated or when the row count differs; a negative count
    // compares as zero.
    if (m_freeStale || m_free.rows() != std::max(rows, 0)) {
        m_free = FreeTexels(document.Textures, rows);
        m_freeStale = false;
    }
    return m_free;
}

void MapOverlay::draw(const toolkit::DevicePixels& pixels, const WadDocument& document, int rows) {
    if (!drawsAnything() || rows <= 0 || pixels.width <= 0 || pixels.height <= 0) return;
    // The order is the stacking order: free space is dimmed first, outlines and record sets are
    // drawn over it, and the grid and labels go last. The index is built only when something needs
    // it.
    if (m_options.freeSpace) {
        freeTexels(document, rows);
        drawFree(pixels, rows);
    }
    if (m_options.outlines) {
        index(document, rows);
        drawOutlines(pixels, rows);
    }
    if (m_options.unused && !m_unused.empty()) {
        index(document, rows);
        drawRecords(pixels, rows, m_unused, 1, &MapOverlay::unusedOver);
    }
    if (!m_object.empty()) {
        index(document, rows);
        drawRecords(pixels, rows, m_object, 2, &MapOverlay::objectOver);
    }
    if (m_options.pageGrid) drawGrid(pixels, rows);
}

void MapOverlay::drawRecords(const toolkit::DevicePixels& pixels, int rows,
                             const std::vector<int>& records, int width, Color (*over)(Color)) {
    // This is the part of the map showing in these pixels, clipped to the buffer, as in
    // drawOutlines.
    const DeviceBox clip =
        intersected({pixels.firstColumnShowing(0), pixels.firstRowShowing(0),
                     pixels.firstColumnShowing(kMapWidth) - 1, pixels.firstRowShowing(rows) - 1},
                    {0, 0, pixels.width - 1, pixels.height - 1});
    // The map rows under the first and last device rows; a record ending at or above the first, or
    // starting below the last, is skipped.
    const int firstRow = pixels.rows[1], lastRow = pixels.rows[std::size_t(pixels.height)];
    for (const int record : records) {
        // Record numbers beyond the indexed table are ignored.
        if (record < 0 || std::size_t(record) >= m_boxes.size()) continue;
        const Box& box = m_boxes[std::size_t(record)];
        if (box.bottom <= firstRow || box.top > lastRow) continue;
        // The right and bottom are exclusive in map pixels: the last device pixel is one before
        // where the next map column or row starts.
        const DeviceBox whole{pixels.firstColumnShowing(box.left), pixels.firstRowShowing(box.top),
                              pixels.firstColumnShowing(box.right) - 1,
                              pixels.firstRowShowing(box.bottom) - 1};
        paintFrame(pixels, whole, width, clip,
                   [over](std::uint8_t* p) { put(p, over(colorAt(p))); });
    }
}

void MapOverlay::drawFree(const toolkit::DevicePixels& pixels, int rows) {
    for (int j = 0; j < pixels.height; ++j) {
        // pixels.rows and pixels.columns are offset by one: entry j + 1 is the map row of device
        // row j.
        const int y = pixels.rows[std::size_t(j + 1)];
        if (y < 0 || y >= rows) continue;
        const FreeTexels::RowMask& covered = m_free.coveredRow(y);
        std::uint8_t* p = pixels.at(0, j);
        for (int i = 0; i < pixels.width; ++i, p += pixels.pixelBytes) {
            const int x = pixels.columns[std::size_t(i + 1)];
            // Each map row's cover mask holds 64 columns per word; for example, x = 130 is bit 2
            // of word 2. Covered pixels are left as they are.
            if (x < 0 || x >= kMapWidth || (covered[std::size_t(x) / 64] >> (x % 64) & 1)) continue;
            // The hatch is placed by view position, not buffer position, so partial repaints line
            // up.
            put(p, freeOver(colorAt(p), pixels.deviceLeft + i, pixels.deviceTop + j));
        }
    }
}

void MapOverlay::drawOutlines(const toolkit::DevicePixels& pixels, int rows) {
    // What shows of the map in these pixels: a side off the map is not drawn, as the rectangle
    // goes on there.
    const DeviceBox clip =
        intersected({pixels.firstColumnShowing(0), pixels.firstRowShowing(0),
                     pixels.firstColumnShowing(kMapWidth) - 1, pixels.firstRowShowing(rows) - 1},
                    {0, 0, pixels.width - 1, pixels.height - 1});
    auto outline = [&](const Box& box, int width, Color (*over)(Color)) {
        const DeviceBox whole{pixels.firstColumnShowing(box.left), pixels.firstRowShowing(box.top),
                              pixels.firstColumnShowing(box.right) - 1,
                              pixels.firstRowShowing(box.bottom) - 1};
        paintFrame(pixels, whole, width, clip,
                   [over](std::uint8_t* p) { put(p, over(colorAt(p))); });
    };
    // Clamped so the band numbers stay within m_bands even when the paint reaches past the map.
    const int firstRow = std::clamp(pixels.rows[1], 0, rows - 1);
    const int lastRow = std::clamp(pixels.rows[std::size_t(pixels.height)], 0, rows - 1);
    const int firstBand = firstRow / kBandRows, lastBand = lastRow / kBandRows;
    for (int band = firstBand; band <= lastBand; ++band) {
        for (const int texture : m_bands[std::size_t(band)]) {
            const Box& box = m_boxes[std::size_t(texture)];
            // Once, in the first band of this paint that holds it.
            if (std::max(std::max(box.top, 0) / kBandRows, firstBand) != band) continue;
            // The marked texture is left out here and drawn last, thicker, so it lies over its
            // neighbours' outlines.
            if (texture != m_marked) outline(box, 1, &MapOverlay::outlineOver);
        }
    }
    // A mark outside the indexed table draws nothing.
    if (m_marked >= 0 && std::size_t(m_marked) < m_boxes.size())
        outline(m_boxes[std::size_t(m_marked)], kMarkWidth, &MapOverlay::markOver);
}

void MapOverlay::drawGrid(const toolkit::DevicePixels& pixels, int rows) {
    // The grid spans only the map's columns that fall within the buffer.
    const int left = std::max(pixels.firstColumnShowing(0), 0);
    const int right = std::min(pixels.firstColumnShowing(kMapWidth) - 1, pixels.width - 1);
    if (left > right) return;
    const int firstRow = std::clamp(pixels.rows[1], 0, rows - 1);
    const int lastRow = std::clamp(pixels.rows[std::size_t(pixels.height)], 0, rows - 1);
    // The painter, image and font are set up lazily, only once a label reaches this paint.
    QImage image;
    QPainter painter;
    QFont font;
    font.setPixelSize(std::max(1, int(10 * pixels.devicePixelRatio + 0.5)));
    const QFontMetrics metrics(font);
    // A page's number sits below its line, so the page before this paint may reach into it.
    for (int page = std::max(firstRow / kGridRows - 1, 0); page <= lastRow / kGridRows; ++page) {
        const int line = pixels.firstRowShowing(page * kGridRows);
        // Page 0 starts at the map's top edge, so it gets a label but no line.
        if (page > 0) {
            paintBox(pixels, {left, line, right, line}, {0, 0, pixels.width - 1, pixels.height - 1},
                     [](std::uint8_t* p) { put(p, gridOver(colorAt(p))); });
        }
        const QString number = QString::number(page);
        const int pad = std::max(1, int(2 * pixels.devicePixelRatio));
        const QRect label(pixels.firstColumnShowing(0) + pad, line + pad,
                          metrics.horizontalAdvance(number) + 2 * pad, metrics.height());
        // Labels wholly outside the buffer cost no painting.
        if (!label.intersects(QRect(0, 0, pixels.width, pixels.height))) continue;
        // The painter begins at most once per draw, on the first label in sight.
        if (!painter.isActive()) {
            image = pixels.wrap();
            painter.begin(&image);
            painter.setFont(font);
        }
        painter.fillRect(label, QColor(0, 0, 0));
        painter.setPen(QColor(0, 255, 255));
        painter.drawText(label, Qt::AlignCenter, number);
    }
}

}  // namespace vellumor
