// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <climits>

#include "imaging/gdi.h"
#include "imaging/pixel_swap.h"
#include "imaging/surface_operations.h"
#include "support/bmp_builder.h"
#include "support/files.h"

namespace vellumor {
namespace {

// Bitmaps whose every pixel tells where it came from.
std::uint8_t sourceByte(int x, int y, int channel) {
    return std::uint8_t(x * 16 + y * 3 + channel + 1);
}

// Pairs a memory context with the bitmap selected into it; a zero handle means the call that
// should have made it returned none.
struct Surface {
    Handle dc = 0;
    Handle bitmap = 0;
};

// A negative fill gives every pixel its sourceByte pattern; any other fill sets every colour byte
// to that value. Only the first width * 3 bytes of each row are written, so row padding is left
// alone.
Surface makeSurface(Gdi& gdi, int width, int height, int fill) {
    Surface s;
    s.dc = gdi.CreateCompatibleDC(0);
    s.bitmap = gdi.CreateCompatibleBitmap(s.dc, width, height);
    // Selecting the bitmap is what makes blits through s.dc read and write these pixels; the fill
    // itself goes straight to the Bitmap through gdi.bitmap.
    gdi.SelectObject(s.dc, s.bitmap);
    Bitmap& b = *gdi.bitmap(s.bitmap);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) {
                b.row(y)[x * 3 + c] = fill < 0 ? sourceByte(x, y, c) : std::uint8_t(fill);
            }
        }
    }
    return s;
}

// Pixels are three bytes each, so channel c of pixel x sits at row byte x * 3 + c; row() supplies
// the row start, with its padding already accounted for.
const std::uint8_t* pixelAt(const Bitmap& b, int x, int y) {
    return b.row(y) + x * 3;
}

struct BlitCase {
    const char* name;
    int x, y, w, h, sx, sy;  // destination size 12 x 6, source 10 x 8
    int zoom;                // 0: BitBlt; otherwise StretchBlt of w x h source pixels
    std::uint32_t rop;
};

// Lets googletest print a case by its name in failure messages instead of dumping the struct's
// bytes.
void PrintTo(const BlitCase& c, std::ostream* out) {
    *out << c.name;
}

class Blit : public ::testing::TestWithParam<BlitCase> {};

// Every destination pixel inside the requested rectangle whose source pixel exists takes it (or
// ORs it in); every other pixel keeps its old value.
TEST_P(Blit, CopiesExactlyTheClippedRectangle) {
    const BlitCase& c = GetParam();
    Gdi gdi;
    const Surface to = makeSurface(gdi, 12, 6, 0x40), from = makeSurface(gdi, 10, 8, -1);
    // A zoom of 0 selects BitBlt but acts as a factor of 1 in the expected-value arithmetic below.
    const int zoom = c.zoom == 0 ? 1 : c.zoom;
    // For a stretch the destination rectangle is zoom times the w x h source block in each
    // direction, so each source pixel should cover a zoom x zoom square.
    const int result = c.zoom == 0
                           ? gdi.BitBlt(to.dc, c.x, c.y, c.w, c.h, from.dc, c.sx, c.sy, c.rop)
                           : gdi.StretchBlt(to.dc, c.x, c.y, c.w * zoom, c.h * zoom, from.dc, c.sx,
                                            c.sy, c.w, c.h, c.rop);
    EXPECT_NE(result, 0);
    const Bitmap& b = *gdi.bitmap(to.bitmap);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 12; ++x) {
            // The arithmetic is done in long long because the cases reach the int limits: with sx
            // = INT_MIN, adding the -1 used for pixels left of the rectangle would overflow an
            // int.
            const long long i = (long long)x - c.x, j = (long long)y - c.y;
            // Destination offset i maps to source pixel i / zoom. In ZoomTwo, x = 3 gives i = 3, 3
            // / 2 = 1, so srcX = 1 + 1 = 2. A negative offset gets -1, which only keeps srcX
            // defined, because inRect is already false there.
            const long long srcX = c.sx + (i >= 0 ? i / zoom : -1);
            const long long srcY = c.sy + (j >= 0 ? j / zoom : -1);
            const bool inRect =
                i >= 0 && j >= 0 && i < (long long)c.w * zoom && j < (long long)c.h * zoom;
            // A pixel is drawn only if it lies in the requested rectangle and its source pixel
            // lies inside the 10 x 8 source. In NegativeSource, x = 2 maps to srcX -2 and keeps
            // 0x40, while x = 4 maps to srcX 0 and is copied.
            const bool drawn = inRect && srcX >= 0 && srcX < 10 && srcY >= 0 && srcY < 8;
            for (int ch = 0; ch < 3; ++ch) {
                std::uint8_t want = 0x40;
                if (drawn) {
                    const std::uint8_t s = sourceByte(int(srcX), int(srcY), ch);
                    // With SRCPAINT the expected byte is the old 0x40 ORed with the source byte,
                    // so a source byte of 0x24 should give 0x64.
                    want = c.rop == SRCPAINT ? std::uint8_t(0x40 | s) : s;
                }
                // ASSERT stops at the first wrong byte, so a broken case reports one pixel rather
                // than a flood of failures.
                ASSERT_EQ(pixelAt(b, x, y)[ch], want) << "pixel " << x << "," << y;
            }
        }
    }
}

