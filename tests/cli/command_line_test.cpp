// SPDX-License-Identifier: MIT
// The batch commands: each runs the window's own command on the files it is given, says what went
// wrong on standard error after the file's name, and leaves every file as it was when it fails.
#include <gtest/gtest.h>

#include <QFile>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "batch_run.h"
#include "cli/command_line.h"
#include "cli/map_commands.h"
#include "commands/bitmap_commands.h"
#include "commands/texture_commands.h"
#include "commands/wad_commands.h"
#include "document/wad_file.h"
#include "document/wad_objects.h"
#include "editor/free_texels.h"
#include "support/bmp_builder.h"
#include "support/files.h"
#include "support/scripted_dialogs.h"
#include "support/unprivileged.h"
#include "ui/program_state.h"

namespace vellumor {
namespace {

using testing::Bytes;
using testing::readFile;
using testing::writeFile;

using Outcome = testing::BatchOutcome;

// Runs the batch command line inside the test's process, passing runMapCommand as the runner so
// that commands working on a map are available. The status and both streams come back from
// runBatch's string streams.
Outcome vellumor(const QStringList& arguments) {
    return testing::runBatch(arguments, &runMapCommand);
}

// Every file of a folder with its bytes, to show that a command wrote nothing.
std::map<std::string, Bytes> snapshot(const testing::TempDir& dir) {
    // Entries are keyed by name. A new file shows up as a new key and a changed file as different
    // bytes, so comparing two snapshots catches either.
    std::map<std::string, Bytes> files;
    for (const std::string& name : dir.entries()) files[name] = readFile(dir.file(name));
    return files;
}

// Each test gets a fresh temporary folder holding a.wad and b.wad. The constructor writes them
// before the test body runs.
class CommandLine : public ::testing::Test {
protected:
    CommandLine() {
        // Both WADs have 6 textures, so texture numbers 0 to 5 exist in each. They differ in map
        // rows (300 and 40), in tail bytes (5 and none) and in pixels, which the later comparisons
        // rely on.
        writeFile(a, testing::makeWad(6, 300, 5, 1));
        writeFile(b, testing::makeWad(6, 40, 0, 2));
    }

    // Gives the absolute path of an entry of the temporary folder as a QString, the type the
    // command line takes.
    QString path(const std::string& name) const { return QString::fromStdString(dir.file(name)); }

    // What the window writes: the WAD loaded, then `command` answered with `target`.
    template <typename Command>
    Bytes windowWrites(const std::string& wad, const std::string& target, Command&& command) {
        // A fresh ProgramState per call keeps the window's result independent of anything the
        // batch run did in this process.
        ProgramState state;
        testing::ScriptedDialogs dialogs;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void and this one returns the written bytes.
        EXPECT_TRUE(LoadWad(state.map, dialogs, wad).isDone());
        // The target is queued only after the load succeeds, so that it answers the command's own
        // file dialog.
        dialogs.paths.push_back(target);
        EXPECT_TRUE(command(state, dialogs).isDone());
        return readFile(target);
    }

