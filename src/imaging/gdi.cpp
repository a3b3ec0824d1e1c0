// SPDX-License-Identifier: MIT
#include "imaging/gdi.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "imaging/bitmap_file.h"

namespace vellumor {

namespace {

// Larger requests are refused rather than attempted: no surface of the program comes near.
constexpr int kMaxSide = 1 << 24;
constexpr std::size_t kMaxBytes = std::size_t(1) << 32;

bool sizeAllowed(int width, int height) {
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) return false;
    return std::size_t(Bitmap::rowBytesFor(width)) * std::size_t(height) <= kMaxBytes;
}

// Half-open span [begin, end) along one axis.
struct Span {
    std::int64_t begin;
    std::int64_t end;
};

Span intersect(Span a, Span b) {
    return {std::max(a.begin, b.begin), std::min(a.end, b.end)};
}

void orBytes(std::uint8_t* destination, const std::uint8_t* source, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) destination[i] |= source[i];
}

// Along a stretched row, destination pixels come in runs that show one source pixel.
struct Run {
    std::int64_t source;  // source pixels past the first one shown
    std::int64_t length;  // destination pixels
};

// The runs of destination pixels [first, last) of a row of w pixels showing sw source pixels,
// where pixel i shows source pixel i * sw / w. Worked out once per stretch, not per pixel.
std::vector<Run> columnRuns(std::int64_t first, std::int64_t last, std::int64_t sw,
                            std::int64_t w) {
    std::vector<Run> runs;
    const std::int64_t base = first * sw / w;
    for (std::int64_t i = first; i < last;) {
        const std::int64_t shown = i * sw / w;
        // The next run starts at the first pixel whose source lies further on.
        const std::int64_t end = std::min(last, ((shown + 1) * w + sw - 1) / sw);
        runs.push_back({shown - base, end - i});
        i = end;
    }
    return runs;
}

// What widenRow may write past the row's last pixel.
constexpr std::size_t kRunSlack = 8;

// Writes the runs of one row, two pixels per 8-byte store; each store may reach into the next
// run's pixels, which that run then writes, and past the last pixel by up to kRunSlack bytes.
void widenRow(const std::uint8_t* source, const std::vector<Run>& runs, std::uint8_t* out) {
    for (const Run& run : runs) {
        const std::uint8_t* s = source + run.source * 3;
        const std::uint64_t pixel =
            std::uint64_t(s[0]) | std::uint64_t(s[1]) << 8 | std::uint64_t(s[2]) << 16;
        const std::uint64_t pair = pixel | pixel << 24 | pixel << 48;
        std::uint8_t* o = out;
        for (std::int64_t k = 0; k < run.length; k += 2, o += 6) std::memcpy(o, &pair, 8);
        out += run.length * 3;
    }
}

}  // namespace

struct Gdi::Object {
    enum class Kind { MemoryDc, WindowDc, Bitmap } kind;
    Handle selected = 0;              // MemoryDc: its bitmap
    DrawingTarget* target = nullptr;  // WindowDc
    Handle heldBy = 0;                // Bitmap: the context it is selected into
    vellumor::Bitmap pixels;          // Bitmap
};

Gdi::Gdi() = default;
Gdi::~Gdi() = default;

Gdi::Object* Gdi::find(Handle handle) {
    auto it = m_objects.find(handle);
    return it == m_objects.end() ? nullptr : it->second.get();
}

const Gdi::Object* Gdi::find(Handle handle) const {
    auto it = m_objects.find(handle);
    return it == m_objects.end() ? nullptr : it->second.get();
}

Handle Gdi::add(std::unique_ptr<Object> object) {
    // Handles stay positive as 32-bit values; skip any still in use after a wrap.
    while (m_next <= 0 || m_objects.count(m_next)) {
        m_next = m_next <= 0 || m_next == std::numeric_limits<Handle>::max() ? 1 : m_next + 1;
    }
    const Handle handle = m_next;
    m_next = handle == std::numeric_limits<Handle>::max() ? 1 : handle + 1;
    m_objects.emplace(handle, std::move(object));
    return handle;
}

Handle Gdi::addBitmap(Bitmap pixels) {
    auto object = std::make_unique<Object>();
    object->kind = Object::Kind::Bitmap;
    object->pixels = std::move(pixels);
    return add(std::move(object));
}