// HugeValues places the rectangle far past the right edge, so nothing is drawn, yet the call must
// still return nonzero. In ZoomHuge, 2^20 * 2^10 = 2^30 still fits in an int destination width.
INSTANTIATE_TEST_SUITE_P(
    Cases, Blit,
    ::testing::Values(BlitCase{"Inside", 1, 1, 4, 3, 2, 2, 0, SRCCOPY},
                      BlitCase{"WholeSourceClippedByDestination", 0, 0, 10, 8, 0, 0, 0, SRCCOPY},
                      BlitCase{"NegativeDestination", -3, -2, 8, 6, 0, 0, 0, SRCCOPY},
                      BlitCase{"NegativeSource", 2, 1, 6, 4, -2, -1, 0, SRCCOPY},
                      BlitCase{"PastBothEdges", 9, 4, 50, 50, 7, 6, 0, SRCCOPY},
                      BlitCase{"HugeValues", INT_MAX - 2, 0, INT_MAX, 5, 0, 0, 0, SRCCOPY},
                      BlitCase{"HugeSource", 0, 0, 5, 5, INT_MIN, INT_MAX, 0, SRCCOPY},
                      BlitCase{"Empty", 0, 0, 0, 0, 0, 0, 0, SRCCOPY},
                      BlitCase{"OrInto", 1, 0, 5, 5, 1, 1, 0, SRCPAINT},
                      BlitCase{"ZoomTwo", 0, 0, 4, 3, 1, 1, 2, SRCCOPY},
                      BlitCase{"ZoomThreeClipped", 2, 1, 5, 4, 6, 5, 3, SRCCOPY},
                      BlitCase{"ZoomNegativePlaces", -5, -4, 6, 6, -1, 2, 4, SRCCOPY},
                      BlitCase{"ZoomOr", 1, 1, 3, 2, 0, 0, 2, SRCPAINT},
                      BlitCase{"ZoomHuge", 0, 0, 1 << 20, 3, 0, 0, 1 << 10, SRCCOPY}),
    [](const auto& info) { return std::string(info.param.name); });