    // `dir` is declared before `a` and `b` because members are built in declaration order, and
    // their initializers call dir.file.
    testing::TempDir dir;
    const std::string a = dir.file("a.wad");  // 300 rows, 5 tail bytes
    const std::string b = dir.file("b.wad");  // 40 rows, other pixels
};

// The target's extension picks the format. The window's copy gets a different name ("window" plus
// the same name), so both files sit side by side for the byte comparison.
TEST_F(CommandLine, ExportMapWritesWhatSaveAsBitmapWrites) {
    for (const char* name : {"map.bmp", "map.png"}) {
        SCOPED_TRACE(name);
        const Outcome run = vellumor({"export-map", path("a.wad"), path(name)});
        EXPECT_EQ(run.status, 0) << run.err;
        // A successful export prints nothing at all, on either stream.
        EXPECT_EQ(run.err + run.out, "");
        const Bytes expected = windowWrites(
            a, dir.file("window") + name, [](auto& s, auto& d) { return SaveAsBitmap(s.map, d); });
        EXPECT_EQ(readFile(dir.file(name)), expected);
    }
}

TEST_F(CommandLine, ImportMapThenExportMapRoundTripsAndOutputLeavesTheWadAlone) {
    const Bytes before = readFile(a);
    for (const char* image : {"b.bmp", "b.png"}) {
        SCOPED_TRACE(image);
        // b's map, 40 rows, becomes the image that is imported into a.
        ASSERT_EQ(vellumor({"export-map", path("b.wad"), path(image)}).status, 0);
        // Shorter than a's textures: without --yes it asks, answers no, and writes nothing.
        QFile::remove(QString::fromStdString(dir.file("c.wad")));
        const Outcome asked =
            vellumor({"import-map", path("a.wad"), path(image), "-o", path("c.wad")});
        // A "no" answer ends with status 1, the failure status, not 2, which is kept for wrong
        // command lines.
        EXPECT_EQ(asked.status, 1);
        // The question and its automatic answer are echoed to standard error.
        EXPECT_NE(asked.err.find("Load it anyway? No"), std::string::npos) << asked.err;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.file("c.wad"))));
        const Outcome run =
            vellumor({"import-map", path("a.wad"), path(image), "-o", path("c.wad"), "--yes"});
        EXPECT_EQ(run.status, 0) << run.err;
        // With -o, the WAD named first is not touched.
        EXPECT_EQ(readFile(a), before);

        WadDocument c, wadA, wadB;
        ASSERT_TRUE(readWadFile(dir.file("c.wad"), c, WadReadScope::Whole).isDone());
        ASSERT_TRUE(readWadFile(a, wadA, WadReadScope::Whole).isDone());
        ASSERT_TRUE(readWadFile(b, wadB, WadReadScope::Whole).isDone());
        // c keeps a's textures and tail but takes b's map: 40 rows × 768 bytes = 30720 map bytes.
        EXPECT_EQ(c.Textures, wadA.Textures);
        EXPECT_EQ(c.WadTail, wadA.WadTail);
        EXPECT_EQ(c.MapBytes, 40 * 768);
        EXPECT_EQ(c.TextureMap, wadB.TextureMap);
        // Round trip: exporting c's map gives the same bytes as exporting b's map directly.
        ASSERT_EQ(vellumor({"export-map", path("c.wad"), path("c.bmp")}).status, 0);
        ASSERT_EQ(vellumor({"export-map", path("b.wad"), path("again.bmp")}).status, 0);
        EXPECT_EQ(readFile(dir.file("c.bmp")), readFile(dir.file("again.bmp")));
    }
    // Without -o the WAD itself changes, to what -o wrote.
    EXPECT_EQ(vellumor({"import-map", path("a.wad"), path("b.png"), "-y"}).status, 0);
    EXPECT_EQ(readFile(a), readFile(dir.file("c.wad")));
}

TEST_F(CommandLine, TexturesMoveAsExportTextureAndImportTextureMoveThem) {
    // Texture 5 is 6 x 6 in both WADs, at other places of their maps.
    const Outcome exported = vellumor({"export-texture", path("b.wad"), "5", path("t.png")});
    EXPECT_EQ(exported.status, 0) << exported.err;
    // The window's export needs the texture selected in the editor first; the batch command takes
    // the number as an argument instead.
    const Bytes expected = windowWrites(b, dir.file("window.png"), [](auto& s, auto& d) {
        s.editor.selectTexture(5);
        return ExportTexture(s.map, s.editor, d);
    });
    EXPECT_EQ(readFile(dir.file("t.png")), expected);

    const Bytes before = readFile(a);
    // The texture taken from b is written into a copy of a, so its pixels differ from a's own
    // texture 5.
    const Outcome imported =
        vellumor({"import-texture", path("a.wad"), "5", path("t.png"), "-o", path("c.wad")});
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(readFile(a), before);
    // Exporting the imported texture again must give back the very PNG that was imported.
    ASSERT_EQ(vellumor({"export-texture", path("c.wad"), "5", path("back.png")}).status, 0);
    EXPECT_EQ(readFile(dir.file("back.png")), readFile(dir.file("t.png")));
    // Only the texture's 36 pixels changed.
    const Bytes after = readFile(dir.file("c.wad"));
    // The import rewrites bytes in place, so the WAD neither grows nor shrinks.
    ASSERT_EQ(after.size(), before.size());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i];
    EXPECT_GT(changed, 0u);
    // At least one byte changed, because the two WADs' pixels differ. At most 36 × 3 = 108 bytes
    // changed, so nothing outside the texture moved.
    EXPECT_LE(changed, 36u * 3);
}

