// SPDX-License-Identifier: MIT
// Finding a texture by pointing at the map, moving one texture to and from an image file, and
// the map as a PNG file.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <utility>

#include <QAction>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include "commands/bitmap_commands.h"
#include "commands/messages.h"
#include "imaging/texture_image.h"
#include "support/program.h"

namespace vellumor {
namespace {

using testing::Bytes;

// Texture 0: 64 x 64 at (16, 32); 1: 8 x 8 at (40, 40), inside texture 0; 2: 6 x 4 whose left
// three columns lie left of the map (XCoord 2, Width 5, FlipX clear: columns -3 to 2).
testing::WadFields exchangeFixture() {
    testing::WadFields fields;
    fields.numTextures = 3;
    fields.textures = {
        {16, 32, 0, 255, 63, 255, 63}, {40, 40, 0, 255, 7, 255, 7}, {2, 100, 0, 0, 5, 255, 3}};
    // The map holds 400 rows, so y 399 is the last row the pointer can name, and y 400 in the
    // pointing test lies past it.
    fields.mapBytes = 400 * kMapRowBytes;
    fields.map.resize(std::size_t(fields.mapBytes));
    for (std::size_t i = 0; i < fields.map.size(); ++i)
        fields.map[i] = std::uint8_t(i * 13 + i / 999);
    return fields;
}

class TextureExchange : public ::testing::Test, public testing::Program {
protected:
    TextureExchange() {
        // The loaded WAD's bytes are kept so that saved() can be compared with them byte for byte,
        // which proves that nothing changed.
        original = testing::wadBytes(exchangeFixture());
        EXPECT_TRUE(loadWad(dir.file("in.wad"), original));
    }
    // Moves the mouse over the map picture and returns the tooltip it leaves. The tooltip names
    // the texture records covering that pixel, or is empty off the map.
    QString pointAt(int x, int y) {
        form.Frame3->Picture1->onMouseMove(0, x, y);
        return form.Frame3->Picture1->client()->toolTip();
    }
    // Opens the texture editor, types the record number into Text1 and clicks Command2, so that
    // Export, Import and the record fields act on that record.
    void openTexture(int index) {
        form.ED_TEXTURE_Click();
        controls.Text1->setText(QString::number(index));
        controls.Command2->click();
    }
    // Queues out.wad as the answer to the save dialog, saves, and returns the file's bytes, so a
    // test can check the whole WAD against `original`.
    Bytes saved() {
        dialogs.paths = {dir.file("out.wad")};
        form.SVWAD_Click();
        return testing::readFile(dir.file("out.wad"));
    }
    RgbTriple mapAt(int x, int y) const { return document().TextureMap(x, y); }
    // Map pixel (x, y) of the WAD as loaded: after the header and the three records.
    RgbTriple originalAt(int x, int y) const {
        // The map starts after 12 header bytes and three 8-byte records, then runs row by row with
        // 256 pixels of 3 bytes each. For example, (19, 37) starts at 36 + (37 * 256 + 19) * 3 =
        // 28509.
        const std::size_t at = 12 + 3 * 8 + (std::size_t(y) * 256 + std::size_t(x)) * 3;
        return {original[at], original[at + 1], original[at + 2]};
    }

