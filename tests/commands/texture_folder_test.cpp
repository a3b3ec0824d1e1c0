// SPDX-License-Identifier: MIT
// Every texture to a folder of PNG files and back: the names, the list beside them, which files
// an import takes, what it asks and skips, and the one step it makes.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "commands/texture_folder.h"
#include "commands/texture_transfer.h"
#include "editor/texture_geometry.h"
#include "imaging/texture_image.h"
#include "support/bmp_builder.h"
#include "support/files.h"
#include "support/scripted_dialogs.h"

namespace vellumor {
namespace {

using testing::ScriptedDialogs;
using testing::TempDir;

// The record stores one less than the side, so `size` 8 gives Width and Height 7, and
// ComputeTextureRect reads that back as an 8 x 8 texture, as the size question about texture 0
// shows.
TextureRecord square(int left, int top, int size) {
    TextureRecord record;
    record.Width = std::uint8_t(size - 1);
    record.Height = std::uint8_t(size - 1);
    return recordAt(record, left, top);
}

// A map of one page in the test pattern, with a template to build its image from.
struct Folder {
    // `dir` holds the template bitmap, and `out` is the folder that exports write to and imports
    // read from.
    TempDir dir;
    TempDir out;
    Gdi gdi;
    // The map is built before the constructor body runs, so the template file it is given only
    // exists once the body has written it.
    MapModel map{gdi, dir.file("template24.bmp")};
    ScriptedDialogs dialogs;
    NoProgress quiet;

