// SPDX-License-Identifier: MIT
// The objects command and the object counts of info, on a WAD built with objects after its map.
#include <gtest/gtest.h>

#include <sstream>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "batch_run.h"
#include "cli/command_line.h"
#include "document/wad_objects.h"
#include "support/files.h"
#include "support/objects_builder.h"

namespace vellumor {
namespace {

using testing::Bytes;

using Outcome = testing::BatchOutcome;

// Runs the whole batch command line in-process and hands back the outcome. Every test here checks
// its status, its standard output and its standard error.
Outcome vellumor(const QStringList& arguments) {
    return testing::runBatch(arguments, nullptr);
}

// Parses standard output as a single JSON document and takes its top-level object. Output that is
// not a JSON object gives an empty object, so a later field check fails rather than this call.
QJsonObject jsonOf(const std::string& text) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

class ObjectsCommand : public ::testing::Test {
protected:
    // Two files are built. The first has readable objects after its map. The second has the same
    // sample objects plus one extra byte, 7, which is the "1 byte left over after the statics" the
    // damaged-file tests expect.
    ObjectsCommand() {
        testing::writeFile(wad, testing::sampleObjectsWad());
        testing::ObjectsFields fields = testing::sampleObjects();
        fields.extra = {7};
        testing::writeFile(damaged, testing::wadWithTail(testing::kSampleRecords, 256,
                                                         testing::objectsTail(fields)));
    }
    QString path(const std::string& file) const { return QString::fromStdString(file); }

    testing::TempDir dir;
    std::string wad = dir.file("level.wad");
    std::string damaged = dir.file("damaged.wad");
};

TEST_F(ObjectsCommand, ListsEveryObjectWithItsSortedRecords) {
    // The text listing gives the movables first and then the statics. Each line carries its mesh
    // count, the polygons it draws and its records in ascending order.
    const Outcome run = vellumor({"objects", path(wad)});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "movable 0: 2 meshes, 5 polygons drawn, records 1 2 3 4\n"
              "movable 7: 2 meshes, 6 polygons drawn, records 1 2 3 5 7\n"
              "static 12: 1 mesh, 2 polygons drawn, records 3 4\n");
    EXPECT_EQ(run.err, "");

    const Outcome json = vellumor({"objects", "--json", path(wad)});
    EXPECT_EQ(json.status, 0) << json.err;
    const QJsonObject whole = jsonOf(json.out);
    EXPECT_EQ(whole["file"].toString(), path(wad));
    EXPECT_EQ(whole["movables"].toInt(), 2);
    EXPECT_EQ(whole["statics"].toInt(), 1);
    EXPECT_EQ(whole["polygons"].toInt(), 8);  // in the mesh data
    // The 13 drawn polygons are the per-object sums listed above, 5 + 6 + 2. The 8 polygons in the
    // mesh data are counted separately.
    EXPECT_EQ(whole["polygonsDrawn"].toInt(), 13);
    EXPECT_EQ(whole["unusedRecords"].toInt(), 2);
    const QJsonArray objects = whole["objects"].toArray();
    ASSERT_EQ(objects.size(), 3);
    // Index 1 holds movable 7, so the JSON array keeps the same order as the text listing.
    const QJsonObject movable = objects[1].toObject();
    EXPECT_EQ(movable["kind"].toString(), "movable");
    EXPECT_EQ(movable["number"].toInt(), 7);
    EXPECT_EQ(movable["meshes"].toInt(), 2);
    EXPECT_EQ(movable["polygons"].toInt(), 6);
    EXPECT_EQ(movable["records"].toArray(), (QJsonArray{1, 2, 3, 5, 7}));
    EXPECT_EQ(objects[2].toObject()["kind"].toString(), "static");
}

TEST_F(ObjectsCommand, UnreadableObjectsFailTheListButNotInfo) {
    // These bytes are taken before any command runs, so the end of the test can show that neither
    // objects nor info writes to the file.
    const Bytes before = testing::readFile(damaged);
    const Outcome run = vellumor({"objects", path(damaged)});
    // The objects command fails with status 1 and prints nothing on standard output. Its error
    // names the file and the leftover byte.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, damaged +
                           ": the objects after the map cannot be read: 1 byte is left "
                           "over after the statics\n");