TEST_F(CommandLine, ExtractAndImportMoveTheMapThroughItsSideFiles) {
    // extract writes two side files next to the WAD: FILE.wad.raw and FILE.wad.dat.
    ASSERT_EQ(vellumor({"extract", path("a.wad")}).status, 0);
    const Bytes wad = readFile(a);
    // 12 + 8 × 6 = 60, the offset in a.wad where the .raw file's bytes begin, as the next
    // comparison checks.
    const std::size_t mapStart = 12 + 8 * 6;
    Bytes raw = readFile(a + ".raw");
    // The map is 300 rows × 768 = 230400 bytes, the same figure info prints as map bytes.
    EXPECT_EQ(raw, testing::slice(wad, mapStart, mapStart + 300 * 768));
    EXPECT_EQ(readFile(a + ".dat"), testing::rawNoteBytes(6, 300 * 768));

    // Inverts every seventh byte (0, 7, 14, …) so that the import has changes to carry back into
    // the WAD.
    for (std::size_t i = 0; i < raw.size(); i += 7) raw[i] = std::uint8_t(~raw[i]);
    writeFile(a + ".raw", raw);
    const Outcome run = vellumor({"import", path("a.wad")});
    EXPECT_EQ(run.status, 0) << run.err;
    const Bytes imported = readFile(a);
    EXPECT_EQ(testing::slice(imported, mapStart, mapStart + raw.size()), raw);
    // Only the map range changes: the 60 bytes before it and every byte after it, including the
    // tail, stay as they were.
    EXPECT_EQ(testing::slice(imported, 0, mapStart), testing::slice(wad, 0, mapStart));
    EXPECT_EQ(testing::slice(imported, mapStart + raw.size(), imported.size()),
              testing::slice(wad, mapStart + raw.size(), wad.size()));
}

TEST_F(CommandLine, InfoAndCheckPrintEachFile) {
    WadDocument document;
    ASSERT_TRUE(readWadFile(a, document, WadReadScope::Whole).isDone());
    // The free-texel count is computed independently here, over a's 300 rows, so the printed
    // figure is checked against the library rather than against a constant.
    const std::int64_t freeTexels = countFreeTexels(document.Textures, 300);
    // The objects line repeats readWadObjects' reason for a's 5-byte tail. It must not be empty,
    // or the expected text would end in "unreadable: " with nothing after it.
    const std::string objects = readWadObjects(document.WadTail, 6).reason();
    ASSERT_FALSE(objects.empty());
    const Outcome info = vellumor({"info", path("a.wad")});
    EXPECT_EQ(info.status, 0);
    EXPECT_EQ(info.out, a + "\n  version:     4\n  textures:    6\n  map rows:    300\n" +
                            "  map bytes:   230400\n  pages:       2\n  tail bytes:  5\n" +
                            "  free texels: " + std::to_string(freeTexels) + "\n" +
                            "  objects:     unreadable: " + objects + "\n");

    // With one file, --json prints a single object; with two files (below) it prints an array in
    // argument order.
    const Outcome one = vellumor({"info", "--json", path("a.wad")});
    const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(one.out)).object();
    EXPECT_EQ(object["file"].toString(), path("a.wad"));
    EXPECT_EQ(object["mapRows"].toInt(), 300);
    EXPECT_EQ(object["pages"].toInt(), 2);
    EXPECT_EQ(object["tailBytes"].toInt(), 5);
    EXPECT_EQ(object["freeTexels"].toInteger(), freeTexels);

    const Outcome two = vellumor({"info", "--json", path("a.wad"), path("b.wad")});
    const QJsonArray array = QJsonDocument::fromJson(QByteArray::fromStdString(two.out)).array();
    ASSERT_EQ(array.size(), 2);
    EXPECT_EQ(array[1].toObject()["mapRows"].toInt(), 40);
    // b reports version 5, against the 4 shown for a.
    EXPECT_EQ(array[1].toObject()["version"].toInt(), 5);

    const Outcome check = vellumor({"check", path("a.wad"), path("b.wad")});
    EXPECT_EQ(check.status, 0);
    // check prints one "ok" line per file on standard output.
    EXPECT_EQ(check.out, a + ": ok\n" + b + ": ok\n");
}