    testing::TempDir dir;
    Bytes original;
};

TEST_F(TextureExchange, PointingAtTheMapNamesTheTexturesThere) {
    // Texture 1 lies inside texture 0, so each shares the other's pixels.
    EXPECT_EQ(pointAt(20, 35), "x 20, y 35: texture 0, shared with 1 other record");
    // (40, 47) lies in texture 1's columns 40 to 47 and rows 40 to 47, and also inside texture 0,
    // so both are named.
    EXPECT_EQ(pointAt(40, 47),
              "x 40, y 47: textures 0, 1; texture 0 is shared with 1 other record");
    EXPECT_EQ(pointAt(200, 300), "x 200, y 300: no texture");
    // Texture 2 covers map columns -3 to 2 on rows 100 to 103, so map column 0 is the texture's
    // fourth column.
    EXPECT_EQ(pointAt(0, 101), "x 0, y 101: texture 2");
    EXPECT_EQ(pointAt(10, 400), "");  // below the last row
    // Texture 0's last column and row, and one past each.
    EXPECT_EQ(pointAt(79, 95), "x 79, y 95: texture 0, shared with 1 other record");
    EXPECT_EQ(pointAt(80, 95), "x 80, y 95: no texture");
    EXPECT_EQ(pointAt(79, 96), "x 79, y 96: no texture");
    EXPECT_EQ(pointAt(15, 32), "x 15, y 32: no texture");
    EXPECT_EQ(pointAt(16, 31), "x 16, y 31: no texture");
    // A changed record moves what the pointer finds.
    openTexture(1);
    // After Text2 is set to 200 and Command3 is applied, the pointer finds texture 1 at (200, 47)
    // and no longer at (40, 47).
    controls.Text2->setText("200");
    controls.Command3->click();
    form.VWbitmap_Click();
    EXPECT_EQ(pointAt(40, 47), "x 40, y 47: texture 0");
    EXPECT_EQ(pointAt(200, 47), "x 200, y 47: texture 1");
}

TEST_F(TextureExchange, ADoubleClickOpensTheLowestTextureThereAndChangesNothing) {
    // (200, 300) is covered by no record, so the map frame stays up and the editor does not open.
    form.Frame3->Picture1->onDoubleClick(1, 200, 300);  // no texture: nothing happens
    EXPECT_FALSE(form.Frame3->isHidden());
    // (42, 42) is covered by textures 0 and 1, and the lower number, 0, is the one opened.
    form.Frame3->Picture1->onDoubleClick(1, 42, 42);
    EXPECT_FALSE(form.Frame4->isHidden());
    EXPECT_EQ(state.editor.CurrentTexture(), 0);
    EXPECT_EQ(state.editor.Zoom(), kOpeningZoom);
    EXPECT_EQ(controls.Text1->text(), "0");
    EXPECT_TRUE(form.EXTEXTURE->isEnabled());
    // Going back to the map view disables Export Texture, since no texture is open there.
    form.VWbitmap_Click();
    EXPECT_FALSE(form.EXTEXTURE->isEnabled());
    form.Frame3->Picture1->onDoubleClick(1, 0, 101);
    EXPECT_EQ(state.editor.CurrentTexture(), 2);
    EXPECT_EQ(controls.VScroll3->Value(), 1);
    // Opening textures by double click leaves the saved WAD identical to the one loaded.
    EXPECT_EQ(saved(), original);
}

TEST_F(TextureExchange, ExportThenImportIsTheIdentityAndAnEditIsOneStep) {
    // The same round trip is run for PNG and for BMP, and each pass starts by reopening texture 0.
    for (const char* name : {"t.png", "t.bmp"}) {
        SCOPED_TRACE(name);
        openTexture(0);
        const std::string path = dir.file(name);
        dialogs.paths = {path};
        form.EXTEXTURE->trigger();
        // The first message is streamed only when the assertion fails, which is when the list is
        // not empty.
        ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
        QImage image(QString::fromStdString(path));
        ASSERT_EQ(image.size(), QSize(64, 64));
        // Texture 0 sits at (16, 32), so image pixel (3, 5) is map pixel (16 + 3, 32 + 5) = (19,
        // 37).
        EXPECT_EQ(image.pixel(3, 5), qRgb(mapAt(19, 37).R, mapAt(19, 37).G, mapAt(19, 37).B));
        if (std::string(name) == "t.bmp") {
            const Bytes file = testing::readFile(path);
            // In a BMP header the bits-per-pixel count starts at byte 28; 24 means three colour
            // bytes per pixel and no alpha.
            EXPECT_EQ(file[28], 24);  // bits per pixel
        }

        dialogs.paths = {path};
        form.IMTEXTURE->trigger();
        // Importing the file just exported writes back the very same bytes, so the saved WAD still
        // equals the loaded one.
        EXPECT_EQ(saved(), original);

        image.setPixel(3, 5, qRgb(1, 2, 3));
        ASSERT_TRUE(image.save(QString::fromStdString(path)));
        dialogs.paths = {path};
        form.IMTEXTURE->trigger();
        // Only the edited pixel moves, and it lands at the map position traced above.
        EXPECT_EQ(mapAt(19, 37), (RgbTriple{1, 2, 3}));
        // The open editor's picture shows the imported pixel without a further refresh.
        EXPECT_EQ(controls.Picture6->pixel(3, 5), rgb(1, 2, 3));
        EXPECT_TRUE(state.map.surfaceMatchesMap());
        form.UNDO->trigger();
        // A single Undo restores the whole import, so the saved bytes match the loaded WAD again.
        EXPECT_EQ(saved(), original);
        EXPECT_TRUE(dialogs.messages.empty());
    }
}

TEST_F(TextureExchange, AnImageOfAnotherSizeIsAskedAboutAndEachAnswerIsKept) {
    openTexture(0);  // 64 x 64 at (16, 32)
    // The baseline is saved after the texture is opened, so later comparisons ignore anything the
    // opening itself wrote.
    const Bytes before = saved();
    // Left half blue, right half green; the lower one of the tall image red.
    const auto picture = [](int w, int h) {
        QImage image(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixel(x, y,
                               y >= 64     ? qRgb(255, 0, 0)
                               : x < w / 2 ? qRgb(0, 0, 255)
                                           : qRgb(0, 255, 0));
        return image;
    };
    // Saves the image, queues its path and one answer, and imports. The test returns the first
    // question asked, or an empty string when none was asked, and an empty answer queue afterwards
    // shows that exactly one question was asked.
    const auto import = [&](const QImage& image, Answer answer) {
        const std::string path = dir.file("other.png");
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        dialogs.paths = {path};
        dialogs.answers = {answer};
        dialogs.questions.clear();
        form.IMTEXTURE->trigger();
        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_TRUE(dialogs.answers.empty());
        return dialogs.questions.empty() ? std::string() : dialogs.questions[0];
    };
    const RgbTriple blue{0, 0, 255}, green{0, 255, 0};

    // Cancelling changes nothing and leaves no Undo step.
    EXPECT_EQ(import(picture(64, 32), Answer::Cancel),
              "The image is 64 x 32; the texture is 64 x 64.");
    EXPECT_FALSE(form.UNDO->isEnabled());
    EXPECT_EQ(saved(), before);

    // Cropped: a shorter image changes its own rows only.
    import(picture(64, 32), Answer::Crop);
    // Cropping a 64 x 32 image maps image (0, 0) to texture (0, 0), which is map (16, 32) and
    // blue. Image (63, 31) maps to map (79, 63) and is green.
    EXPECT_EQ(mapAt(16, 32), blue);
    EXPECT_EQ(mapAt(79, 63), green);
    const Bytes cropped = saved();
    form.UNDO->trigger();
    EXPECT_EQ(saved(), before);
    form.REDO->trigger();
    EXPECT_EQ(saved(), cropped);
    // Rows 64 to 95 are texture rows 32 to 63, which the 32-row image does not reach, so they keep
    // their loaded colours.
    for (int y = 64; y < 96; ++y) EXPECT_EQ(mapAt(47, y), originalAt(47, y));
    form.UNDO->trigger();

    // A larger image cropped fills the texture and nothing past it.
    EXPECT_EQ(import(picture(100, 70), Answer::Crop),
              "The image is 100 x 70; the texture is 64 x 64.");
    // 100 / 2 = 50, so image column 49 is blue and column 50 is green. Texture row 63 is image row
    // 63, which lies above the red rows, so map (66, 95) is green.
    EXPECT_EQ(mapAt(16 + 49, 32), blue);  // column 49 is left of the image's middle
    EXPECT_EQ(mapAt(16 + 50, 95), green);
    // The extra image columns and rows beyond 64 are dropped, and the pixels just right of and
    // below the texture stay as loaded.
    EXPECT_EQ(mapAt(80, 32), originalAt(80, 32));
    EXPECT_EQ(mapAt(16, 96), originalAt(16, 96));
    form.UNDO->trigger();
    // With Undo disabled, each import was a single step, and undoing it emptied the history.
    EXPECT_FALSE(form.UNDO->isEnabled());

    // Scaled: the corners keep their colours, and the whole texture is written.
    import(picture(16, 16), Answer::Scale);
    EXPECT_EQ(mapAt(16, 32), blue);
    EXPECT_EQ(mapAt(79, 95), green);
    EXPECT_EQ(mapAt(16, 95), blue);
    EXPECT_EQ(mapAt(80, 95), originalAt(80, 95));
    EXPECT_EQ(controls.Picture6->pixel(63, 0), rgb(0, 255, 0));
    EXPECT_TRUE(state.map.surfaceMatchesMap());
    form.UNDO->trigger();
    EXPECT_FALSE(form.UNDO->isEnabled());
    EXPECT_EQ(saved(), before);

    // An image that cannot be read is reported and asks nothing.
    testing::writeFile(dir.file("text.png"), Bytes{'n', 'o', 'p', 'e'});
    dialogs.paths = {dir.file("text.png")};
    dialogs.questions.clear();
    form.IMTEXTURE->trigger();
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.questions.empty());
    dialogs.messages.clear();
    EXPECT_EQ(saved(), before);
}

TEST_F(TextureExchange, TransparentPixelsBecomeMagentaAndTexelsOffTheMapAreSkipped) {
    openTexture(2);  // 6 x 4, columns -3 to 2 on rows 100 to 103
    dialogs.paths = {dir.file("edge.png")};
    form.EXTEXTURE->trigger();
    QImage image(QString::fromStdString(dir.file("edge.png")));
    ASSERT_EQ(image.size(), QSize(6, 4));
    // Image column 0 is map column -3, which lies off the map, so the export fills it with opaque
    // magenta.
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 255));  // off the map
    EXPECT_EQ(image.pixel(3, 0), qRgb(mapAt(0, 100).R, mapAt(0, 100).G, mapAt(0, 100).B));