    // Info on the same file still succeeds. It reports the objects as unreadable with the same
    // reason and prints no movables line.
    const Outcome info = vellumor({"info", path(damaged)});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("  tail bytes:  "), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("\n  objects:     unreadable: 1 byte is left over after the "
                            "statics\n"),
              std::string::npos)
        << info.out;
    EXPECT_EQ(info.out.find("movables:"), std::string::npos);

    // The JSON form of info carries the reason in objectsError and leaves out the movables key. It
    // still counts the textures, so the rest of the file is read as usual.
    const QJsonObject json = jsonOf(vellumor({"info", "--json", path(damaged)}).out);
    EXPECT_EQ(json["objectsError"].toString(), "1 byte is left over after the statics");
    EXPECT_FALSE(json.contains("movables"));
    EXPECT_EQ(json["textures"].toInt(), testing::kSampleRecords);
    EXPECT_EQ(testing::readFile(damaged), before);

    // A missing file also fails with status 1. The rfind at position 0 checks only that the
    // message starts with the load error.
    const Outcome missing = vellumor({"objects", path(dir.file("none.wad"))});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err.rfind(dir.file("none.wad") + ": Error - File not Loaded", 0), 0u)
        << missing.err;
}

// With --json a failure is a JSON object too, as info gives one, and the status is still 1.
TEST_F(ObjectsCommand, JsonSaysAFailureAsAnObject) {
    const std::string none = dir.file("none.wad");
    const std::string notWad = dir.file("text.wad");
    testing::writeFile(notWad, {'h', 'i', '\n'});
    // Both a missing file and a file holding "hi" instead of a WAD fail before any objects are
    // read.
    for (const std::string& file : {none, notWad}) {
        SCOPED_TRACE(file);
        const Outcome run = vellumor({"objects", "--json", path(file)});
        EXPECT_EQ(run.status, 1);
        const QJsonObject object = jsonOf(run.out);
        EXPECT_EQ(object["file"].toString(), path(file)) << run.out;
        // The error must be non-empty and equal to the error info gives for the same file, so both
        // commands report a load failure the same way.
        const QJsonObject info = jsonOf(vellumor({"info", "--json", path(file)}).out);
        ASSERT_FALSE(info["error"].toString().isEmpty());
        EXPECT_EQ(object["error"], info["error"]);
        EXPECT_FALSE(object.contains("objects"));
        EXPECT_EQ(run.err.rfind(file + ": Error - File not Loaded", 0), 0u) << run.err;
    }

    // When the WAD loads but its objects do not, the JSON carries objectsError instead of error,
    // and still has no objects array.
    const Outcome damagedRun = vellumor({"objects", "--json", path(damaged)});
    EXPECT_EQ(damagedRun.status, 1);
    const QJsonObject object = jsonOf(damagedRun.out);
    EXPECT_EQ(object["file"].toString(), path(damaged)) << damagedRun.out;
    EXPECT_EQ(object["objectsError"].toString(), "1 byte is left over after the statics");
    EXPECT_FALSE(object.contains("objects"));
}

TEST_F(ObjectsCommand, InfoCountsTheObjects) {
    const Outcome info = vellumor({"info", path(wad)});
    EXPECT_EQ(info.status, 0) << info.err;
    // The four info lines must appear together and in this order, with the same counts that
    // objects --json gives.
    EXPECT_NE(info.out.find("\n  movables:    2\n  statics:     1\n"
                            "  polygons:    8 in the mesh data, 13 drawn\n"
                            "  unused:      2 records\n"),
              std::string::npos)
        << info.out;
    const QJsonObject json = jsonOf(vellumor({"info", "--json", path(wad)}).out);
    EXPECT_EQ(json["movables"].toInt(), 2);
    EXPECT_EQ(json["statics"].toInt(), 1);
    EXPECT_EQ(json["polygons"].toInt(), 8);
    EXPECT_EQ(json["polygonsDrawn"].toInt(), 13);
    EXPECT_EQ(json["unusedRecords"].toInt(), 2);
    // A file whose objects read cleanly carries no objectsError key at all.
    EXPECT_FALSE(json.contains("objectsError"));
}

}  // namespace
}  // namespace vellumor
