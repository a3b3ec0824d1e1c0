// SPDX-License-Identifier: MIT
// export-textures and import-textures: every texture to a folder and back on the command line,
// with the window's own commands, their messages on standard error and their exit status.
#include <gtest/gtest.h>

#include <sstream>

#include <QDir>
#include <QFile>

#include "cli/command_line.h"
#include "cli/map_commands.h"
#include "document/wad_file.h"
#include "editor/texture_geometry.h"
#include "imaging/texture_image.h"
#include "support/files.h"

namespace vellumor {
namespace {

using testing::readFile;

struct Outcome {
    int status;
    std::string err;
};

// Passes runMapCommand as the map-command handler. These commands must print nothing on standard
// output, so only the status and standard error are returned.
Outcome vellumor(const QStringList& arguments) {
    std::ostringstream out, err;
    const int status = runBatchCommandLine(arguments, out, err, &runMapCommand);
    EXPECT_EQ(out.str(), "");
    return {status, err.str()};
}

class TextureFolderCommands : public ::testing::Test {
protected:
    // Five pages: every record lies on the map.
    TextureFolderCommands() { testing::writeFile(wad, testing::makeWad(6, 1300, 5, 1)); }
    QString path(const std::string& name) const { return QString::fromStdString(dir.file(name)); }
    // Reads the whole WAD again and computes the texture rectangle of one record. The painted
    // images use this rectangle to get each record's own size.
    TextureRect rect(const std::string& file, int record) const {
        WadDocument document;
        EXPECT_TRUE(readWadFile(file, document, WadReadScope::Whole).isDone());
        return ComputeTextureRect(document.Textures[std::size_t(record)]);
    }
    // An image of one colour for `record` in folder `out`, of its texture's size unless given.
    void paint(const std::string& out, int record, RgbTriple colour, int size = 0) const {
        const TextureRect r = rect(wad, record);
        // A size of 0 keeps the texture's width and height, and any other size gives a square. For
        // example, size 3 makes the 3 x 3 image that the import refuses below.
        const int w = size ? size : r.TexWidth, h = size ? size : r.TexHeight;
        ASSERT_TRUE(writeTextureImage(dir.file(out) + "/" + std::to_string(record) + ".png", w, h,
                                      std::vector<RgbTriple>(std::size_t(w * h), colour))
                        .isDone());
    }
    // Exports a single record of `file` to check.png and reads it back. check.png is overwritten
    // on every call, so each returned Picture is a copy taken before the next export.
    Picture exported(const std::string& file, int record) {
        const Outcome run = vellumor({"export-texture", QString::fromStdString(file),
                                      QString::number(record), path("check.png")});
        EXPECT_EQ(run.status, 0) << run.err;
        Picture picture;
        EXPECT_TRUE(readPicture(dir.file("check.png"), picture).isDone());
        return picture;
    }

