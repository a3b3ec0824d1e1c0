// SPDX-License-Identifier: MIT
// Copy Texture and Paste Into Texture through the platform's own clipboard, and the keys a text
// field keeps.
#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include "support/png_builder.h"
#include "support/program.h"

namespace vellumor {
namespace {

// Texture 0: 64 x 64 at (16, 32); 1: 6 x 4 whose left three columns lie left of the map.
testing::Bytes travelWad() {
    return testing::codedWad(300, {{16, 32, 0, 255, 63, 255, 63}, {2, 100, 0, 0, 5, 255, 3}});
}

// An opaque QRgb for comparing map texels with QImage::pixel.
QRgb qrgbOf(RgbTriple p) {
    return qRgb(p.R, p.G, p.B);
}

// The system clipboard is cleared before each test so an image left over from an earlier test
// cannot turn Paste on. Then the WAD is loaded and texture 0 opened.
class Clipboard : public ::testing::Test, public testing::Program {
protected:
    Clipboard() {
        QGuiApplication::clipboard()->clear();
        EXPECT_TRUE(loadWad(dir.file("in.wad"), travelWad()));
        openTexture(0);
    }
    // Opens the editor and shows texture `index` through Text1 and Command2.
    void openTexture(int index) {
        form.ED_TEXTURE_Click();
        controls.Text1->setText(QString::number(index));
        controls.Command2->click();
    }
    static QClipboard& clipboard() { return *QGuiApplication::clipboard(); }
    RgbTriple mapAt(int x, int y) const { return document().TextureMap(x, y); }

    testing::TempDir dir;
};

// Texture 0 copies out as a 64 x 64 image whose (0, 0) is map texel (16, 32) and whose (63, 63) is
// (16 + 63, 32 + 63) = (79, 95).
TEST_F(Clipboard, CopyThenPasteRoundTripsAndAPasteIsOneStep) {
    form.COPYTEXTURE->trigger();
    QImage copied = clipboard().image();
    ASSERT_EQ(copied.size(), QSize(64, 64));
    EXPECT_EQ(copied.pixel(0, 0), qrgbOf(mapAt(16, 32)));
    EXPECT_EQ(copied.pixel(63, 63), qrgbOf(mapAt(79, 95)));
    EXPECT_EQ(clipboard().mimeData()->hasImage(), true);
    ASSERT_TRUE(form.PASTETEXTURE->isEnabled());

    // The same pixels back change nothing.
    form.PASTETEXTURE->trigger();
    // Pasting pixels equal to the texture's own records no step.
    EXPECT_FALSE(form.UNDO->isEnabled());

    const TextureMap before = document().TextureMap;
    // Converted to a format with alpha so that the next line can set a half see-through pixel.
    copied.convertTo(QImage::Format_ARGB32);
    copied.setPixel(0, 0, qRgb(1, 2, 3));
    copied.setPixel(63, 63, qRgba(9, 9, 9, 127));  // see-through: magenta
    clipboard().setImage(copied);
    form.PASTETEXTURE->trigger();
    EXPECT_EQ(mapAt(16, 32), (RgbTriple{1, 2, 3}));
    EXPECT_EQ(mapAt(79, 95), (RgbTriple{255, 0, 255}));
    // (80, 95) lies just right of the texture and is left alone.
    EXPECT_EQ(mapAt(80, 95), before(80, 95));
    // Picture6 shows the pasted colour at once.
    EXPECT_EQ(controls.Picture6->pixel(0, 0), rgb(1, 2, 3));
    EXPECT_TRUE(state.map.surfaceMatchesMap());
    // A paste that changes texels is one undo step.
    EXPECT_EQ(state.map.history().undoCount(), 1u);
    form.UNDO->trigger();
    EXPECT_EQ(document().TextureMap, before);
    EXPECT_TRUE(dialogs.messages.empty());
}

// An image whose rows lie further apart than its width (as a part of a larger one may) is read
// row for row, where it lies.
TEST_F(Clipboard, AnImageWithPaddedRowsPastesRowForRow) {
    // Each row is 70 pixels apart, and only the first 64 are the image. The other 6 are light
    // grey. Row 1 starts at word 70, not 64, so reading the rows packed together would pick up
    // grey or a shifted colour.
    constexpr int kStride = 70;
    std::vector<QRgb> words(std::size_t(kStride) * 64, qRgb(250, 250, 250));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) words[std::size_t(y * kStride + x)] = qRgb(x, y, 9);
    // The QImage draws on `words` without owning it, which is why the clipboard is cleared at the
    // end.
    const QImage padded(reinterpret_cast<const uchar*>(words.data()), 64, 64, kStride * 4,
                        QImage::Format_RGB32);
    clipboard().setImage(padded);
    form.PASTETEXTURE->trigger();
    // Each pixel carries its own x and y as red and green, so the four corners and one inner point
    // show that every row was read from where it lies.
    for (const auto& [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}, {20, 41}})
        EXPECT_EQ(mapAt(16 + x, 32 + y), (RgbTriple{std::uint8_t(x), std::uint8_t(y), 9}));
    EXPECT_EQ(state.map.history().undoCount(), 1u);
    clipboard().clear();  // before the words go
}

