// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>

#include "imaging/bitmap_file.h"
#include "imaging/map_image.h"
#include "support/bmp_builder.h"
#include "support/file_size_limit.h"
#include "support/files.h"

namespace vellumor {
namespace {

using testing::Bytes;
using testing::TempDir;

// Builds a document whose map is the test pattern with `rows` rows, and sets MapBytes to 768 bytes
// a row (256 pixels of three bytes each); for example, 5 rows give 3840.
WadDocument documentWithMap(int rows, int seed = 0) {
    WadDocument document;
    document.TextureMap = testing::patternMap(rows, seed);
    document.MapBytes = rows * 768;
    return document;
}

// A folder with a template, a document, and its map image built.
struct MapFixture {
    TempDir dir;
    Gdi gdi;
    MapImage image;
    WadDocument document;
    // This initialiser calls dir.file, so dir must stay declared above templatePath, because
    // members are initialised in declaration order.
    std::string templatePath = dir.file("template24.bmp");

    // The 3 by 5 plain 24-bit template is written to disk before BuildMapImage runs, because the
    // build reads it from templatePath.
    explicit MapFixture(int rows = 5) : document(documentWithMap(rows)) {
        testing::writeFile(templatePath, testing::bmpBytes(testing::plain24(3, 5)));
        image.BuildMapImage(document, gdi, templatePath);
    }
    // Looks up the bitmap that gdi holds for the image's current handle, so it is only meaningful
    // after a build has succeeded.
    const Bitmap& surface() { return *gdi.bitmap(image.MapBitmap()); }
    Bytes surfaceBytes() {
        const Bitmap& s = surface();
        return Bytes(s.bits(), s.bits() + s.byteCount());
    }
};

void expectSurfaceShows(const Bitmap& surface, const TextureMap& map) {
    ASSERT_EQ(surface.width(), 256);
    ASSERT_EQ(surface.height(), map.rows());
    ASSERT_EQ(surface.widthBytes(), 768);
    for (int y = 0; y < map.rows(); ++y) {
        for (int x = 0; x < 256; ++x) {
            const std::uint8_t* p = surface.row(y) + x * 3;
            // Each pixel is stored blue, green, red, so the triple is read from bytes 2, 1, 0;
            // pixel x = 1 occupies bytes 3 to 5 of its row.
            ASSERT_EQ((RgbTriple{p[2], p[1], p[0]}), map(x, y)) << x << "," << y;
        }
    }
}

TEST(MapImage, SurfaceHoldsTheMapAsBlueGreenRed) {
    MapFixture f(7);
    expectSurfaceShows(f.surface(), f.document.TextureMap);
    EXPECT_EQ(f.image.rows(), 7);

    // Rebuilding frees what it replaces.
    const std::size_t objects = f.gdi.objectCount();
    f.document = documentWithMap(3, 9);
    f.image.BuildMapImage(f.document, f.gdi, f.templatePath);
    expectSurfaceShows(f.surface(), f.document.TextureMap);
    EXPECT_EQ(f.gdi.objectCount(), objects);
    f.image.release(f.gdi);
    EXPECT_EQ(f.gdi.objectCount(), 0u);
}

TEST(MapImage, MissingTemplateRaisesAndKeepsWhatIsHeld) {
    MapFixture f;
    // These handles, the pixel bytes and the object count are captured here, and the checks at the
    // end show that none of the four failed builds below changed them.
    const Handle surface = f.image.MapSurface(), bitmap = f.image.MapBitmap();
    const Handle templateDc = f.image.TemplateSurface();
    const Bytes before = f.surfaceBytes();
    const std::size_t objects = f.gdi.objectCount();

    const WadDocument other = documentWithMap(9, 4);
    // Both a path that does not exist and a path that names a folder must be refused with
    // SurfaceBitmapFailed.
    for (const std::string& path : {f.dir.file("none.bmp"), f.dir.path()}) {
        try {
            f.image.BuildMapImage(other, f.gdi, path);
            ADD_FAILURE() << "no error raised";
        } catch (const SurfaceException& e) {
            EXPECT_EQ(e.code(), SurfaceError::SurfaceBitmapFailed);
        }
    }
    // And when the map surface itself cannot be made (the template loads first).
    f.gdi.failNextDcCreation(1);
    EXPECT_THROW(f.image.BuildMapImage(other, f.gdi, f.templatePath), SurfaceException);
    f.gdi.failNextBitmapCreation(1);
    try {
        f.image.BuildMapImage(other, f.gdi, f.templatePath);
        ADD_FAILURE() << "no error raised";
    } catch (const SurfaceException& e) {
        EXPECT_EQ(e.code(), SurfaceError::SurfaceBitmapFailed);
    }
    EXPECT_EQ(f.image.MapSurface(), surface);
    EXPECT_EQ(f.image.MapBitmap(), bitmap);
    EXPECT_EQ(f.image.TemplateSurface(), templateDc);
    EXPECT_EQ(f.surfaceBytes(), before);
    EXPECT_EQ(f.gdi.objectCount(), objects);
}

// The template is taken from the first place that holds a bitmap; when none does, the error names
// every place looked at, each once.
TEST(MapImage, TheTemplateComesFromTheFirstPlaceThatHoldsIt) {
    MapFixture f;
    const std::string damaged = f.dir.file("damaged.bmp");
    testing::writeFile(damaged, {'n', 'o'});
    const WadDocument other = documentWithMap(9, 4);
    // The paths are tried in order: a missing file, a two-byte file that is not a bitmap, then the
    // real template; later.bmp is never reached.
    f.image.buildFrom(other.TextureMap, 9, f.gdi,
                      {f.dir.file("none.bmp"), damaged, f.templatePath, f.dir.file("later.bmp")});
    expectSurfaceShows(f.surface(), other.TextureMap);

    try {
        f.image.buildFrom(other.TextureMap, 9, f.gdi,
                          {f.dir.file("none.bmp"), damaged, f.dir.file("none.bmp")});
        ADD_FAILURE() << "no error raised";
    } catch (const SurfaceException& e) {
        EXPECT_EQ(e.code(), SurfaceError::SurfaceBitmapFailed);
        // none.bmp appears twice in the list but only once in the message, and the message leads
        // with the file name of the first path tried.
        EXPECT_EQ(std::string(e.what()), "The bitmap none.bmp is missing or is not a bitmap; " +
                                             ("looked at " + f.dir.file("none.bmp")) + " and " +
                                             damaged);
    }
}

TEST(SaveMapBitmap, FailedWriteKeepsTheOldFile) {
    MapFixture f(40);
    const Bytes old = {'o', 'l', 'd'};
    testing::writeFile(f.dir.file("old.bmp"), old);
    const Bitmap& surface = f.surface();

    // The lambda scopes the limit so it is lifted before old.bmp is read back; 40 rows hold 30720
    // pixel bytes, well above 4096.
    const FileResult result = [&] {
        testing::FileSizeLimit limit(4096);
        EXPECT_TRUE(limit.active());
        return saveMapBitmap(f.dir.file("old.bmp"), surface);
    }();
    EXPECT_TRUE(result.isFailed());
    EXPECT_EQ(result.reason, "File too large");
    EXPECT_EQ(testing::readFile(f.dir.file("old.bmp")), old);

    ::mkdir(f.dir.file("folder.bmp").c_str(), 0755);
    EXPECT_TRUE(saveMapBitmap(f.dir.file("folder.bmp"), surface).isFailed());
    // After both failed saves, the folder holds only these three entries, so no partly written or
    // temporary file remains.
    EXPECT_EQ(f.dir.entries(),
              (std::vector<std::string>{"folder.bmp", "old.bmp", "template24.bmp"}));
}

}  // namespace
}  // namespace vellumor