    testing::TempDir dir;
    const std::string wad = dir.file("a.wad");
};

TEST_F(TextureFolderCommands, ExportThenImportTakesTheChangedFiles) {
    const Outcome all = vellumor({"export-textures", path("a.wad"), path("all")});
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(QDir(path("all")).entryList(QDir::Files).size(), 7);  // 0.png to 5.png and the list

    // --records takes ranges and single numbers together: "1-2,4" selects records 1, 2 and 4, so
    // three PNGs plus the list are written.
    const Outcome some =
        vellumor({"export-textures", path("a.wad"), path("some"), "--records", "1-2,4"});
    EXPECT_EQ(some.status, 0) << some.err;
    EXPECT_EQ(QDir(path("some")).entryList(QDir::Files),
              (QStringList{"1.png", "2.png", "4.png", "textures.json"}));
    EXPECT_NE(some.err.find("Exported 3 textures"), std::string::npos) << some.err;

    const testing::Bytes before = readFile(wad);
    // Only record 2 is repainted. The import counts it as changed and the other exported files, 1
    // and 4, as unchanged.
    paint("some", 2, {250, 0, 0});
    const Outcome in =
        vellumor({"import-textures", path("a.wad"), path("some"), "-o", path("c.wad")});
    EXPECT_EQ(in.status, 0) << in.err;
    EXPECT_NE(in.err.find("1 texture changed, 2 unchanged, 0 skipped"), std::string::npos)
        << in.err;
    // With -o the result goes to c.wad, and the source WAD stays exactly as it was.
    EXPECT_EQ(readFile(wad), before);
    const Picture red = exported(dir.file("c.wad"), 2);
    // 0xfffa0000 is the opaque pixel for the painted colour {250, 0, 0}, and every pixel of record
    // 2 must be it.
    for (std::uint32_t pixel : red.pixels) ASSERT_EQ(pixel, 0xfffa0000u);
    // An untouched record comes out of the new WAD the same as it does from the original.
    EXPECT_EQ(exported(dir.file("c.wad"), 1), exported(wad, 1));
}

// A file of another size is named and skipped, the status 1 and the other files still written;
// --scale scales it.
TEST_F(TextureFolderCommands, FilesOfAnotherSizeAreSkippedUnlessScaled) {
    ASSERT_EQ(vellumor({"export-textures", path("a.wad"), path("out")}).status, 0);
    paint("out", 3, {0, 0, 250});
    // Record 4 is painted at 3 x 3 instead of its texture size, while record 3 keeps the right
    // size.
    paint("out", 4, {0, 250, 0}, 3);
    const Outcome skipped =
        vellumor({"import-textures", path("a.wad"), path("out"), "-o", path("c.wad")});
    // Skipping a file gives status 1 even though c.wad is still written with record 3. The message
    // names the file and its size, and mentions --scale.
    EXPECT_EQ(skipped.status, 1);
    EXPECT_NE(skipped.err.find("4.png: it is 3 x 3"), std::string::npos) << skipped.err;
    EXPECT_NE(skipped.err.find("--scale"), std::string::npos) << skipped.err;
    EXPECT_EQ(exported(dir.file("c.wad"), 3).pixels.front(), 0xff0000fau);
    EXPECT_EQ(exported(dir.file("c.wad"), 4), exported(wad, 4));

    const testing::Bytes before = readFile(wad);
    // The same folder again, now with --scale and without -o. Record 4 is scaled to fit, and the
    // result is written into a.wad itself.
    const Outcome scaled = vellumor({"import-textures", path("a.wad"), path("out"), "--scale"});
    EXPECT_EQ(scaled.status, 0) << scaled.err;
    EXPECT_NE(readFile(wad), before);  // in place without -o
    EXPECT_EQ(exported(wad, 4).pixels.front(), 0xff00fa00u);
}

TEST_F(TextureFolderCommands, WrongListsAndFoldersWriteNothing) {
    // Status 2 marks a misused option, such as a backward range or an option given to the wrong
    // command. Status 1 marks a well-formed command that fails on the WAD or the folder.
    const struct {
        QStringList arguments;
        int status;
        std::string said;
    } cases[] = {
        {{"export-textures", path("a.wad"), path("out"), "--records", "3-1"},
         2,
         "vellumor: --records: the range 3-1 runs backwards"},
        {{"import-textures", path("a.wad"), path("out"), "--records", "1"},
         2,
         "vellumor: --records goes with export-textures only"},
        {{"export-textures", path("a.wad"), path("out"), "--scale"},
         2,
         "vellumor: --scale goes with import-textures only"},
        {{"export-textures", path("a.wad"), path("out"), "-o", path("c.wad")},
         2,
         "vellumor: -o goes"},
        {{"export-textures", path("a.wad"), path("out"), "--records", "2,6"},
         1,
         wad + ": Record 6 is out of range: the WAD's records are 0 to 5"},
        {{"import-textures", path("a.wad"), path("nothing")},
         1,
         wad + ": Error - File not Imported"},
    };
    const testing::Bytes before = readFile(wad);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Outcome run = vellumor(c.arguments);
        EXPECT_EQ(run.status, c.status);
        // Each message only has to start with `said`, so the -o case checks just its opening
        // words.
        EXPECT_EQ(run.err.rfind(c.said, 0), 0u) << run.err;
        // No case may create the output folder or change a.wad, whether it fails on its arguments
        // or on the files.
        EXPECT_FALSE(QFile::exists(path("out")));
        EXPECT_EQ(readFile(wad), before);
    }
}

}  // namespace
}  // namespace vellumor