    QImage edited(6, 4, QImage::Format_ARGB32);
    edited.fill(qRgba(10, 20, 30, 255));
    // Alpha 127 becomes the transparent colour and alpha 128 counts as opaque. Image (4, 1) lands
    // at map (1, 101), and image (5, 2) lands at map (2, 102).
    edited.setPixel(4, 1, qRgba(10, 20, 30, 127));
    edited.setPixel(5, 2, qRgba(10, 20, 30, 128));  // half opaque is opaque
    ASSERT_TRUE(edited.save(QString::fromStdString(dir.file("edited.png"))));
    dialogs.paths = {dir.file("edited.png")};
    form.IMTEXTURE->trigger();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(mapAt(1, 101), kTransparent);
    EXPECT_EQ(mapAt(0, 100), (RgbTriple{10, 20, 30}));
    EXPECT_EQ(mapAt(2, 103), (RgbTriple{10, 20, 30}));
    EXPECT_EQ(mapAt(2, 102), (RgbTriple{10, 20, 30}));
    const Bytes after = saved();
    // Every byte outside map columns 0 to 2 on rows 100 to 103 must match the load. This shows
    // that the image's off-map columns 0 to 2 were written nowhere, not even wrapped onto the row
    // before.
    const std::size_t mapStart = 12 + 3 * 8;
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 256; ++x) {
            if (x <= 2 && y >= 100 && y <= 103) continue;
            const std::size_t at = mapStart + (std::size_t(y) * 256 + std::size_t(x)) * 3;
            ASSERT_EQ(after[at], original[at]) << x << ", " << y;
        }
    }
}