TEST_F(CommandLine, InfoJsonListsTheTextureNames) {
    // The names file has tab-separated lines of texture, group and name. It lists 4 before 1, but
    // the output is sorted by texture number, and the line for 9 is dropped because a has only
    // textures 0 to 5.
    const std::string names = "4\tsky\tblue\n1\tstone\twall\n9\tno\tsuch\n";
    writeFile(a + ".names", Bytes(names.begin(), names.end()));
    const Outcome info = vellumor({"info", "--json", path("a.wad")});
    EXPECT_EQ(info.status, 0);
    const QJsonObject object =
        QJsonDocument::fromJson(QByteArray::fromStdString(info.out)).object();
    const QJsonArray listed = object["names"].toArray();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].toObject(),
              (QJsonObject{{"texture", 1}, {"group", "stone"}, {"name", "wall"}}));
    EXPECT_EQ(listed[1].toObject(),
              (QJsonObject{{"texture", 4}, {"group", "sky"}, {"name", "blue"}}));
    // The line for texture 9, which a.wad does not have, is said once on standard error.
    EXPECT_EQ(info.err.rfind(a + ": Some texture names were not loaded: 1 line of a.wad.names", 0),
              0u)
        << info.err;
    // A single newline means the dropped line is reported once, in one line.
    EXPECT_EQ(std::count(info.err.begin(), info.err.end(), '\n'), 1) << info.err;
    // A WAD without a names file names nothing.
    const Outcome none = vellumor({"info", "--json", path("b.wad")});
    // With no .names file, "names" is present as an empty array, not missing.
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(none.out)).object()["names"],
              QJsonArray());
}

TEST_F(CommandLine, WrongCommandLinesAreRefusedWithTheUsageAndWriteNothing) {
    // Files whose contents do not match their extensions: an empty PNG, a WAD under a .png name,
    // and a BMP under a .wad name. The cases naming them must still end with the usage status.
    writeFile(dir.file("t.png"), {});
    writeFile(dir.file("w.png"), testing::makeWad(2, 2, 0));  // a WAD under an image's name
    writeFile(dir.file("image.wad"), testing::bmpBytes(testing::plain24(256, 2)));
    const QString wad = path("a.wad");
    const QList<QStringList> cases = {
        {},
        {"frobnicate", wad},
        {"info"},
        {"check", "--json", wad},
        {"objects"},
        {"objects", wad, wad},
        {"export-map", wad},
        {"export-map", wad, path("out.png"), path("more.png")},
        {"export-map", wad, path("out.jpg")},
        {"export-map", wad, "-"},
        {"import-map", "-", path("t.png")},
        {"import-map", wad, path("t.png"), "-o", path("out.png")},
        {"import-map", wad, path("t.png"), "-o", path("x.wad"), "-o", path("y.wad")},
        {"import-map", wad, path("t.png"), "-o"},
        {"info", "-o", path("x.wad"), wad},
        {"export-texture", wad, "one", path("t.png")},
        {"import-texture", wad, "2", path("t.png"), "--bogus"},
        {"extract", ""},
        {"export-map", path("w.png"), path("w.png")},
        {"import-map", wad, path("image.wad"), "-o", path("image.wad")},
    };
    // Taken once before all cases, so a file written by any case makes that case and every later
    // one fail.
    const auto before = snapshot(dir);
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Outcome run = vellumor(arguments);
        EXPECT_EQ(run.status, 2);
        // The usage always follows an error line, hence the leading newline.
        EXPECT_NE(run.err.find("\nusage: vellumor "), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(snapshot(dir), before);
    }
}