// Destination pixel i of a stretch shows source pixel i * sw / w, whatever the ratio: widening
// by whole and fractional factors and narrowing, from an offset and cut by the destination.
TEST(Gdi, StretchBltTakesTheNearestLowerSourcePixelAtAnyRatio) {
    // Each case is a destination x and width with a source x and width. Every case stretches two
    // source rows from y = 1 onto three destination rows.
    const struct {
        int x, w, sx, sw;
    } cases[] = {{0, 12, 0, 10}, {0, 7, 1, 3}, {-2, 11, 2, 4}, {1, 5, 0, 9},
                 {0, 30, 0, 10}, {3, 4, 9, 1}, {0, 12, 0, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << " " << c.w << " " << c.sx << " " << c.sw);
        Gdi gdi;
        const Surface to = makeSurface(gdi, 12, 6, 0x40), from = makeSurface(gdi, 10, 8, -1);
        ASSERT_NE(gdi.StretchBlt(to.dc, c.x, 0, c.w, 3, from.dc, c.sx, 1, c.sw, 2, SRCCOPY), 0);
        const Bitmap& b = *gdi.bitmap(to.bitmap);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 12; ++x) {
                const int i = x - c.x, j = y;
                // Rows follow the same rule: j = 0, 1, 2 give 1 + 0, 1 + 0 and 1 + 1. For {0, 7,
                // 1, 3}, i = 4 gives 4 * 3 / 7 = 1, so srcX = 2. For {3, 4, 9, 1}, every i maps to
                // source column 9.
                const int srcX = c.sx + (i >= 0 ? i * c.sw / c.w : -1), srcY = 1 + j * 2 / 3;
                const bool drawn = i >= 0 && i < c.w && j < 3 && srcX >= 0 && srcX < 10;
                for (int ch = 0; ch < 3; ++ch) {
                    ASSERT_EQ(pixelAt(b, x, y)[ch], drawn ? sourceByte(srcX, srcY, ch) : 0x40)
                        << "pixel " << x << "," << y;
                }
            }
        }
    }
}

// The source and destination rectangles overlap in one bitmap, shifted by (1, 2). A plain top-down
// copy would overwrite source row 4 (as destination row 4) before reading it for destination row
// 6, so the check at (8, 6) against the original (7, 4) catches that.
TEST(Gdi, BitBltWithinOneBitmapMovesTheOriginalPixels) {
    Gdi gdi;
    const Surface s = makeSurface(gdi, 10, 8, -1);
    ASSERT_NE(gdi.BitBlt(s.dc, 1, 2, 8, 5, s.dc, 0, 0, SRCCOPY), 0);
    const Bitmap& b = *gdi.bitmap(s.bitmap);
    EXPECT_EQ(pixelAt(b, 1, 2)[0], sourceByte(0, 0, 0));
    EXPECT_EQ(pixelAt(b, 8, 6)[2], sourceByte(7, 4, 2));
}

// Five pixels take 15 bytes, and each row is rounded up to the next multiple of four, 16.
TEST(Gdi, BitmapRowsArePaddedToFourBytes) {
    Gdi gdi;
    const Surface s = makeSurface(gdi, 5, 3, 0);  // 15 bytes of pixels, 16 to a row
    const Bitmap& b = *gdi.bitmap(s.bitmap);
    EXPECT_EQ(b.width(), 5);
    EXPECT_EQ(b.height(), 3);
    EXPECT_EQ(b.widthBytes(), 16);
}