TEST_F(TextureExchange, TheMapMovesThroughAPngFile) {
    // The map is copied before saving so that it can be compared after another WAD has replaced
    // it.
    const TextureMap before = document().TextureMap;
    dialogs.paths = {dir.file("map.PNG")};
    form.SVBITMAP_Click();
    ASSERT_TRUE(dialogs.messages.empty());
    const Bytes file = testing::readFile(dir.file("map.PNG"));
    ASSERT_GE(file.size(), 8u);
    // A PNG file begins with an 8-byte signature whose second byte is 'P'.
    EXPECT_EQ(file[1], 'P');

    // Loading a different WAD first shows that Load Bitmap restores both the pixels and the
    // 400-row map size from the file alone.
    ASSERT_TRUE(loadWad(dir.file("other.wad"), testing::makeWad(2, 30, 0)));
    dialogs.paths = {dir.file("map.PNG")};
    form.LDBITMAP_Click();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(document().TextureMap, before);
    EXPECT_EQ(document().MapBytes, 400 * kMapRowBytes);
    EXPECT_TRUE(state.map.surfaceMatchesMap());

    // An image 255 pixels wide is one column narrower than the map's 256, so it is refused. The
    // message names the width, and the map keeps its pixels.
    QImage narrow(255, 4, QImage::Format_RGB888);
    narrow.fill(Qt::blue);
    ASSERT_TRUE(narrow.save(QString::fromStdString(dir.file("narrow.png"))));
    dialogs.paths = {dir.file("narrow.png")};
    form.LDBITMAP_Click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find("255 pixels wide"), std::string::npos);
    EXPECT_EQ(document().TextureMap, before);
}