namespace vellumor {
namespace {

// A bitmap in the map's own layout is read from its file in slices; every such file must come
// out as the whole-file reader makes it, including where that reader refuses it.
TEST(ReadMapBitmap, AFileInTheMapsOwnLayoutReadsAsFromMemory) {
    // Rows are laid out in file order: a bottom-up file starts with the last row, so with 3 rows i
    // = 0 writes y = 2; a negative height marks a top-down file.
    auto stored = [](int rows, bool topDown) {
        testing::BmpFields fields;
        fields.height = topDown ? -rows : rows;
        for (int i = 0; i < rows; ++i) {
            const int y = topDown ? i : rows - 1 - i;
            for (int x = 0; x < 256; ++x) {
                const RgbTriple p = testing::patternPixel(x, y);
                fields.pixels.insert(fields.pixels.end(), {p.B, p.G, p.R});
            }
        }
        return fields;
    };
    struct Case {
        const char* name;
        testing::BmpFields fields;
        std::size_t cut = 0;  // bytes cut from the end of the file
    };
    std::vector<Case> cases = {
        {"BottomUpAcrossSlices", stored(300, false)},
        {"TopDown", stored(129, true)},
        {"OneRow", stored(1, false)},
        {"LargestHeader", stored(3, false)},
        // Pixels that start past everything read for the headers.
        {"PixelsFarFromTheHeaders", stored(2, false)},
        {"LastRowCut", stored(200, false), 1},
    };
    // These adjust cases by their position in the vector, so reordering the list would change the
    // wrong cases; 124 bytes is the largest standard info header.
    cases[3].fields.infoSize = 124;
    // 4000 bytes of palette push the pixel data far past the bytes read for the headers.
    cases[4].fields.palette.assign(4000, 7);
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = testing::bmpBytes(c.fields);
        // Only LastRowCut has a nonzero cut; for it, both readers must give the same reason and
        // leave the same map.
        bytes.resize(bytes.size() - c.cut);
        testing::writeFile(dir.file("map.bmp"), bytes);
        TextureMap fromFile, fromMemory;
        const FileResult result = readMapBitmap(dir.file("map.bmp"), fromFile);
        const std::string reason = readMapBitmapBytes(bytes, fromMemory);
        EXPECT_EQ(result.reason, reason);
        EXPECT_EQ(fromFile, fromMemory);
        if (c.cut == 0) {
            // Whole files are also checked against the pattern; the absolute height gives the row
            // count for top-down files.
            EXPECT_EQ(fromFile, testing::patternMap(std::abs(c.fields.height)));
        }
    }
}

}  // namespace
}  // namespace vellumor