TEST_F(Clipboard, TexelsOffTheMapGoOutMagentaAndAreSkippedComingIn) {
    // Texture 1 is 6 x 4. Its columns 0 to 2 lie left of the map, and its column 3 is map x 0 at
    // row 100.
    openTexture(1);
    form.COPYTEXTURE->trigger();
    QImage copied = clipboard().image();
    ASSERT_EQ(copied.size(), QSize(6, 4));
    EXPECT_EQ(copied.pixel(2, 0), qRgb(255, 0, 255));
    EXPECT_EQ(copied.pixel(3, 0), qrgbOf(mapAt(0, 100)));
    // The whole image is filled with 7s, including the columns that came out magenta.
    copied.fill(qRgb(7, 7, 7));
    clipboard().setImage(copied);
    form.PASTETEXTURE->trigger();
    EXPECT_EQ(mapAt(0, 100), (RgbTriple{7, 7, 7}));
    EXPECT_EQ(mapAt(2, 103), (RgbTriple{7, 7, 7}));
    // (3, 100) is outside texture 1's on-map part (map columns 0 to 2), so it keeps its coded
    // colour.
    EXPECT_EQ(mapAt(3, 100), testing::codedColour(3, 100));
}

// Paste needs both an image on the clipboard and the editor showing. Copy needs only the editor.
TEST_F(Clipboard, PasteIsOnOnlyWhileTheClipboardHoldsAnImageAndTheEditorShows) {
    EXPECT_TRUE(form.COPYTEXTURE->isEnabled());
    EXPECT_FALSE(form.PASTETEXTURE->isEnabled());
    clipboard().setText("not an image");
    EXPECT_FALSE(form.PASTETEXTURE->isEnabled());
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    clipboard().setImage(image);
    EXPECT_TRUE(form.PASTETEXTURE->isEnabled());
    clipboard().clear();
    EXPECT_FALSE(form.PASTETEXTURE->isEnabled());
    clipboard().setImage(image);
    // After VWbitmap_Click, both Copy and Paste are off even though an image is on the clipboard.
    form.VWbitmap_Click();
    EXPECT_FALSE(form.PASTETEXTURE->isEnabled());
    EXPECT_FALSE(form.COPYTEXTURE->isEnabled());
    form.PASTETEXTURE->trigger();  // a shortcut reaching it while off does nothing
    EXPECT_FALSE(form.UNDO->isEnabled());
    // Opening the editor again turns Paste back on for the image still on the clipboard.
    form.ED_TEXTURE_Click();
    EXPECT_TRUE(form.PASTETEXTURE->isEnabled());
}

// A 32 x 80 image against a 64 x 64 texture asks first. Cancel leaves the map and the history as
// they were.
TEST_F(Clipboard, AnotherSizeIsAskedAboutAndCancelChangesNothing) {
    QImage image(32, 80, QImage::Format_RGB32);
    image.fill(qRgb(200, 100, 0));
    clipboard().setImage(image);
    const TextureMap before = document().TextureMap;
    dialogs.answers = {Answer::Cancel};
    form.PASTETEXTURE->trigger();
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0], "The image is 32 x 80; the texture is 64 x 64.");
    EXPECT_EQ(document().TextureMap, before);
    EXPECT_FALSE(form.UNDO->isEnabled());
    // Crop writes only where image and texture overlap: 32 columns by 64 rows from the top-left.
    dialogs.answers = {Answer::Crop};
    form.PASTETEXTURE->trigger();
    // (47, 95) is the overlap's last column and the texture's last row.
    EXPECT_EQ(mapAt(16 + 31, 95), (RgbTriple{200, 100, 0}));
    // Column 48 is past the image's 32 columns.
    EXPECT_EQ(mapAt(16 + 32, 32), before(48, 32));
    // Row 96 is below the texture, where the image's last 16 rows would have gone.
    EXPECT_EQ(mapAt(16, 96), before(16, 96));
    EXPECT_EQ(state.map.history().undoCount(), 1u);
}

