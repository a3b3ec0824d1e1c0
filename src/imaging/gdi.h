// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "imaging/surface.h"

namespace vellumor {

// The program's own drawing layer: device contexts and 24-bit bitmaps behind 32-bit positive
// handles. Every call checks its handles; an unknown one makes the call fail and change
// nothing. Drawing is clipped to both bitmaps, whatever the arguments.
class Gdi {
public:
    Gdi();
    ~Gdi();
    Gdi(const Gdi&) = delete;
    Gdi& operator=(const Gdi&) = delete;

    // A new memory device context with no bitmap selected; 0 when none could be made.
    Handle CreateCompatibleDC(Handle reference);
    // A new 24-bit bitmap of width x height, pixels undefined; 0 on failure or a bad context.
    Handle CreateCompatibleBitmap(Handle dc, int width, int height);
    // The bitmap file at `path` as a 24-bit top-down bitmap of its own size; 0 when missing or
    // not a bitmap. Throws std::bad_alloc when there is no memory for it.
    Handle LoadImageA(const std::string& path);
    // Makes `bitmap` what `dc` draws on; returns the bitmap it displaced (0 on failure or none).
    Handle SelectObject(Handle dc, Handle bitmap);
    // Frees a memory device context (not the bitmap in it); nonzero when freed.
    int DeleteDC(Handle dc);
    // Frees a bitmap that no context holds; nonzero when freed.
    int DeleteObject(Handle bitmap);
    // Copies w x h pixels from (sx, sy) of `src` to (x, y) of `dst` with SRCCOPY or SRCPAINT.
    int BitBlt(Handle dst, int x, int y, int w, int h, Handle src, int sx, int sy,
               std::uint32_t rop);
    // Stretches sw x sh pixels of `src` onto w x h pixels of `dst`, nearest pixel.
    int StretchBlt(Handle dst, int x, int y, int w, int h, Handle src, int sx, int sy, int sw,
                   int sh, std::uint32_t rop);

    // A device context drawing into a window's persistent image, which is told of every change.
    Handle attachWindowSurface(DrawingTarget& target);

    // The pixels of a bitmap, or null for an unknown handle.
    Bitmap* bitmap(Handle bitmap);
    // The pixels a device context draws on, or null when it has none.
    Bitmap* surfaceImage(Handle dc);
    // Handles alive, contexts and bitmaps together.
    std::size_t objectCount() const { return m_objects.size(); }

    // Test hooks: a coming context or bitmap creation fails as the platform's would, after
    // `skip` more have succeeded.
    void failNextDcCreation(int skip = 0) { m_dcFailCountdown = skip + 1; }
    void failNextBitmapCreation(int skip = 0) { m_bitmapFailCountdown = skip + 1; }

private:
    struct Object;
    Object* find(Handle handle);
    const Object* find(Handle handle) const;
    Handle add(std::unique_ptr<Object> object);
    Handle addBitmap(Bitmap pixels);
    void changed(Handle dc, const PixelRect& area);
    static bool injectedFailure(int& countdown) { return countdown > 0 && --countdown == 0; }

    std::unordered_map<Handle, std::unique_ptr<Object>> m_objects;
    Handle m_next = 1;
    int m_dcFailCountdown = 0;  // 0: off
    int m_bitmapFailCountdown = 0;
};

}  // namespace vellumor