// Only a name ending in .png or .bmp says which kind of image a file holds: any other is refused,
// with the reason, and nothing is written. The ending's case does not matter.
TEST_F(TextureExchange, ImagesAreWrittenOnlyUnderANameThatSaysTheirKind) {
    // A texture is opened so that Export Texture is enabled.
    openTexture(1);
    const struct {
        const char* name;
        const char* command;
        QAction* action;
    } commands[] = {{"Export Texture", "EXTEXTURE", form.EXTEXTURE},
                    {"Save As Bitmap", "SVBITMAP", form.SVBITMAP}};
    const struct {
        const char* file;
        const char* written;  // the file's first bytes; null: refused with `reason`
        const char* reason;
    } names[] = {
        {"t.jpg", nullptr, "The name ends in .jpg, a kind of image Vellumor does not write"},
        {"t.png.txt", nullptr, "The name ends in .txt, a kind of image Vellumor does not write"},
        {"t", nullptr, "The name has no ending to say the kind of image"},
        {".bmp.", nullptr, "The name ends in ., a kind of image Vellumor does not write"},
        {"t.BMP", "BM", nullptr},
        {"t.Png", "\x89PNG", nullptr},
    };
    for (const auto& command : commands) {
        for (const auto& name : names) {
            SCOPED_TRACE(std::string(command.name) + ", " + name.file);
            const std::string path = dir.file(name.file);
            // Any file left from the other command is deleted, so that the existence check and the
            // header check see only this run's output.
            std::remove(path.c_str());
            dialogs.paths = {path};
            dialogs.messages.clear();
            command.action->trigger();
            // An accepted name must produce a file whose first bytes are the signature of the kind
            // its ending names, whatever the ending's case.
            if (name.written) {
                EXPECT_TRUE(dialogs.messages.empty());
                const Bytes file = testing::readFile(path);
                const std::string start = name.written;
                ASSERT_GE(file.size(), start.size());
                EXPECT_EQ(std::string(file.begin(), file.begin() + std::ptrdiff_t(start.size())),
                          start);
                continue;
            }
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0], std::string(kNotSaved) + "\n\n" + path + "\n" +
                                               name.reason + ": end it in .png or .bmp.");
            // A refused name leaves no file behind.
            EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));
        }
    }
    // Neither command touches the WAD itself.
    EXPECT_EQ(saved(), original);
}

