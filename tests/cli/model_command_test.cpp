// SPDX-License-Identifier: MIT
// The model command: an object written as a Wavefront OBJ, read back here.
#include <gtest/gtest.h>

#include <sstream>

#include <QImage>
#include <QProcess>

#include "batch_run.h"
#include "cli/command_line.h"
#include "cli/map_commands.h"
#include "support/files.h"
#include "support/objects_builder.h"

namespace vellumor {
namespace {

using testing::MeshFields;

using Outcome = testing::BatchOutcome;

// Runs the batch command line inside the test's process, with the runner that makes the map
// commands, among them model, available.
Outcome vellumor(const QStringList& arguments) {
    return testing::runBatch(arguments, &runMapCommand);
}

// The lines of `text` that start with `key` and a space, without it.
std::vector<std::string> linesOf(const std::string& text, const std::string& key) {
    // Matching the key plus a space keeps keys apart: "v" matches "v 0 0 0" but not "vt 0.0625 1".
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key + ' ', 0) == 0) lines.push_back(line.substr(key.size() + 1));
    }
    return lines;
}

// Reads the whole file as one string for linesOf.
std::string text(const std::string& path) {
    const testing::Bytes bytes = testing::readFile(path);
    return {bytes.begin(), bytes.end()};
}

class ModelCommand : public ::testing::Test {
protected:
    ModelCommand() {
        testing::ObjectsFields fields;
        MeshFields quad;
        quad.vertices = 4;
        // A 64 × 64 square, with y negative downward in the WAD's coordinates.
        quad.positions = {{0, 0, 0}, {64, 0, 0}, {64, -64, 0}, {0, -64, 0}};
        quad.polygons = {{.quad = true, .texture = 1, .attributes = 0}};
        MeshFields triangle;
        triangle.vertices = 3;
        triangle.positions = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
        // Shape code 2 (b, c, a) on record 2, semi-transparent, its anchor at vertex 2.
        triangle.polygons = {
            {.quad = false, .texture = 0x2002, .corners = {{2, 0, 1, 0}}, .attributes = 1}};
        // A copy of the quad whose last corner names vertex 4, past its vertices 0 to 3. The model
        // that uses it must be refused.
        MeshFields broken = quad;
        broken.polygons[0].corners = {{0, 1, 2, 4}};
        fields.meshes = {quad, triangle, broken};
        fields.pointers = {0, 1, 2};
        fields.links = {0, 10, 20, 30};
        fields.movables = {{12, 2, 0, 0}};
        fields.statics = {{3, 0}, {4, 2}};
        // Eight textures and a 256-row map, with the objects written as the WAD's tail.
        testing::writeFile(wad, testing::wadWithTail(8, 256, testing::objectsTail(fields)));
    }
    QString path(const std::string& name) const { return QString::fromStdString(dir.file(name)); }

    testing::TempDir dir;
    std::string wad = dir.file("level.wad");
};

