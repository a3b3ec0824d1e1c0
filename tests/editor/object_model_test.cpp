// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "editor/object_model.h"
#include "editor/texture_geometry.h"
#include "support/objects_builder.h"

namespace vellumor {
namespace {

using testing::flippedQuad;
using testing::MeshFields;
using testing::ObjectsFields;

// The rectangle's corners by their letters: a (left, top), b (right, top), c (right, bottom),
// d (left, bottom).
std::string cornerLetters(const std::array<MapPoint, 4>& corners, int count,
                          const TextureRecord& record) {
    const TextureRect rect = ComputeTextureRect(record);
    const double l = rect.TexLeft, t = rect.TexTop;
    const double r = l + rect.TexWidth, b = t + rect.TexHeight;
    std::string letters;
    for (int i = 0; i < count; ++i) {
        const MapPoint p = corners[std::size_t(i)];
        letters += p == MapPoint{l, t}   ? 'a'
                   : p == MapPoint{r, t} ? 'b'
                   : p == MapPoint{r, b} ? 'c'
                   : p == MapPoint{l, b} ? 'd'
                                         : '?';
    }
    return letters;
}

TEST(ObjectModel, TextureCornersFollowShapeFlipAndTheRecordsFlips) {
    struct Case {
        bool quad;
        std::uint16_t field;
        std::uint8_t flipX, flipY;
        const char* corners;
    };
    const Case cases[] = {
        {true, 5, 255, 255, "abcd"},
        {true, flippedQuad(5), 255, 255, "badc"},
        {false, 0x0005, 255, 255, "abd"},
        {false, 0x2005, 255, 255, "bca"},
        {false, 0x4005, 255, 255, "cdb"},
        {false, 0x6005, 255, 255, "dac"},
        {false, 0x1005, 255, 255, "dac"},  // any other code reads as 6
        {false, 0x7005, 255, 255, "dac"},
        {false, 0x8005, 255, 255, "bac"},  // the flip bit mirrors left to right
        {false, 0xA005, 255, 255, "adb"},
        {true, 5, 0, 255, "badc"},               // FlipX not 255 mirrors too ...
        {true, flippedQuad(5), 0, 255, "abcd"},  // ... and two mirrors cancel
        {false, 0x4005, 254, 255, "dca"},
        {true, 5, 255, 0, "dcba"},  // FlipY not 255 mirrors top to bottom
        {false, 0x4005, 255, 7, "bac"},
        {false, 0x8005, 0, 0, "dca"},
    };
    for (const Case& test : cases) {
        ModelPolygon polygon;
        polygon.quad = test.quad;
        polygon.texture = test.field;
        EXPECT_EQ(polygon.record(), 5);
        const TextureRecord record{40, 70, 1, test.flipX, 15, test.flipY, 7};
        EXPECT_EQ(cornerLetters(textureCorners(polygon, record), polygon.cornerCount(), record),
                  test.corners)
            << "quad " << test.quad << " field " << std::hex << test.field << " flips "
            << int(test.flipX) << ' ' << int(test.flipY);
    }
    // On the rectangle's edges, on its page: a record 16 x 8 at (40, 70) of page 1.
    ModelPolygon quad;
    quad.quad = true;
    const auto corners = textureCorners(quad, {40, 70, 1, 255, 15, 255, 7});
    EXPECT_EQ(corners[0], (MapPoint{40, 326}));
    EXPECT_EQ(corners[2], (MapPoint{56, 334}));
}

std::vector<std::int32_t> link(int op, int dx, int dy, int dz) {
    return {op, dx, dy, dz};
}

std::vector<std::int32_t> joined(std::initializer_list<std::vector<std::int32_t>> parts) {
    std::vector<std::int32_t> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST(ObjectModel, LinkOpsHangEachMeshOnItsParent) {
    // 1 on 0; 2 pushes 1 and hangs on it; 3 hangs on the top (1) and leaves it; 4 pops 1;
    // 5 hangs on 4.
    const std::vector<std::int32_t> links =
        joined({link(0, 10, 0, 0), link(2, 0, 20, 0), link(3, 0, 0, 30), link(1, 1, 1, 1),
                link(0, 100, 0, 0)});
    std::vector<ModelPoint> pivots;
    ASSERT_EQ(meshPivots(links, 6, pivots), "");
    const std::vector<ModelPoint> expected = {{0, 0, 0},   {10, 0, 0}, {10, 20, 0},
                                              {10, 0, 30}, {11, 1, 1}, {111, 1, 1}};
    EXPECT_EQ(pivots, expected);

    // A push then two pops: the second finds the stack empty.
    const std::vector<std::int32_t> tooManyPops =
        joined({link(2, 1, 0, 0), link(1, 1, 0, 0), link(1, 1, 0, 0)});
    EXPECT_EQ(meshPivots(tooManyPops, 4, pivots),
              "the mesh tree's stack is empty at mesh 3 (link op 1)");
    EXPECT_EQ(meshPivots(link(3, 0, 0, 0), 2, pivots),
              "the mesh tree's stack is empty at mesh 1 (link op 3)");
    // One mesh needs no links.
    EXPECT_EQ(meshPivots({}, 1, pivots), "");
    EXPECT_EQ(pivots, std::vector<ModelPoint>(1));
}

// A square quad in the plane z = `z`, from (x, y) to (x + side, y + side) in the model's space
// (the file's y runs down), naming `record`.
MeshFields square(int x, int y, int z, int side, std::uint16_t record) {
    MeshFields mesh;
    mesh.vertices = 4;
    mesh.positions = {{std::int16_t(x), std::int16_t(-y), std::int16_t(z)},
                      {std::int16_t(x + side), std::int16_t(-y), std::int16_t(z)},
                      {std::int16_t(x + side), std::int16_t(-y - side), std::int16_t(z)},
                      {std::int16_t(x), std::int16_t(-y - side), std::int16_t(z)}};
    mesh.polygons = {{.quad = true, .texture = record}};
    return mesh;
}

ObjectModel modelOf(const ObjectsFields& fields, int object, int records = 8) {
    const testing::Bytes tail = testing::objectsTail(fields);
    const WadObjects objects = readWadObjects(tail, records);
    EXPECT_TRUE(objects.readable()) << objects.reason();
    return readObjectModel(tail, objects, object);
}

TEST(ObjectModel, MovablesPlaceTheirMeshesByTheirLinksAndStaticsStandAtTheOrigin) {
    ObjectsFields fields;
    MeshFields tri;
    tri.vertices = 3;
    tri.positions = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    tri.polygons = {{.quad = false, .texture = 0x2003, .corners = {{2, 0, 1, 0}}, .attributes = 1}};
    fields.meshes = {tri, square(0, 0, 0, 10, 4)};
    fields.pointers = {0, 1, 0};
    // Four words of another movable's links come first: this one's start at word 4.
    fields.links = joined({link(0, 9, 9, 9), link(0, 500, 600, 700), link(2, 0, 0, 5)});
    fields.movables = {{12, 3, 0, 4}};
    fields.statics = {{3, 1}};
    const ObjectModel movable = modelOf(fields, 0);
    ASSERT_TRUE(movable.valid()) << movable.reason;
    ASSERT_EQ(movable.meshes.size(), 3u);
    EXPECT_EQ(movable.meshes[1].pivot, (ModelPoint{500, 600, 700}));
    EXPECT_EQ(movable.meshes[2].pivot, (ModelPoint{500, 600, 705}));
    EXPECT_EQ(movable.meshes[2].mesh, 0);
    // Vertices sit at their pivot, with y negated so that the model stands upright.
    EXPECT_EQ(movable.meshes[0].vertices[1], (ModelPoint{4, -5, 6}));
    EXPECT_EQ(movable.meshes[2].vertices[1], (ModelPoint{504, -605, 711}));
    const ModelPolygon& polygon = movable.meshes[0].polygons[0];
    EXPECT_EQ(polygon.corners[0], 2);
    EXPECT_EQ(polygon.record(), 3);
    EXPECT_EQ(polygon.shape(), 2);
    EXPECT_TRUE(polygon.semiTransparent());
    EXPECT_EQ(movable.polygonCount(), 3u);

    const ObjectModel fixed = modelOf(fields, 1);
    ASSERT_TRUE(fixed.valid()) << fixed.reason;
    ASSERT_EQ(fixed.meshes.size(), 1u);
    EXPECT_EQ(fixed.meshes[0].vertices[2], (ModelPoint{10, 10, 0}));
    const auto box = fixed.bounds();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->first, (ModelPoint{0, 0, 0}));
    EXPECT_EQ(box->second, (ModelPoint{10, 10, 0}));
}

TEST(ObjectModel, WhatDoesNotAddUpLeavesThatObjectWithoutAModelAndTheRestWorking) {
    ObjectsFields fields;
    MeshFields bad = square(0, 0, 0, 10, 2);
    bad.polygons.push_back({.quad = false, .texture = 1, .corners = {{0, 3, 4, 0}}});
    fields.meshes = {square(0, 0, 0, 10, 1), bad};
    fields.pointers = {0, 0, 0, 1};
    fields.links = joined({link(0, 1, 0, 0), link(1, 0, 0, 0)});
    // Movable 1 reads links 0 to 3 and is whole; movable 2 pops an empty stack; movable 3's links
    // run past the 8 words; static 4 uses vertex 4 of 4.
    fields.movables = {{1, 2, 0, 0}, {2, 2, 0, 4}, {3, 2, 0, 5}};
    fields.statics = {{4, 3}};
    EXPECT_TRUE(modelOf(fields, 0).valid()) << modelOf(fields, 0).reason;
    EXPECT_EQ(modelOf(fields, 1).reason, "the mesh tree's stack is empty at mesh 1 (link op 1)");
    EXPECT_EQ(modelOf(fields, 2).reason,
              "its links (words 5 to 8) run past the 8 words of mesh-tree links");
    const ObjectModel vertexPast = modelOf(fields, 3);
    EXPECT_FALSE(vertexPast.valid());
    EXPECT_EQ(vertexPast.reason, "polygon 1 of mesh 0 uses vertex 4, past the mesh's 4 vertices");
    EXPECT_TRUE(vertexPast.meshes.empty());
    EXPECT_FALSE(modelOf(fields, 4).valid());  // no such object

    // A movable of one mesh needs no links at all, wherever its index points.
    fields.movables = {{5, 1, 0, 1000}};
    fields.statics.clear();
    EXPECT_TRUE(modelOf(fields, 0).valid());
}

TEST(ObjectModel, PickingFindsTheNearestPolygonAtItsCentreAndOnItsEdge) {
    ObjectsFields fields;
    // Two squares side by side at z = 0, a third in front of the left one at z = 50.
    fields.meshes = {square(0, 0, 0, 100, 1), square(100, 0, 0, 100, 2), square(0, 0, 50, 40, 3)};
    fields.pointers = {0, 1, 2};
    fields.links = joined({link(0, 0, 0, 0), link(0, 0, 0, 0)});
    fields.movables = {{12, 3, 0, 0}};
    const ObjectModel model = modelOf(fields, 0);
    ASSERT_TRUE(model.valid()) << model.reason;
    const ModelPoint back{0, 0, -1};
    const auto pick = [&](double x, double y) { return pickPolygon(model, {x, y, 200}, back); };

    ASSERT_TRUE(pick(150, 50));
    EXPECT_EQ(pick(150, 50)->mesh, 1);
    EXPECT_DOUBLE_EQ(pick(150, 50)->distance, 200);
    EXPECT_EQ(pick(20, 20)->mesh, 2);  // the nearer square hides the one behind
    EXPECT_EQ(pick(60, 60)->mesh, 0);
    EXPECT_EQ(pick(40, 40)->mesh, 2);  // its far corner
    EXPECT_EQ(pick(50, 50)->mesh, 0);  // the quad's diagonal belongs to it
    // The outer edges belong to the polygon; a hair past them is off the model.
    EXPECT_EQ(pick(200, 30)->mesh, 1);
    EXPECT_EQ(pick(120, 0)->mesh, 1);
    EXPECT_FALSE(pick(200.001, 30));
    EXPECT_FALSE(pick(120, -0.001));
    EXPECT_FALSE(pick(-0.001, 50));
    // Behind the ray's origin counts for nothing; from behind the model the far side shows.
    EXPECT_FALSE(pickPolygon(model, {150, 50, -10}, back));
    EXPECT_EQ(pickPolygon(model, {20, 20, -10}, {0, 0, 1})->mesh, 0);
    // The shared edge goes to one of the two squares, never to neither.
    ASSERT_TRUE(pick(100, 70));

    const std::int32_t meshes[] = {0, 1, 2};
    WadObject object;
    object.number = 12;
    object.meshes = meshes;
    object.polygons = 3;
    EXPECT_EQ(polygonLabel(model, object, *pick(150, 50)), "texture 2: movable 12, mesh 1, quad");
    EXPECT_EQ(modelTitle(object), "movable 12: 3 meshes, 3 polygons");
}

TEST(ObjectModel, TheObjectUsingATextureMostIsChosenForIt) {
    const testing::Bytes tail = testing::objectsTail(testing::sampleObjects());
    const WadObjects objects = readWadObjects(tail, testing::kSampleRecords);
    EXPECT_EQ(objectUsingMost(objects, 3), 0);  // movable 0 names it twice, the others once
    EXPECT_EQ(objectUsingMost(objects, 1), 1);
    EXPECT_EQ(objectUsingMost(objects, 4), 0);  // a tie: the first
    EXPECT_EQ(objectUsingMost(objects, 0), -1);
    EXPECT_EQ(objectUsingMost(objects, 99), -1);
}

}  // namespace
}  // namespace vellumor