Handle Gdi::CreateCompatibleDC(Handle reference) {
    if (injectedFailure(m_dcFailCountdown)) return 0;
    if (reference != 0) {
        const Object* ref = find(reference);
        if (!ref || ref->kind == Object::Kind::Bitmap) return 0;
    }
    auto object = std::make_unique<Object>();
    object->kind = Object::Kind::MemoryDc;
    return add(std::move(object));
}

Handle Gdi::CreateCompatibleBitmap(Handle dc, int width, int height) {
    if (injectedFailure(m_bitmapFailCountdown)) return 0;
    // Every surface here is 24 bits per pixel, the format any reference context holds.
    const Object* ref = find(dc);
    if (!ref || ref->kind == Object::Kind::Bitmap || !sizeAllowed(width, height)) return 0;
    try {
        return addBitmap(Bitmap::uninitialized(width, height));
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

Handle Gdi::LoadImageA(const std::string& path) {
    if (injectedFailure(m_bitmapFailCountdown)) return 0;
    Bitmap pixels;
    const std::string reason = readBitmapFile(path, pixels);
    if (reason == kBitmapNoMemory) throw std::bad_alloc();  // not a missing file: no memory
    if (!reason.empty()) return 0;
    return addBitmap(std::move(pixels));
}

Handle Gdi::SelectObject(Handle dc, Handle bitmap) {
    Object* context = find(dc);
    Object* object = find(bitmap);
    if (!context || context->kind != Object::Kind::MemoryDc || !object ||
        object->kind != Object::Kind::Bitmap) {
        return 0;
    }
    if (object->heldBy != 0 && object->heldBy != dc) return 0;  // one context at a time
    const Handle previous = context->selected;
    if (previous != 0 && previous != bitmap) {
        if (Object* old = find(previous)) old->heldBy = 0;
    }
    context->selected = bitmap;
    object->heldBy = dc;
    return previous;
}

int Gdi::DeleteDC(Handle dc) {
    Object* context = find(dc);
    if (!context || context->kind != Object::Kind::MemoryDc) return 0;
    if (Object* held = find(context->selected)) held->heldBy = 0;
    m_objects.erase(dc);
    return 1;
}

int Gdi::DeleteObject(Handle bitmap) {
    const Object* object = find(bitmap);
    if (!object || object->kind != Object::Kind::Bitmap || object->heldBy != 0) return 0;
    m_objects.erase(bitmap);
    return 1;
}

int Gdi::BitBlt(Handle dst, int x, int y, int w, int h, Handle src, int sx, int sy,
                std::uint32_t rop) {
    Bitmap* to = surfaceImage(dst);
    Bitmap* from = surfaceImage(src);
    if (!to || !from || (rop != SRCCOPY && rop != SRCPAINT) || w < 0 || h < 0) return 0;

    // Clip in destination coordinates against both bitmaps.
    const std::int64_t shiftX = std::int64_t(sx) - x, shiftY = std::int64_t(sy) - y;
    Span cols = intersect({x, std::int64_t(x) + w}, {0, to->width()});
    cols = intersect(cols, {-shiftX, from->width() - shiftX});
    Span rows = intersect({y, std::int64_t(y) + h}, {0, to->height()});
    rows = intersect(rows, {-shiftY, from->height() - shiftY});
    if (cols.end <= cols.begin || rows.end <= rows.begin) return 1;

    const std::size_t count = std::size_t(cols.end - cols.begin) * 3;
    const std::size_t toOffset = std::size_t(cols.begin) * 3;
    const std::size_t fromOffset = std::size_t(cols.begin + shiftX) * 3;
    // Whole rows of two bitmaps with one layout are one block.
    const std::int64_t rowCount = rows.end - rows.begin;
    if (rop == SRCCOPY && to != from && count == std::size_t(to->widthBytes()) &&
        to->widthBytes() == from->widthBytes()) {
        std::memcpy(to->row(int(rows.begin)), from->row(int(rows.begin + shiftY)),
                    count * std::size_t(rowCount));
        changed(dst, {int(cols.begin), int(rows.begin), int(cols.end), int(rows.end)});
        return 1;
    }
    // Within one bitmap, walk rows away from the overlap.
    const bool upward = to == from && shiftY < 0;
    for (std::int64_t i = 0; i < rows.end - rows.begin; ++i) {
        const std::int64_t row = upward ? rows.end - 1 - i : rows.begin + i;
        std::uint8_t* d = to->row(int(row)) + toOffset;
        const std::uint8_t* s = from->row(int(row + shiftY)) + fromOffset;
        if (rop == SRCCOPY) {
            std::memmove(d, s, count);
        } else if (to == from) {
            std::vector<std::uint8_t> copy(s, s + count);
            orBytes(d, copy.data(), count);
        } else {
            orBytes(d, s, count);
        }
    }
    changed(dst, {int(cols.begin), int(rows.begin), int(cols.end), int(rows.end)});
    return 1;
}

int Gdi::StretchBlt(Handle dst, int x, int y, int w, int h, Handle src, int sx, int sy, int sw,
                    int sh, std::uint32_t rop) {
    Bitmap* to = surfaceImage(dst);
    Bitmap* from = surfaceImage(src);
    if (!to || !from || (rop != SRCCOPY && rop != SRCPAINT) || w <= 0 || h <= 0 || sw <= 0 ||
        sh <= 0) {
        return 0;
    }
    // Destination pixel x + i takes source pixel sx + i * sw / w; keep only the destination
    // pixels whose source pixel exists. The mapping grows with i, so they form one span.
    auto sourceX = [&](std::int64_t i) { return sx + i * sw / w; };
    auto sourceY = [&](std::int64_t j) { return sy + j * sh / h; };
    Span cols = intersect({x, std::int64_t(x) + w}, {0, to->width()});
    Span rows = intersect({y, std::int64_t(y) + h}, {0, to->height()});
    while (cols.begin < cols.end && sourceX(cols.begin - x) < 0) ++cols.begin;
    while (cols.begin < cols.end && sourceX(cols.end - 1 - x) >= from->width()) --cols.end;
    while (rows.begin < rows.end && sourceY(rows.begin - y) < 0) ++rows.begin;
    while (rows.begin < rows.end && sourceY(rows.end - 1 - y) >= from->height()) --rows.end;
    if (cols.end <= cols.begin || rows.end <= rows.begin) return 1;

    // Widen one source row, then copy it to every destination row that shows it.
    const std::vector<Run> runs = columnRuns(cols.begin - x, cols.end - x, sw, w);
    const std::size_t count = std::size_t(cols.end - cols.begin) * 3;
    const std::size_t toOffset = std::size_t(cols.begin) * 3;
    std::vector<std::uint8_t> wide(count + kRunSlack);
    std::int64_t widened = -1;
    for (std::int64_t row = rows.begin; row < rows.end; ++row) {
        const std::int64_t fromRow = sourceY(row - y);
        if (fromRow != widened) {
            widenRow(from->row(int(fromRow)) + sourceX(cols.begin - x) * 3, runs, wide.data());
            widened = fromRow;
        }
        std::uint8_t* d = to->row(int(row)) + toOffset;
        if (rop == SRCCOPY) {
            std::memcpy(d, wide.data(), count);
        } else {
            orBytes(d, wide.data(), count);
        }
    }
    changed(dst, {int(cols.begin), int(rows.begin), int(cols.end), int(rows.end)});
    return 1;
}

Handle Gdi::attachWindowSurface(DrawingTarget& target) {
    auto object = std::make_unique<Object>();
    object->kind = Object::Kind::WindowDc;
    object->target = &target;
    return add(std::move(object));
}

Bitmap* Gdi::bitmap(Handle handle) {
    Object* object = find(handle);
    return object && object->kind == Object::Kind::Bitmap ? &object->pixels : nullptr;
}

Bitmap* Gdi::surfaceImage(Handle dc) {
    Object* object = find(dc);
    if (!object) return nullptr;
    if (object->kind == Object::Kind::WindowDc) return &object->target->image();
    if (object->kind == Object::Kind::MemoryDc) return bitmap(object->selected);
    return nullptr;
}

void Gdi::changed(Handle dc, const PixelRect& area) {
    const Object* object = find(dc);
    if (object && object->kind == Object::Kind::WindowDc) object->target->imageChanged(area);
}

}  // namespace vellumor