TEST_F(Clipboard, ATextFieldKeepsItsCtrlCAndCtrlVAndTheCanvasTakesThem) {
    // The window is shown and made active so that QTest key events reach the focused widget.
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(qRgb(5, 6, 7));
    clipboard().setImage(image);
    const TextureMap before = document().TextureMap;

    controls.Text9->setFocus();
    QTest::keyClicks(controls.Text9, "ab");
    controls.Text9->selectAll();
    // Ctrl+C in the text field copies its selected text, not the texture image.
    QTest::keyClick(controls.Text9, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard().text(), "ab");
    EXPECT_FALSE(clipboard().mimeData()->hasImage());
    clipboard().setText("cd");
    // The cursor moves to the end without selecting, so Ctrl+V appends "cd".
    controls.Text9->end(false);
    QTest::keyClick(controls.Text9, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(controls.Text9->text(), "abcd");
    // The field's paste left the texture alone.
    EXPECT_EQ(document().TextureMap, before);

    // With the canvas holding the keyboard the keys act on the texture.
    clipboard().setImage(image);
    // The canvas is the client widget of Picture5, and it is the widget that takes the focus.
    QWidget* canvas = controls.Picture5->client();
    canvas->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), canvas);
    QTest::keyClick(canvas, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(mapAt(16, 32), (RgbTriple{5, 6, 7}));
    EXPECT_EQ(mapAt(79, 95), (RgbTriple{5, 6, 7}));
    EXPECT_EQ(state.map.history().undoCount(), 1u);
    clipboard().clear();
    // The clipboard is emptied first, so a 64 x 64 image afterwards can only have come from the
    // canvas's Ctrl+C.
    QTest::keyClick(canvas, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard().image().size(), QSize(64, 64));
    EXPECT_EQ(controls.Text9->text(), "abcd");
}

using testing::Bytes;

// Encodes the image as PNG file bytes in memory, as another program might put them on the
// clipboard.
Bytes pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return Bytes(bytes.begin(), bytes.end());
}