// Each call below gets a handle that is zero, negative, never issued, or of the wrong kind, and
// must return 0 without creating or destroying anything.
TEST(Gdi, BadHandlesFailAndChangeNothing) {
    Gdi gdi;
    const Surface s = makeSurface(gdi, 4, 4, 0x12);
    // Taken after setup, so the final count check shows that no failing call added or removed an
    // object.
    const std::size_t objects = gdi.objectCount();
    for (Handle bad : {Handle(0), Handle(-1), Handle(987654), s.bitmap /* not a context */}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(gdi.BitBlt(s.dc, 0, 0, 4, 4, bad, 0, 0, SRCCOPY), 0);
        EXPECT_EQ(gdi.BitBlt(bad, 0, 0, 4, 4, s.dc, 0, 0, SRCCOPY), 0);
        EXPECT_EQ(gdi.StretchBlt(bad, 0, 0, 8, 8, s.dc, 0, 0, 4, 4, SRCCOPY), 0);
        EXPECT_EQ(gdi.SelectObject(bad, s.bitmap), 0);
        EXPECT_EQ(gdi.DeleteDC(bad), 0);
        EXPECT_EQ(gdi.CreateCompatibleBitmap(bad, 4, 4), 0);
    }
    for (Handle bad : {Handle(0), Handle(-1), Handle(987654), s.dc /* not a bitmap */}) {
        EXPECT_EQ(gdi.bitmap(bad), nullptr);
        EXPECT_EQ(gdi.SelectObject(s.dc, bad), 0);
        EXPECT_EQ(gdi.DeleteObject(bad), 0);
    }
    EXPECT_EQ(gdi.BitBlt(s.dc, 0, 0, 4, 4, s.dc, 0, 0, 0x12345678), 0);  // unknown operation
    EXPECT_EQ(gdi.DeleteObject(s.bitmap), 0);                            // still selected
    EXPECT_EQ(gdi.objectCount(), objects);
    // The context must still have the same Bitmap object selected, so surfaceImage and bitmap
    // return the same pointer.
    EXPECT_EQ(gdi.surfaceImage(s.dc), gdi.bitmap(s.bitmap));
    EXPECT_EQ(pixelAt(*gdi.bitmap(s.bitmap), 3, 3)[1], 0x12);

    // Freed in the platform's order: the context, then its bitmap.
    EXPECT_NE(gdi.DeleteDC(s.dc), 0);
    // This succeeds only after DeleteDC, because a bitmap still selected into a context cannot be
    // deleted.
    EXPECT_NE(gdi.DeleteObject(s.bitmap), 0);
    EXPECT_EQ(gdi.objectCount(), 0u);
    // A negative width is refused even with a valid context.
    EXPECT_EQ(gdi.CreateCompatibleBitmap(gdi.CreateCompatibleDC(0), -1, 5), 0);
}

// A window-style target that owns its own image and records every rectangle it is told has
// changed, in order.
class RecordingTarget final : public DrawingTarget {
public:
    explicit RecordingTarget(int w, int h) : m_image(w, h) {}
    Bitmap& image() override { return m_image; }
    void imageChanged(const PixelRect& area) override { changes.push_back(area); }
    std::vector<PixelRect> changes;

private:
    Bitmap m_image;
};

TEST(Gdi, WindowSurfaceIsToldOfEachChangedRectangle) {
    Gdi gdi;
    RecordingTarget view(20, 10);
    const Surface s = makeSurface(gdi, 10, 8, -1);
    const Handle dc = gdi.attachWindowSurface(view);
    ASSERT_GT(dc, 0);
    // This 10 x 8 copy at (15, 5) overruns the 20 x 10 view, so the reported rectangle is clipped
    // to it: right 20 and bottom 10, with right and bottom exclusive.
    gdi.BitBlt(dc, 15, 5, 10, 8, s.dc, 0, 0, SRCCOPY);
    // A single pixel at (2, 3) is reported with right = 2 + 1 = 3.
    gdi.BitBlt(dc, 2, 3, 1, 1, s.dc, 4, 4, SRCCOPY);
    gdi.BitBlt(dc, 20, 3, 1, 1, s.dc, 0, 0, SRCCOPY);  // outside: no change reported
    ASSERT_EQ(view.changes.size(), 2u);
    EXPECT_EQ(view.changes[0].left, 15);
    EXPECT_EQ(view.changes[0].top, 5);
    EXPECT_EQ(view.changes[0].right, 20);
    EXPECT_EQ(view.changes[0].bottom, 10);
    EXPECT_EQ(view.changes[1].right, 3);
    // View pixel (16, 6) lies one pixel into the first copy, so it holds source pixel (1, 1).
    EXPECT_EQ(pixelAt(view.image(), 16, 6)[0], sourceByte(1, 1, 0));
    EXPECT_EQ(pixelAt(view.image(), 2, 3)[2], sourceByte(4, 4, 2));

    // The view is also a source, as the canvas's stretch reads the preview.
    const Surface canvas = makeSurface(gdi, 4, 4, 0);
    // Doubles the 2 x 2 view block at (16, 6). Canvas pixel 3 maps to 3 * 2 / 4 = 1, that is view
    // (17, 7), which holds source (2, 2).
    gdi.StretchBlt(canvas.dc, 0, 0, 4, 4, dc, 16, 6, 2, 2, SRCCOPY);
    EXPECT_EQ(pixelAt(*gdi.bitmap(canvas.bitmap), 3, 3)[0], sourceByte(2, 2, 0));
}