// Every dialog for an image lists bitmap and PNG files together first, then each kind its
// command reads or writes on its own; the WAD dialogs name level WADs.
TEST_F(TextureExchange, EveryFileDialogListsEachKindItsCommandTakes) {
    openTexture(0);
    using Filters = std::vector<std::pair<std::string, std::string>>;
    // Splits a filter string at each '|' into description and pattern pairs. An odd count of parts
    // is reported, and the trailing part is dropped.
    const auto pairs = [](const std::string& filter) {
        const QStringList parts = QString::fromStdString(filter).split('|');
        Filters found;
        for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
            found.emplace_back(parts[i].toStdString(), parts[i + 1].toStdString());
        EXPECT_EQ(parts.size() % 2, 0) << filter;
        return found;
    };
    const std::pair<std::string, std::string> both{"Bitmap or PNG image", "*.bmp *.png"};
    // Import Texture lists the combined entry first, then every readable kind, then BMP and PNG,
    // then each other readable format under its upper-case name.
    Filters imports{both, {"Every image Vellumor reads", readableImagePatterns()}};
    imports.emplace_back("Windows Bitmap", "*.bmp");
    imports.emplace_back("PNG image", "*.png");
    for (const std::string& format : readableImageFormats()) {
        if (format != "bmp" && format != "png")
            imports.emplace_back(QString::fromStdString(format).toUpper().toStdString() + " image",
                                 "*." + format);
    }
    // More than four entries means at least one format beyond BMP and PNG is listed on its own.
    ASSERT_GT(imports.size(), 4u);
    const struct {
        const char* title;
        std::function<void()> run;
        Filters filters;
    } cases[] = {
        {"load Bitmap",
         [&] { form.LDBITMAP_Click(); },
         {both, {"Windows Bmp", "*.bmp"}, {"PNG image", "*.png"}}},
        {"Save Bitmap",
         [&] { form.SVBITMAP_Click(); },
         {both, {"Windows Bitmap", "*.bmp"}, {"PNG image", "*.png"}}},
        {"Export Texture",
         [&] { form.EXTEXTURE->trigger(); },
         {both, {"PNG image", "*.png"}, {"Windows Bitmap", "*.bmp"}}},
        {"Import Texture", [&] { form.IMTEXTURE->trigger(); }, imports},
        {"load Wad File", [&] { form.LDWAD_Click(); }, {{"Level WAD", "*.wad"}}},
        {"Save Wad File", [&] { form.SVWAD_Click(); }, {{"Level WAD", "*.wad"}}},
        {"Extract Image Data", [&] { form.XTIMAGE_Click(); }, {{"Level WAD", "*.wad"}}},
        {"Import Image Data",
         [&] {
             // Import Image Data opens Frame2 first, and its Command1 is what asks for the file.
             form.IMIMAGE_Click();
             form.Frame2->Command1->click();
         },
         {{"Level WAD", "*.wad"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        dialogs.requests.clear();
        c.run();  // cancelled
        // With no path queued the dialog is cancelled, and each command must have asked exactly
        // once.
        ASSERT_EQ(dialogs.requests.size(), 1u);
        EXPECT_EQ(dialogs.requests[0].title, c.title);
        EXPECT_EQ(pairs(dialogs.requests[0].filter), c.filters);
    }
    EXPECT_EQ(saved(), original);
}

}  // namespace
}  // namespace vellumor