TEST_F(CommandLine, AWrongCommandLineSaysWhatIsWrongBeforeTheUsage) {
    const QString wad = path("a.wad");
    const struct {
        QStringList arguments;
        std::string said;
    } cases[] = {
        {{"bogus", wad}, "unknown command 'bogus'"},
        {{"info", "--bogus", wad}, "unknown option '--bogus'"},
        {{"check", wad, "-q"}, "unknown option '-q'"},
        {{"info", "--json=yes", wad}, "unexpected value after '--json'"},
        {{"export-texture", wad, "-1", path("t.png")}, "texture number -1: 0 to 32767"},
        {{"import-texture", wad, "-40000", path("t.png"), "-o", path("c.wad")},
         "texture number -40000: 0 to 32767"},
        {{"export-texture", wad, "32768", path("t.png")}, "texture number 32768: 0 to 32767"},
        {{"import-map", wad, path("t.png"), "-o", "-1"}, "-o names a .wad file"},
        {{"objects", wad, wad}, "objects takes 1 argument, not 2"},
        {{"objects"}, "objects takes 1 argument, not 0"},
        {{"export-map", wad}, "export-map takes 2 arguments, not 1"},
        {{"export-texture", wad, "1"}, "export-texture takes 3 arguments, not 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Outcome run = vellumor(c.arguments);
        EXPECT_EQ(run.status, 2);
        // The error line comes first and the usage right after it, nothing before either.
        EXPECT_EQ(run.err.rfind("vellumor: " + c.said + "\nusage: vellumor ", 0), 0u) << run.err;
    }
    // The last texture number there can be is a number, refused only by the WAD it is not in.
    const Outcome last = vellumor({"export-texture", wad, "32767", path("t.png")});
    EXPECT_EQ(last.status, 1);
    EXPECT_EQ(last.err.rfind(a + ": Texture 32767 is out of range", 0), 0u) << last.err;
}

TEST_F(CommandLine, InfoJsonSaysANamesFileThatCannotBeRead) {
    // Root reads files whatever their permission bits say, so the no-read case has to run as
    // another user.
    const bool privileged = ::geteuid() == 0;
    for (const bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "a folder" : "no read permission");
        const std::string names = a + ".names";
        // Clears whatever the previous iteration left at this path, a folder or a file.
        std::filesystem::remove_all(names);
        if (folder) {
            std::filesystem::create_directory(names);
        } else {
            writeFile(names, {'1', '\t', 'g', '\t', 'n', '\n'});
            // Leaves only the owner's write bit, so nobody the bits bind can read the file.
            std::filesystem::permissions(names, std::filesystem::perms::owner_write);
        }
        // The folder and the WAD stay readable by others, so for the unprivileged user only the
        // names file fails.
        std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
        std::filesystem::permissions(a, std::filesystem::perms(0644));
        // Run as a user the permission bits bind (root reads anything); the outcome comes back
        // through the result's fields: the status, then standard error and output.
        constexpr char kBetween = '\x1e';
        // runUnprivileged hands back a FileResult, so the outcome travels in its fields: the
        // status as text in `path`, and standard error, kBetween, then standard output in
        // `reason`.
        const auto run = [&] {
            const Outcome info = vellumor({"info", "--json", path("a.wad")});
            return FileResult{FileResult::Status::Done, std::to_string(info.status),
                              info.err + kBetween + info.out};
        };
        // A folder fails to read for root too, so that case always runs directly.
        const FileResult outcome = privileged && !folder ? testing::runUnprivileged(run) : run();
        ASSERT_TRUE(outcome.isDone()) << outcome.reason;
        // Status 1 even though the WAD itself was read and reported.
        EXPECT_EQ(outcome.path, "1");
        const std::size_t between = outcome.reason.find(kBetween);
        // EACCES is the errno for a denied permission; the message quotes its strerror text.
        const std::string reason = folder ? "It is a folder, not a file" : std::strerror(EACCES);
        EXPECT_EQ(outcome.reason.substr(0, between),
                  a + ": The texture names were not loaded: " + names + ": " + reason + ".\n");
        const QJsonObject object =
            QJsonDocument::fromJson(QByteArray::fromStdString(outcome.reason.substr(between + 1)))
                .object();
        // The JSON carries the same reason in "names_error", without the file names around it.
        EXPECT_EQ(object["names_error"].toString().toStdString(), reason);
        EXPECT_EQ(object["textures"].toInt(), 6) << "the WAD itself was read";
    }
}