TEST(Gdi, LoadImageGivesTheFileAsTopDown24Bits) {
    testing::TempDir dir;
    // The second file has a .bmp name but is not a bitmap, so the loader must reject it by
    // content.
    testing::writeFile(dir.file("a.bmp"), testing::bmpBytes(testing::plain24(7, 3)));
    testing::writeFile(dir.file("text.bmp"), testing::Bytes{'h', 'e', 'l', 'l', 'o'});
    Gdi gdi;
    const Handle bitmap = gdi.LoadImageA(dir.file("a.bmp"));
    ASSERT_NE(bitmap, 0);
    const Bitmap& b = *gdi.bitmap(bitmap);
    EXPECT_EQ(b.width(), 7);
    EXPECT_EQ(b.height(), 3);
    // Byte 0 is compared with blue and byte 2 with red: pixels are stored blue first.
    const RgbTriple p = testing::patternPixel(6, 2);
    EXPECT_EQ(pixelAt(b, 6, 2)[0], p.B);
    EXPECT_EQ(pixelAt(b, 6, 2)[2], p.R);
    EXPECT_EQ(gdi.LoadImageA(dir.file("missing.bmp")), 0);
    EXPECT_EQ(gdi.LoadImageA(dir.file("text.bmp")), 0);
    // A directory path must fail like a missing or malformed file.
    EXPECT_EQ(gdi.LoadImageA(dir.path()), 0);
}