TEST_F(ModelCommand, WritesEachPolygonAsAFaceWithItsPlaceOnTheMap) {
    const Outcome run =
        vellumor({"model", path("level.wad"), "movable", "12", "--obj", path("door.obj")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string obj = text(dir.file("door.obj"));
    // Positions are offset by the mesh's link, then y is negated. The quad's (64, -64, 0) becomes
    // "64 64 0", and the triangle's (1, 2, 3) + (10, 20, 30) = (11, 22, 33) becomes "11 -22 33".
    EXPECT_EQ(linesOf(obj, "mtllib"), std::vector<std::string>{"door.mtl"});
    // Mesh 0 at the origin, mesh 1 at its link's (10, 20, 30); y up.
    EXPECT_EQ(linesOf(obj, "v"), (std::vector<std::string>{"0 0 0", "64 0 0", "64 64 0", "0 64 0",
                                                           "11 -22 33", "14 -25 36", "17 -28 39"}));
    // Record 1 is 16 x 16 at (16, 0) of a 256-row map, record 2 at (32, 0).
    EXPECT_EQ(linesOf(obj, "vt"),
              (std::vector<std::string>{"0.0625 1", "0.125 1", "0.125 0.9375", "0.0625 0.9375",
                                        "0.1875 1", "0.1875 0.9375", "0.125 1"}));
    // OBJ indices are 1-based and continue across meshes. The triangle's corners (2, 0, 1) become
    // vertices 4 + 3, 4 + 1 and 4 + 2, which is "7 5 6".
    EXPECT_EQ(linesOf(obj, "f"), (std::vector<std::string>{"1/1 2/2 3/3 4/4", "7/5 5/6 6/7"}));
    // The quad's attributes 0 give material "map", and the semi-transparent triangle's attributes
    // 1 give "blended".
    EXPECT_EQ(linesOf(obj, "usemtl"), (std::vector<std::string>{"map", "blended"}));
    // One group per mesh, numbered in the order the meshes are written.
    EXPECT_EQ(linesOf(obj, "g"), (std::vector<std::string>{"mesh_0", "mesh_1"}));

    const std::string mtl = text(dir.file("door.mtl"));
    // Both materials point at the same PNG, named after the .obj file.
    EXPECT_EQ(linesOf(mtl, "map_Kd"), (std::vector<std::string>{"door.png", "door.png"}));
    const QImage map(path("door.png"));
    // The PNG is the whole 256-row map, so each texture coordinate above is a texel position
    // divided by 256. For example, 16 / 256 gives 0.0625.
    EXPECT_EQ(map.size(), QSize(256, 256));
    EXPECT_EQ(map.pixelColor(20, 3),
              QColor(testing::codedColour(20, 3).R, testing::codedColour(20, 3).G,
                     testing::codedColour(20, 3).B));

    // The object as one argument, any case.
    const Outcome fixed =
        vellumor({"model", path("level.wad"), "Static 3", "--obj", path("s.obj")});
    ASSERT_EQ(fixed.status, 0) << fixed.err;
    // Static 3 uses mesh 0 alone, so the file has one face, the quad's.
    EXPECT_EQ(linesOf(text(dir.file("s.obj")), "f"), std::vector<std::string>{"1/1 2/2 3/3 4/4"});
}

TEST_F(ModelCommand, AnObjectWithoutAModelOrAWrongCommandLineWritesNothing) {
    // Checks that none of the three outputs exists, after the failing runs and again after the
    // refused command lines.
    const auto nothingWritten = [&] {
        for (const char* name : {"out.obj", "out.mtl", "out.png"})
            EXPECT_FALSE(testing::fileExists(dir.file(name))) << name;
    };
    const QString out = path("out.obj");
    // There is no movable 13, so the run fails with status 1 and a hint to list the objects.
    const Outcome missing = vellumor({"model", path("level.wad"), "movable 13", "--obj", out});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, wad + ": there is no movable 13 (the objects command lists them)\n");
    // Static 4's model includes the broken mesh. The whole model is refused, and no part of it is
    // written.
    const Outcome broken = vellumor({"model", path("level.wad"), "static 4", "--obj", out});
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.err, wad +
                              ": static 4 has no model: polygon 0 of mesh 0 uses vertex 4, "
                              "past the mesh's 4 vertices\n");
    nothingWritten();

    struct Wrong {
        QStringList arguments;
        const char* error;
    };
    const Wrong wrong[] = {
        {{"model", path("level.wad"), "movable 12"}, "model needs --obj OUT.obj"},
        {{"model", path("level.wad"), "movable 12", "--obj", path("out.png")},
         "--obj names a .obj file"},
        {{"objects", path("level.wad"), "--obj", out}, "--obj goes with model only"},
        {{"model", path("level.wad"), "--obj", out}, "model takes 2 arguments, not 1"},
    };
    // Wrong command lines end with status 2, and the error line comes first.
    for (const Wrong& test : wrong) {
        const Outcome run = vellumor(test.arguments);
        EXPECT_EQ(run.status, 2) << test.error;
        EXPECT_EQ(run.err.rfind(std::string("vellumor: ") + test.error + "\n", 0), 0u) << run.err;
    }
    nothingWritten();
}

// The real program writes a model without a display.
TEST_F(ModelCommand, RunsWithoutADisplay) {
    // The same environment without a display as the batch test above, so a GUI application would
    // end the run.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QString::fromStdString(dir.path()));
    // Relative names resolve in the temporary folder, and the map image takes its name from m.obj.
    process.start(VELLUMOR_PROGRAM, {"model", "level.wad", "movable 12", "--obj", "m.obj"});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // Movable 12's model gives two faces, the quad's and the triangle's, as in the in-process run.
    EXPECT_EQ(linesOf(text(dir.file("m.obj")), "f").size(), 2u);
    EXPECT_TRUE(testing::fileExists(dir.file("m.png")));
}

}  // namespace
}  // namespace vellumor