TEST_F(CommandLine, FailuresAreMessagesAfterTheFileNameAndLeaveEveryFileAsItWas) {
    const std::string damaged = dir.file("damaged.wad");
    // The first 1000 bytes of a: a real WAD header with the rest cut off.
    writeFile(damaged, testing::slice(readFile(a), 0, 1000));
    // A 100 × 4 image that a's map refuses, and a 9 × 9 image that matches no texture of a.
    writeFile(dir.file("narrow.bmp"), testing::bmpBytes(testing::plain24(100, 4)));
    writeFile(dir.file("square.bmp"), testing::bmpBytes(testing::plain24(9, 9)));
    const std::string notLoaded = ": Error - File not Loaded: The file is damaged or not a WAD: ";
    const struct {
        QStringList arguments;
        std::string message;  // the start of the message, after the file's name
    } cases[] = {
        {{"info", path("damaged.wad")}, damaged + notLoaded},
        {{"info", path("none.wad")}, dir.file("none.wad") + ": Error - File not Loaded: No such"},
        {{"export-map", path("damaged.wad"), path("out.png")}, damaged + notLoaded},
        {{"export-map", path("a.wad"), path("no/out.bmp")},
         a + ": Error - File not saved: " + dir.file("no/out.bmp") + ": "},
        {{"import-map", path("a.wad"), path("narrow.bmp")}, a + ": Error - File not Loaded: "},
        {{"import-map", path("a.wad"), path("narrow.bmp"), "-o", path("c.wad")},
         a + ": Error - File not Loaded: "},
        {{"export-texture", path("a.wad"), "6", path("t.png")},
         a + ": Texture 6 is out of range: the textures that can be edited are 0 to 5"},
        {{"import-texture", path("a.wad"), "4", path("square.bmp"), "-o", path("c.wad")},
         a + ": The image is 9 x 9; the texture is "},
        {{"import-texture", path("damaged.wad"), "1", path("square.bmp")}, damaged + notLoaded},
        {{"extract", path("damaged.wad")}, damaged + ": Error - File not exported: "},
        {{"import", path("a.wad")}, a + ": Error - File not Imported: "},
    };
    // Every failure below must leave the folder's bytes exactly as they were here.
    const auto before = snapshot(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Outcome run = vellumor(c.arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
        // The first newline is the last character, so the message is exactly one line.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line";
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(snapshot(dir), before);
    }
}

TEST_F(CommandLine, SeveralFilesWithOneBadDoTheOthers) {
    // Three bytes, fewer than the 12 bytes a WAD header needs, as the check message below states.
    writeFile(dir.file("bad.wad"), {1, 2, 3});
    const std::string bad = dir.file("bad.wad");

    const Outcome info = vellumor({"info", path("a.wad"), path("bad.wad"), path("b.wad")});
    // One bad file makes the whole run end with 1, yet a and b are still reported.
    EXPECT_EQ(info.status, 1);
    EXPECT_NE(info.out.find(a + "\n"), std::string::npos);
    EXPECT_NE(info.out.find(b + "\n"), std::string::npos);
    EXPECT_EQ(info.err.rfind(bad + ": ", 0), 0u);

    const Outcome check = vellumor({"check", path("a.wad"), path("bad.wad"), path("b.wad")});
    EXPECT_EQ(check.status, 1);
    // check reports a bad file on standard output, in argument order, rather than on standard
    // error.
    EXPECT_EQ(check.out, a + ": ok\n" + bad +
                             ": The file is damaged or not a WAD: it is 3 bytes long, but its "
                             "header needs at least 12 bytes\n" +
                             b + ": ok\n");

    const Outcome extract = vellumor({"extract", path("a.wad"), path("bad.wad"), path("b.wad")});
    EXPECT_EQ(extract.status, 1);
    EXPECT_TRUE(testing::fileExists(a + ".raw"));
    EXPECT_TRUE(testing::fileExists(b + ".raw"));
    // extract still wrote the side files for a and b, and none for the file it could not read.
    EXPECT_FALSE(testing::fileExists(bad + ".raw"));
}

// The real program, with no display to be had: a batch command must not need one.
TEST_F(CommandLine, BatchCommandsRunWithoutADisplay) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With no display named and the xcb platform forced, Qt cannot connect to a window system, so
    // creating a GUI application would end the process.
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    // A window system that cannot start: any window or GUI application would end the run.
    environment.insert("QT_QPA_PLATFORM", "xcb");
    // Runs the built program in the temporary folder so that relative names resolve there. A crash
    // gives status -1 instead of an exit code.
    const auto program = [&](const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(QString::fromStdString(dir.path()));
        process.start(VELLUMOR_PROGRAM, arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        return Outcome{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                       process.readAllStandardOutput().toStdString(),
                       process.readAllStandardError().toStdString()};
    };
    const Outcome exported = program({"export-map", "a.wad", "a.png"});
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_TRUE(testing::fileExists(dir.file("a.png")));

    const Outcome help = program({"--help"});
    EXPECT_EQ(help.status, 0);
    // Each command must appear in the help as "vellumor NAME ", with the space, so that a name
    // that is a prefix of another cannot count for it.
    for (const char* command :
         {"info", "check", "objects", "export-map", "import-map", "export-texture",
          "import-texture", "export-textures", "import-textures", "extract", "import"}) {
        EXPECT_NE(help.out.find(std::string("vellumor ") + command + " "), std::string::npos)
            << command;
    }
    // -v prints the program name and the version it was built with, on one line.
    EXPECT_EQ(program({"-v"}).out, "vellumor " VELLUMOR_VERSION "\n");
    // a.wad's five bytes after the map are no objects.
    const Outcome objects = program({"objects", "a.wad"});
    EXPECT_EQ(objects.status, 1);
    EXPECT_EQ(objects.err.rfind("a.wad: the objects after the map cannot be read: ", 0), 0u)
        << objects.err;

    const Outcome damaged = program({"check", "a.wad", "a.png"});
    EXPECT_EQ(damaged.status, 1);
    // check tells a PNG from a WAD by its contents.
    EXPECT_EQ(damaged.out, "a.wad: ok\na.png: Not a WAD file: it is a PNG image\n");

    const struct {
        QStringList arguments;
        std::string said;
    } refusals[] = {
        {{"bogus"}, "unknown command 'bogus'"},
        {{"notes.txt"}, "unknown command 'notes.txt'"},
        {{"a.wad", "b.wad"}, "the window opens one FILE.wad"},
    };
    // An unknown word is refused as a command, and two WAD names are refused because the window
    // opens only one.
    for (const auto& refusal : refusals) {
        const Outcome refused = program(refusal.arguments);
        EXPECT_EQ(refused.status, 2);
        // Standard error must be exactly the error line followed by the full usage text.
        EXPECT_EQ(refused.err, "vellumor: " + refusal.said + "\n" + kCommandLineUsage + "\n");
    }
}

// The window needs a display: without one, the program says so in a line and ends, where Qt
// alone would abort.
TEST_F(CommandLine, TheWindowWithoutADisplayIsOnePlainLine) {
    // An empty DISPLAY, and a display number that is assumed to be absent.
    const struct {
        const char* name;
        const char* display;
    } cases[] = {
        {"no display named", ""},
        {"a display that is not there", ":987"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Drops any forced platform so that Qt picks its default, and empties WAYLAND_DISPLAY so
        // that no Wayland session can be found either.
        environment.remove("QT_QPA_PLATFORM");
        environment.insert("DISPLAY", c.display);
        environment.insert("WAYLAND_DISPLAY", "");
        QProcess process;
        process.setProcessEnvironment(environment);
        // A single WAD name with no command opens the window.
        process.start(VELLUMOR_PROGRAM, {path("a.wad")});
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        // A normal exit with code 1, not an abort by signal.
        EXPECT_EQ(process.exitCode(), 1);
        EXPECT_EQ(process.readAllStandardError().toStdString(),
                  "vellumor: no display to open the window on; the commands in vellumor --help "
                  "work without one\n");
        EXPECT_EQ(process.readAllStandardOutput().toStdString(), "");
    }
}

}  // namespace
}  // namespace vellumor