// The make operations: both error codes, the context deleted before a bitmap failure, the out
// argument untouched, and nothing left behind.
TEST(SurfaceOperations, FailuresRaiseTheirCodeAndLeaveNothing) {
    testing::TempDir dir;
    testing::writeFile(dir.file("t.bmp"), testing::bmpBytes(testing::plain24(3, 2)));
    Gdi gdi;
    Handle templateBitmap = 0;
    // A real surface, kept for the whole test, serves as the template for CreateMapSurface and is
    // released at the end.
    const Handle templateDc = LoadBitmapSurface(gdi, dir.file("t.bmp"), templateBitmap);
    const std::size_t objects = gdi.objectCount();

    // hook names a Gdi member that makes a later creation fail; load selects LoadBitmapSurface
    // over CreateMapSurface; code is the error the exception must carry.
    struct Case {
        const char* name;
        void (Gdi::*hook)(int);
        bool load;
        SurfaceError code;
    };
    const Case cases[] = {
        {"create, no context", &Gdi::failNextDcCreation, false, SurfaceError::SurfaceDcFailed},
        {"create, no bitmap", &Gdi::failNextBitmapCreation, false,
         SurfaceError::SurfaceBitmapFailed},
        {"load, no context", &Gdi::failNextDcCreation, true, SurfaceError::SurfaceDcFailed},
        {"load, no bitmap", &Gdi::failNextBitmapCreation, true, SurfaceError::SurfaceBitmapFailed},
        {"load, missing file", nullptr, true, SurfaceError::SurfaceBitmapFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Arms the failure before the call under test. The missing-file case has no hook.
        if (c.hook) (gdi.*c.hook)(0);
        // The preset 777 shows whether a failing operation wrote to its out argument.
        Handle out = 777;
        try {
            if (c.load) {
                // Hooked load cases use the valid file, so their failure comes only from the hook.
                LoadBitmapSurface(gdi, c.hook ? dir.file("t.bmp") : dir.file("none.bmp"), out);
            } else {
                CreateMapSurface(gdi, templateDc, 10, out);
            }
            // Reached only if the operation returned normally.
            ADD_FAILURE() << "no error raised";
        } catch (const SurfaceException& e) {
            EXPECT_EQ(e.code(), c.code);
        }
        EXPECT_EQ(out, 777);
        // A failing make operation must delete any context it created, so the object count matches
        // the snapshot.
        EXPECT_EQ(gdi.objectCount(), objects);
    }
    // The numeric values of the codes are checked as well, not just their names.
    EXPECT_EQ(std::uint32_t(SurfaceError::SurfaceDcFailed), 0x80040001u);
    EXPECT_EQ(std::uint32_t(SurfaceError::SurfaceBitmapFailed), 0x80040002u);

    // Releasing works once. A second release of the same context, or a negative handle, returns 0.
    EXPECT_NE(ReleaseSurface(gdi, templateDc), 0);
    EXPECT_EQ(ReleaseSurface(gdi, templateDc), 0);
    EXPECT_EQ(ReleaseSurface(gdi, -5), 0);
    EXPECT_NE(gdi.bitmap(templateBitmap), nullptr);  // the bitmap outlives its context
}

TEST(SurfaceOperations, MapSurfaceIs256ByRowsWhateverTheTemplate) {
    testing::TempDir dir;
    Gdi gdi;
    // Templates smaller than, wider than and equal to nothing special: the map's size must not
    // depend on them.
    for (auto [w, h] : {std::pair{1, 1}, std::pair{300, 2}, std::pair{8, 8}}) {
        testing::writeFile(dir.file("t.bmp"), testing::bmpBytes(testing::plain24(w, h)));
        Handle templateBitmap = 0, mapBitmap = 0;
        const Handle templateDc = LoadBitmapSurface(gdi, dir.file("t.bmp"), templateBitmap);
        const Handle dc = CreateMapSurface(gdi, templateDc, 300, mapBitmap);
        EXPECT_GT(dc, 0);
        EXPECT_EQ(gdi.surfaceImage(dc), gdi.bitmap(mapBitmap));
        const Bitmap& map = *gdi.bitmap(mapBitmap);
        EXPECT_EQ(map.width(), 256);
        EXPECT_EQ(map.height(), 300);
        // 256 pixels of three bytes fill 768 bytes, already a multiple of four, so the rows carry
        // no padding.
        EXPECT_EQ(map.widthBytes(), 768);
    }
}

TEST(PixelSwap, EveryLengthInPlaceAndBetweenBlocks) {
    for (std::size_t pixels : {0, 1, 5, 19, 20, 21, 22, 256, 1001}) {
        // One extra byte on each vector: out's 0xAA tail catches a write past the last pixel.
        std::vector<std::uint8_t> in(pixels * 3 + 1), out(pixels * 3 + 1, 0xAA);
        for (std::size_t i = 0; i < in.size(); ++i) in[i] = std::uint8_t(i * 7 + 1);
        std::vector<std::uint8_t> want = in;
        // The expected result swaps bytes 0 and 2 of each pixel and leaves the middle byte and the
        // extra byte as they are.
        for (std::size_t p = 0; p < pixels; ++p) std::swap(want[3 * p], want[3 * p + 2]);
        swapRedBlue(in.data(), out.data(), pixels);
        EXPECT_TRUE(std::equal(want.begin(), want.end() - 1, out.begin())) << pixels;
        EXPECT_EQ(out.back(), 0xAA) << "wrote past the end for " << pixels;
        // Passing the same buffer as input and output must give the same result as separate
        // buffers.
        swapRedBlue(in.data(), in.data(), pixels);
        EXPECT_EQ(in, want) << pixels;
    }
}

TEST(PixelSwap, ExpandingToRgb32KeepsEveryPixelAndReadsNothingPast) {
    for (std::size_t pixels : {0, 1, 3, 17, 18, 19, 33, 34, 35, 256, 1001}) {
        // The input ends exactly at its last pixel, so a read past it would show under ASan.
        std::vector<std::uint8_t> in(pixels * 3);
        for (std::size_t i = 0; i < in.size(); ++i) in[i] = std::uint8_t(i * 7 + 1);
        // One spare word past the last pixel detects an overrun.
        std::vector<std::uint32_t> out(pixels + 1, 0xAAAAAAAA);
        expandToRgb32(in.data(), out.data(), pixels);
        for (std::size_t p = 0; p < pixels; ++p) {
            // Byte 2 becomes bits 16 to 23, byte 1 bits 8 to 15, and byte 0 the low bits, with
            // alpha forced to 0xFF. Bytes 1, 8, 15 give 0xFF0F0801.
            const std::uint32_t want = 0xFF000000u | std::uint32_t(in[3 * p + 2]) << 16 |
                                       std::uint32_t(in[3 * p + 1]) << 8 | in[3 * p];
            ASSERT_EQ(out[p], want) << p << " of " << pixels;
        }
        EXPECT_EQ(out.back(), 0xAAAAAAAA) << "wrote past the end for " << pixels;
    }
}

TEST(PixelSwap, PackingTexelsTurnsAlphaBelow128MagentaAndWritesNothingPast) {
    for (std::size_t pixels : {0, 1, 4, 5, 6, 7, 10, 256, 1001}) {
        std::vector<std::uint32_t> in(pixels);
        for (std::size_t i = 0; i < pixels; ++i) {
            // Alphas cycle through 127, 128 and 255, covering both sides of the 128 threshold.
            const std::uint32_t alpha = i % 3 == 0 ? 127 : i % 3 == 1 ? 128 : 255;
            in[i] = alpha << 24 | (std::uint32_t(i * 0x010305 + 0x203040) & 0xFFFFFFu);
        }
        // Four spare bytes past the packed pixels must keep their 0xAA.
        std::vector<std::uint8_t> out(pixels * 3 + 4, 0xAA);
        packTexels(in.data(), out.data(), pixels);
        for (std::size_t p = 0; p < pixels; ++p) {
            const std::uint32_t w = in[p];
            const bool clear = (w >> 24) < 128;
            // A texel with alpha under 128 becomes 255, 0, 255. Any other texel is written high
            // colour byte first: bits 16 to 23, then 8 to 15, then 0 to 7.
            ASSERT_EQ(out[3 * p], clear ? 255 : (w >> 16) & 0xFF) << p << " of " << pixels;
            ASSERT_EQ(out[3 * p + 1], clear ? 0 : (w >> 8) & 0xFF) << p << " of " << pixels;
            ASSERT_EQ(out[3 * p + 2], clear ? 255 : w & 0xFF) << p << " of " << pixels;
        }
        for (std::size_t b = pixels * 3; b < out.size(); ++b)
            EXPECT_EQ(out[b], 0xAA) << "wrote past the end for " << pixels;
    }
}

// Bytes are turned into rows of 768 bytes, with exact halves rounded to the even row count. 384 /
// 768 = 0.5 gives 0, 1152 gives 1.5 and so 2, and 1920 gives 2.5 and so 2. INT_MAX leaves a
// remainder of 511 over 2796202 rows, which is more than half, so it rounds up to 2796203.
TEST(SurfaceOperations, RowsRoundHalfToEven) {
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 0},
                                                           {768, 1},
                                                           {383, 0},
                                                           {384, 0},
                                                           {385, 1},
                                                           {1152, 2},
                                                           {1920, 2},
                                                           {1921, 3},
                                                           {768 * 32768, 32768},
                                                           {2147483647, 2796203}};
    for (auto [bytes, rows] : cases) EXPECT_EQ(rowsForMapBytes(bytes), rows) << bytes;
}

}  // namespace
}  // namespace vellumor