// Another program's image, as the bytes of an image file of `format`.
void offer(const char* format, const Bytes& bytes) {
    // The clipboard takes ownership of the QMimeData that setMimeData is given, so it is allocated
    // with new and not deleted here.
    auto* data = new QMimeData;
    data->setData(format,
                  QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    QGuiApplication::clipboard()->setMimeData(data);
}

// Another program's image comes as an image file's bytes, read here: one too large, cut short or
// no image at all is said, and changes nothing.
TEST_F(Clipboard, AnImageThatCannotBePastedSaysWhy) {
    // The message reports the declared 30000 x 30000, which is past the 8192 x 8192 limit.
    const Bytes huge = testing::pngWithoutPixels(30000, 30000);
    QImage noisy(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) noisy.setPixel(x, y, qRgb(x * 37 % 256, y * 91 % 256, x ^ y));
    const Bytes whole = pngOf(noisy);
    // The first half of a valid PNG's bytes.
    const Bytes cut(whole.begin(), whole.begin() + long(whole.size() / 2));
    const TextureMap before = document().TextureMap;
    // Each case is the offered format, its bytes and the reason the message must end with.
    for (const auto& [format, bytes, reason] :
         {std::tuple{"image/png", huge,
                     "The image is 30000 x 30000; at most 8192 x 8192 can be pasted."},
          {"image/png", cut, "The image is cut short: its data ends before the image does."},
          {"image/bmp", Bytes{'n', 'o'}, "The data is not an image Vellumor can read."}}) {
        offer(format, bytes);
        // Paste turns on for the offered image format alone; the bytes are only read when Paste
        // runs.
        ASSERT_TRUE(form.PASTETEXTURE->isEnabled()) << reason;
        dialogs.messages.clear();
        form.PASTETEXTURE->trigger();
        EXPECT_EQ(dialogs.messages,
                  std::vector<std::string>{
                      std::string("The image could not be pasted into the texture.\n\n") + reason});
    }
    // None of the failures gets as far as the size question.
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_EQ(document().TextureMap, before);
    EXPECT_FALSE(form.UNDO->isEnabled());
}

// A large image from another program is read from its bytes and scaled in.
TEST_F(Clipboard, ALargeImageFromAnotherProgramIsScaledIn) {
    // The left 1024 columns are blue and the rest red, so after scaling to 64 x 64 the first texel
    // is blue and the last red.
    QImage image(2049, 2048, QImage::Format_RGB32);
    for (int y = 0; y < 2048; ++y)
        for (int x = 0; x < 2049; ++x)
            image.setPixel(x, y, x < 1024 ? qRgb(0, 0, 255) : qRgb(255, 0, 0));
    offer("image/png", pngOf(image));
    // Scale is answered to the size question that 2049 x 2048 against 64 x 64 raises.
    dialogs.answers = {Answer::Scale};
    form.PASTETEXTURE->trigger();
    EXPECT_EQ(dialogs.questions,
              std::vector<std::string>{"The image is 2049 x 2048; the texture is 64 x 64."});
    EXPECT_EQ(mapAt(16, 32), (RgbTriple{0, 0, 255}));
    EXPECT_EQ(mapAt(79, 95), (RgbTriple{255, 0, 0}));
    EXPECT_TRUE(dialogs.messages.empty());
}

// With nothing on the clipboard that Paste takes, its item stays off, and the paste key on the
// canvas says why instead of doing nothing; with the editor hidden the key says nothing.
TEST_F(Clipboard, ThePasteKeyWithNoImageSaysWhy) {
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QWidget* canvas = controls.Picture5->client();
    canvas->setFocus();
    const TextureMap before = document().TextureMap;
    // Each case is the clipboard's text (none for an empty clipboard) and the reason the Ctrl+V on
    // the canvas must report.
    for (const auto& [text, reason] : {std::pair{"", "The clipboard is empty."},
                                       {"words", "The clipboard holds text, not an image."}}) {
        clipboard().clear();
        // An empty string leaves the clipboard cleared.
        if (*text) clipboard().setText(text);
        EXPECT_FALSE(form.PASTETEXTURE->isEnabled());
        dialogs.messages.clear();
        QTest::keyClick(canvas, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(dialogs.messages,
                  std::vector<std::string>{
                      std::string("The image could not be pasted into the texture.\n\n") + reason});
    }
    EXPECT_EQ(document().TextureMap, before);
    // With the editor hidden, Ctrl+V on the window shows no message.
    form.VWbitmap_Click();
    dialogs.messages.clear();
    QTest::keyClick(&form, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.messages.empty());
}

// Two program windows in one process share the one system clipboard.
TEST(ClipboardBetweenWindows, ATextureCopiedInOneWindowPastesIntoAnother) {
    testing::TempDir dir;
    testing::Program from, to;
    ASSERT_TRUE(from.loadWad(dir.file("a.wad"), travelWad()));
    // The second window's texture 0 is first resized through its fields to match texture 0 of the
    // first window.
    ASSERT_TRUE(to.loadWad(dir.file("b.wad"), testing::makeWad(2, 300, 0)));
    from.form.ED_TEXTURE_Click();
    to.form.ED_TEXTURE_Click();
    // Texture 0 of the second window made the first one's size.
    const std::pair<toolkit::TextField*, const char*> fields[] = {
        {to.controls.Text2, "0"},   {to.controls.Text3, "0"},  {to.controls.Text4, "0"},
        {to.controls.Text5, "255"}, {to.controls.Text6, "63"}, {to.controls.Text7, "255"},
        {to.controls.Text8, "63"}};
    for (const auto& [field, text] : fields) field->setText(text);
    // Command3 applies the typed fields, which makes the record 64 x 64 at (0, 0).
    to.controls.Command3->click();
    ASSERT_EQ(to.state.editor.TextureRect().TexWidth, 64);
    ASSERT_EQ(to.state.editor.TextureRect().TexHeight, 64);
    from.form.COPYTEXTURE->trigger();
    ASSERT_TRUE(to.form.PASTETEXTURE->isEnabled());
    to.form.PASTETEXTURE->trigger();
    EXPECT_TRUE(to.dialogs.questions.empty()) << to.dialogs.questions[0];
    EXPECT_TRUE(to.dialogs.messages.empty()) << to.dialogs.messages[0];
    // Two steps: the record edit and the paste, with no size question between.
    EXPECT_EQ(to.state.map.history().undoCount(), 2u);
    const TextureRect rect = to.state.editor.TextureRect();
    ASSERT_EQ(rect.TexLeft, 0);
    ASSERT_EQ(rect.TexTop, 0);
    // Sampling every 9th row and 7th column compares a spread of texels without checking all 4096.
    for (int y = 0; y < 64; y += 9) {
        for (int x = 0; x < 64; x += 7) {
            ASSERT_EQ(to.document().TextureMap(rect.TexLeft + x, rect.TexTop + y),
                      from.document().TextureMap(16 + x, 32 + y));
        }
    }
    EXPECT_TRUE(to.dialogs.questions.empty());
}

}  // namespace
}  // namespace vellumor