    // NumTextures and TextureNames are sized to match `records`, and the map is one page of
    // kPageRows rows, so a record placed lower than that lies outside the map.
    explicit Folder(const std::vector<TextureRecord>& records) {
        testing::writeFile(dir.file("template24.bmp"), testing::bmpBytes(testing::plain24(3, 5)));
        WadDocument document;
        document.NumTextures = std::int32_t(records.size());
        document.Textures = records;
        document.TextureNames.resize(records.size());
        document.MapBytes = kPageRows * kMapRowBytes;
        document.TextureMap = testing::patternMap(kPageRows);
        map.replaceDocument(std::move(document));
    }
    // The rectangle is recomputed from the current document on each call, so it follows any change
    // to the records.
    TextureRect rect(int record) const {
        return ComputeTextureRect(map.document().Textures[std::size_t(record)]);
    }
    std::vector<RgbTriple> texels(int record) const { return texturePixels(map, rect(record)); }
    std::string file(int record) const {
        // The name is padded by the current NumTextures, which matches how the export names its
        // files.
        return out.file(textureFileName(record, map.document().NumTextures));
    }
    // Writes a file of one colour for `record`, of its size unless given another.
    void writeFile(int record, RgbTriple colour, int width = 0, int height = 0) const {
        // A width or height of 0 falls back to the texture's own size, so `writeFile(2, kRed)`
        // fits texture 2 exactly and a fitting file raises no size question.
        const int w = width ? width : rect(record).TexWidth,
                  h = height ? height : rect(record).TexHeight;
        ASSERT_TRUE(
            writeTextureImage(file(record), w, h,
                              std::vector<RgbTriple>(std::size_t(w) * std::size_t(h), colour))
                .isDone());
    }
    // An empty record list exports every record: with twelve squares it writes twelve files.
    FolderExport exportAll() { return exportTexturesTo(map, out.path(), {}, quiet); }
    FolderImport importAll() { return importTexturesFrom(map, out.path(), dialogs, quiet); }
};

std::vector<TextureRecord> twelveSquares() {
    std::vector<TextureRecord> records;
    // Record i starts at left i*16, at top 0, 20 or 40, with a side of 8, 12 or 16. Record 4, for
    // example, is 12 x 12 at (64, 20). At most 16 wide and 16 apart, no two squares share pixels.
    for (int i = 0; i < 12; ++i) records.push_back(square(i * 16, (i % 3) * 20, 8 + i % 3 * 4));
    return records;
}

constexpr RgbTriple kRed{200, 10, 10};
constexpr RgbTriple kBlue{10, 10, 200};

// The padding is the digit count of the highest record, numTextures - 1: 10 textures go up to 9,
// so record 5 is "5.png"; 11 go up to 10, so it is "05.png"; 1001 go up to 1000, so record 999
// becomes "0999.png".
TEST(TextureFolder, FileNamesArePaddedToTheWidestRecordNumber) {
    const struct {
        int record;
        std::int32_t numTextures;
        const char* name;
    } cases[] = {{5, 10, "5.png"},           {5, 11, "05.png"},      {0, 1, "0.png"},
                 {42, 1500, "0042.png"},     {999, 1000, "999.png"}, {999, 1001, "0999.png"},
                 {32767, 32768, "32767.png"}};
    for (const auto& c : cases) {
        EXPECT_EQ(textureFileName(c.record, c.numTextures), c.name)
            << c.record << " of " << c.numTextures;
        // Each name that textureFileName makes must parse back to the same record number.
        EXPECT_EQ(recordOfFileName(c.name), c.record);
    }
    // Only digits followed by ".png" name a record. A lone extension, a minus sign, letters,
    // another or a trailing extension, or a ten-digit number all parse to nothing.
    for (const char* name : {"textures.json", "7a.png", "a7.png", ".png", "-1.png", "0042.bmp",
                             "1234567890.png", "12.png.txt"}) {
        EXPECT_FALSE(recordOfFileName(name)) << name;
    }
    // The extension is matched without regard to case, and leading zeros are dropped.
    EXPECT_EQ(recordOfFileName("0042.PNG"), 42);
}

TEST(TextureFolder, RecordListsAreRangesAndNumbers) {
    std::string why;
    // Ranges are inclusive and expand to every number in them.
    EXPECT_EQ(parseRecordList("0-3,7", why), (std::vector<int>{0, 1, 2, 3, 7}));
    // Duplicates collapse, and the result comes back sorted.
    EXPECT_EQ(parseRecordList("5,5,1", why), (std::vector<int>{1, 5}));
    EXPECT_EQ(parseRecordList("4-4", why), (std::vector<int>{4}));
    // An empty string, a falling range, an open end, an empty item or a space are each refused,
    // and each refusal gives a reason in `why`.
    for (const char* bad : {"", "3-1", "a", "1-", "-1", "1,,2", "1 2", "0-99x"}) {
        why.clear();
        EXPECT_FALSE(parseRecordList(bad, why)) << bad;
        EXPECT_FALSE(why.empty()) << bad;
    }
}

TEST(TextureFolder, ExportWritesEachChosenTextureAndTheList) {
    std::vector<TextureRecord> records = twelveSquares();
    // This record lies below the one page the map has, so its texels read as the transparent key.
    records.push_back(square(8, 260, 16));  // on page 1, which the map does not have: magenta
    Folder f(records);
    f.map.setTextureGroup(3, "stone");
    f.map.setTextureName(3, "wall");

    // Record 40 does not exist and is passed over without failing the export; only written files
    // count.
    const FolderExport done = exportTexturesTo(f.map, f.out.path(), {3, 12, 40}, f.quiet);
    EXPECT_TRUE(done.file.isDone());
    EXPECT_EQ(done.written, 2);  // 40 is no record
    // The list file is written beside the PNGs and names only the files that were written.
    EXPECT_EQ(f.out.entries(), (std::vector<std::string>{"03.png", "12.png", "textures.json"}));

    for (int record : {3, 12}) {
        Picture picture;
        ASSERT_TRUE(readPicture(f.file(record), picture).isDone());
        EXPECT_EQ(picture,
                  pictureOf(f.rect(record).TexWidth, f.rect(record).TexHeight, f.texels(record)));
    }
    // The texture outside the map exports as magenta, which is kTransparent.
    EXPECT_EQ(f.texels(12).front(), kTransparent);

    QFile list(QString::fromStdString(f.out.file("textures.json")));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    // The list is a JSON object whose "textures" array has one object per written file, in record
    // order.
    const QJsonArray entries =
        QJsonDocument::fromJson(list.readAll()).object()["textures"].toArray();
    ASSERT_EQ(entries.size(), 2);
    const QJsonObject first = entries[0].toObject();
    EXPECT_EQ(first["file"].toString(), "03.png");
    EXPECT_EQ(first["record"].toInt(), 3);
    EXPECT_EQ(first["group"].toString(), "stone");
    EXPECT_EQ(first["name"].toString(), "wall");
    const QJsonObject rect = first["rectangle"].toObject();
    EXPECT_EQ(rect["left"].toInt(), f.rect(3).TexLeft);
    EXPECT_EQ(rect["top"].toInt(), f.rect(3).TexTop);
    EXPECT_EQ(rect["width"].toInt(), f.rect(3).TexWidth);
    EXPECT_EQ(rect["height"].toInt(), f.rect(3).TexHeight);
    // The stored hash is taken over the texels as exported, in the textual form that hashText
    // gives.
    EXPECT_EQ(first["hash"].toString().toStdString(), hashText(texelHash(f.texels(3))));
}

// An import straight after an export takes no file and makes no undo step when nothing changes.
TEST(TextureFolder, UnchangedFolderChangesNothing) {
    Folder f(twelveSquares());
    ASSERT_EQ(f.exportAll().written, 12);
    const FolderImport result = f.importAll();
    EXPECT_TRUE(result.file.isDone());
    EXPECT_EQ(result.changed, 0);
    EXPECT_EQ(result.unchanged, 12);
    EXPECT_TRUE(result.skipped.empty());
    EXPECT_FALSE(f.map.canUndo());
}

// Only files changed since the export come in: a texture painted in the program since keeps its
// paint while its file is as exported. The changes are one step.
TEST(TextureFolder, ImportTakesChangedFilesAsOneStep) {
    Folder f(twelveSquares());
    f.exportAll();
    // The document before any change, used to show that paint beside the painted texel stays as it
    // was.
    const WadDocument before = f.map.document();
    f.writeFile(2, kRed);
    f.writeFile(9, kBlue);
    const TextureRect painted = f.rect(5);
    // A one-texel block at the top left of texture 5. Texel (left + 1, top) keeps its old colour,
    // which shows the block covers one texel only.
    f.map.putBlock({painted.TexLeft, painted.TexTop, painted.TexLeft + 1, painted.TexTop + 1},
                   {kBlue}, 5);
    // This is the state that a single undo must restore: the paint stays, and both imported files
    // go together.
    const WadDocument paintedMap = f.map.document();

    const FolderImport result = f.importAll();
    EXPECT_EQ(result.changed, 2);
    EXPECT_EQ(result.unchanged, 10);
    const auto all = [](const std::vector<RgbTriple>& texels, RgbTriple colour) {
        return std::all_of(texels.begin(), texels.end(), [&](RgbTriple t) { return t == colour; });
    };
    EXPECT_TRUE(all(f.texels(2), kRed));
    EXPECT_TRUE(all(f.texels(9), kBlue));
    // File 5 is as exported, so the import leaves texture 5 alone and the program's paint
    // survives.
    EXPECT_EQ(f.texels(5).front(), kBlue);
    EXPECT_EQ(f.map.document().TextureMap(painted.TexLeft + 1, painted.TexTop),
              before.TextureMap(painted.TexLeft + 1, painted.TexTop));
    // After the import, the drawn surface must agree with the map's texels.
    EXPECT_TRUE(f.map.surfaceMatchesMap());

    // One undo reverts both textures, so the import was one history step.
    f.map.undo();
    EXPECT_EQ(f.map.document().TextureMap, paintedMap.TextureMap);
    f.map.redo();
    EXPECT_TRUE(all(f.texels(2), kRed));
    EXPECT_TRUE(all(f.texels(9), kBlue));
}

// Without the list, a file is taken when it differs from the map; a list that cannot be read is
// said, and the files are compared with the map.
TEST(TextureFolder, WithoutTheListFilesAreComparedWithTheMap) {
    // Two runs: with no list at all, and with a list that is not JSON. Only the second should set
    // manifestNote.
    for (const char* list : {"", "{ not json"}) {
        Folder f(twelveSquares());
        f.exportAll();
        QFile::remove(QString::fromStdString(f.out.file("textures.json")));
        // "{ not json" is exactly ten characters, so all of it is written.
        if (*list) testing::writeFile(f.out.file("textures.json"), testing::Bytes(list, list + 10));
        f.writeFile(4, kRed);
        const FolderImport result = f.importAll();
        EXPECT_EQ(result.changed, 1) << list;
        EXPECT_EQ(result.unchanged, 11) << list;
        EXPECT_EQ(result.manifestNote.empty(), !*list) << result.manifestNote;
    }
}

// Each of the three answers is tried in a fresh fixture.
TEST(TextureFolder, FilesOfAnotherSizeAreAskedAboutOnce) {
    for (Answer answer : {Answer::Skip, Answer::Scale, Answer::Cancel}) {
        Folder f(twelveSquares());
        f.exportAll();
        // Files 00.png (3 x 5) and 01.png (40 x 40) are both of the wrong size. Only one question
        // is expected, so one answer covers both.
        f.writeFile(0, kRed, 3, 5);
        f.writeFile(1, kBlue, 40, 40);
        f.writeFile(7, kRed);  // of its size: goes in unless the import is cancelled
        const WadDocument before = f.map.document();
        const std::vector<RgbTriple> first = f.texels(0);
        f.dialogs.answers = {answer};
        const FolderImport result = f.importAll();
        // The question names the first file and its size beside the texture's 8 x 8.
        ASSERT_EQ(f.dialogs.questions.size(), 1u);
        EXPECT_NE(f.dialogs.questions[0].find("00.png: it is 3 x 5; texture 0 is 8 x 8"),
                  std::string::npos)
            << f.dialogs.questions[0];
        if (answer == Answer::Cancel) {
            EXPECT_TRUE(result.cancelled);
            // A cancel leaves even the file of the right size out, and makes no history step.
            EXPECT_EQ(f.map.document(), before);
            EXPECT_FALSE(f.map.canUndo());
            continue;
        }
        EXPECT_EQ(f.texels(7).front(), kRed);
        if (answer == Answer::Skip) {
            EXPECT_EQ(result.changed, 1);
            // Skip leaves out both wrongly sized files, in file order, and texture 0 keeps its
            // texels.
            ASSERT_EQ(result.skipped.size(), 2u);
            EXPECT_EQ(result.skipped[0].file, "00.png");
            EXPECT_EQ(f.texels(0), first);
        } else {
            // Scale takes all three files: 00, 01 and 07.
            EXPECT_EQ(result.changed, 3);
            EXPECT_TRUE(result.skipped.empty());
            // One colour scales to the same colour.
            for (const RgbTriple& t : f.texels(1)) ASSERT_EQ(t, kBlue);
            // A solid red 3 x 5 scaled to 8 x 8 stays red down to its last texel.
            EXPECT_EQ(f.texels(0).back(), kRed);
        }
    }
}

// Two records on the same pixels: files that give them other colours are skipped both and named;
// files that agree go in.
TEST(TextureFolder, FilesOfRecordsSharingPixelsMustAgree) {
    std::vector<TextureRecord> records = twelveSquares();
    // Records 2 and 5 now cover the same rectangle, so their files write the same pixels.
    records[5] = records[2];
    {
        Folder f(records);
        f.exportAll();
        f.writeFile(2, kRed);
        f.writeFile(5, kBlue);
        const WadDocument before = f.map.document();
        const FolderImport result = f.importAll();
        EXPECT_EQ(result.changed, 0);
        ASSERT_EQ(result.skipped.size(), 2u);
        // Each skipped file is named in the other's reason: the first reason names texture 5, the
        // second names 02.png.
        EXPECT_NE(result.skipped[0].why.find("shares pixels with texture 5"), std::string::npos)
            << result.skipped[0].why;
        EXPECT_NE(result.skipped[1].why.find("02.png"), std::string::npos);
        EXPECT_EQ(f.map.document(), before);
    }
    {
        Folder f(records);
        f.exportAll();
        f.writeFile(2, kRed);
        // Both files give red, so they agree and both count as changed.
        f.writeFile(5, kRed);
        const FolderImport result = f.importAll();
        EXPECT_EQ(result.changed, 2);
        EXPECT_TRUE(result.skipped.empty());
        EXPECT_EQ(f.texels(2).front(), kRed);
    }
}

// A Progress that stops at step `at`.
class StopAt final : public Progress {
public:
    // Stops at step `at`: advance returns true while `done` is below it. With `at` 3, advance(0)
    // to advance(2) go on and advance(3) stops.
    explicit StopAt(int at) : m_at(at) {}
    // Records each total announced, so a test can check that begin ran once with the full count.
    void begin(const std::string&, int total) override { totals.push_back(total); }
    bool advance(int done) override { return done < m_at; }
    void end() override { ++ended; }
    std::vector<int> totals;
    int ended = 0;

private:
    int m_at;
};

TEST(TextureFolder, StoppingAnImportChangesNothing) {
    Folder f(twelveSquares());
    f.exportAll();
    for (int record : {0, 11}) f.writeFile(record, kRed);
    const WadDocument before = f.map.document();
    // With twelve files, step 12 is the last. Stopping there still drops the two red files that
    // were already read.
    StopAt stop(12);  // the last file
    const FolderImport result = importTexturesFrom(f.map, f.out.path(), f.dialogs, stop);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(f.map.document(), before);
    EXPECT_FALSE(f.map.canUndo());
    // begin ran once with all twelve files, and end still ran after the stop.
    EXPECT_EQ(stop.totals, std::vector<int>{12});
    EXPECT_EQ(stop.ended, 1);
}

TEST(TextureFolder, StoppedExportListsWhatItWrote) {
    Folder f(twelveSquares());
    // Three files are written before advance(3) says stop.
    StopAt stop(3);
    const FolderExport result = exportTexturesTo(f.map, f.out.path(), {}, stop);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.written, 3);
    // The list is still written, naming just the three files made.
    EXPECT_EQ(f.out.entries(),
              (std::vector<std::string>{"00.png", "01.png", "02.png", "textures.json"}));
    // The three written files read back as unchanged, and the rest have no file.
    EXPECT_EQ(f.importAll().unchanged, 3);
}

TEST(TextureFolder, UnreadableAndUnknownFilesAreSkippedWithTheirReason) {
    Folder f(twelveSquares());
    f.exportAll();
    // Bytes that are no PNG: 07.png is skipped as unreadable.
    testing::writeFile(f.out.file("07.png"), testing::Bytes{'n', 'o', 't'});
    f.writeFile(3, kRed);
    // A valid image under a record number the WAD lacks: skipped with "no texture 12".
    testing::writeFile(f.out.file("12.png"), testing::readFile(f.file(3)));
    // This name is no record number, so the file is passed over and not listed as skipped.
    testing::writeFile(f.out.file("notes.png"), testing::Bytes{'x'});
    const FolderImport result = f.importAll();
    EXPECT_EQ(result.changed, 1);
    // Twelve records, less record 3 (changed) and record 7 (skipped), leave 10 unchanged.
    EXPECT_EQ(result.unchanged, 10);
    ASSERT_EQ(result.skipped.size(), 2u);
    EXPECT_EQ(result.skipped[0].file, "07.png");
    EXPECT_EQ(result.skipped[1].file, "12.png");
    EXPECT_NE(result.skipped[1].why.find("no texture 12"), std::string::npos);
    const std::string summary = importSummary(f.out.path(), result);
    // The summary uses the singular "texture" for a count of one.
    EXPECT_NE(summary.find("1 texture changed, 10 unchanged, 2 skipped"), std::string::npos)
        << summary;
    EXPECT_NE(summary.find("12.png: the WAD has no texture 12"), std::string::npos);
}

TEST(TextureFolder, EmptyOrMissingFolderIsRefused) {
    Folder f(twelveSquares());
    // Nothing has been exported yet, so `out` is empty and the import fails.
    EXPECT_TRUE(f.importAll().file.isFailed());
    // A folder that does not exist fails the same way.
    EXPECT_TRUE(importTexturesFrom(f.map, f.out.file("gone"), f.dialogs, f.quiet).file.isFailed());
    EXPECT_FALSE(f.map.canUndo());
}

TEST(TextureFolder, CommandsAskForTheFolderAndSayWhatTheyDid) {
    Folder f(twelveSquares());
    // The one scripted path answers the folder request.
    f.dialogs.paths = {f.out.path()};
    EXPECT_EQ(ExportTexturesToFolder(f.map, {}, f.dialogs, f.quiet).written, 12);
    ASSERT_EQ(f.dialogs.requests.size(), 1u);
    // The export asks for a folder, not a file.
    EXPECT_EQ(f.dialogs.requests[0].mode, DialogMode::Folder);
    EXPECT_EQ(f.dialogs.messages.back(),
              "Exported 12 textures to " + f.out.path() + ", with their list (textures.json).");

    f.writeFile(1, kRed);
    f.dialogs.paths = {f.out.path()};
    EXPECT_EQ(ImportTexturesFromFolder(f.map, f.dialogs, f.quiet).changed, 1);
    EXPECT_EQ(f.dialogs.messages.back(),
              "Imported from " + f.out.path() + ": 1 texture changed, 11 unchanged, 0 skipped.");

    // A closed dialog does and says nothing.
    const std::size_t said = f.dialogs.messages.size();
    EXPECT_TRUE(ImportTexturesFromFolder(f.map, f.dialogs, f.quiet).file.nothingWasChosen());
    EXPECT_TRUE(ExportTexturesToFolder(f.map, {}, f.dialogs, f.quiet).file.nothingWasChosen());
    // Neither call adds a message.
    EXPECT_EQ(f.dialogs.messages.size(), said);
}

}  // namespace
}  // namespace vellumor
