// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "document/wad_file.h"
#include "document/wad_objects.h"
#include "support/objects_builder.h"

namespace vellumor {
namespace {

using testing::Bytes;
using testing::flippedQuad;
using testing::ObjectsFields;

// Builds the expected (record, polygon count) list in the order given; it must match the objects'
// own order, which is ascending by record in these tests.
std::vector<RecordUse> uses(std::initializer_list<std::pair<int, int>> list) {
    std::vector<RecordUse> out;
    for (auto [record, polygons] : list) out.push_back({record, std::uint32_t(polygons)});
    return out;
}

// Copies a span into a vector so gtest can compare and print it.
template <typename T>
std::vector<T> listOf(std::span<const T> items) {
    return {items.begin(), items.end()};
}

// Copies the users of one record out of the objects into a comparable vector.
std::vector<ObjectUse> users(const WadObjects& objects, int record) {
    const auto span = objects.usersOf(record);
    return {span.begin(), span.end()};
}

// The sample has 8 records and meshes of 3, 2 and 3 polygons. Object 0 uses meshes 0 and 1 (5
// polygons), object 1 uses meshes 2 and 0 (6), and the static uses mesh 1. Meshes 0 and 1
// therefore count once for each object that uses them, but only once in the total of 8.
TEST(WadObjects, SampleGivesEachObjectItsMeshesPolygonsAndRecords) {
    const WadObjects objects =
        readWadObjects(testing::objectsTail(testing::sampleObjects()), testing::kSampleRecords);
    ASSERT_TRUE(objects.readable()) << objects.reason();
    ASSERT_EQ(objects.meshes().size(), 3u);
    EXPECT_EQ(objects.polygons(), 8);
    EXPECT_EQ(objects.movables(), 2);
    EXPECT_EQ(objects.statics(), 1);

    const auto& list = objects.objects();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(objectLabel(list[0]), "movable 0");
    EXPECT_EQ(listOf(list[0].meshes), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(list[0].polygons, 5);
    // Mesh 0 names records 1, 2 and 3 once each, and mesh 1 names 3 and 4, so two polygons of this
    // object name record 3.
    EXPECT_EQ(listOf(list[0].records), uses({{1, 1}, {2, 1}, {3, 2}, {4, 1}}));
    EXPECT_EQ(objectLabel(list[1]), "movable 7");
    EXPECT_EQ(listOf(list[1].meshes), (std::vector<std::int32_t>{2, 0}));
    EXPECT_EQ(list[1].polygons, 6);
    // The triangle's flip and shape bits, and the flipped quad's complement, name 5 and 7.
    EXPECT_EQ(listOf(list[1].records), uses({{1, 2}, {2, 1}, {3, 1}, {5, 1}, {7, 1}}));
    EXPECT_EQ(objectLabel(list[2]), "static 12");
    EXPECT_EQ(listOf(list[2].meshes), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(listOf(list[2].records), uses({{3, 1}, {4, 1}}));

    // Each user is (object, polygons): record 3 is used twice by object 0 and once each by objects
    // 1 and 2.
    EXPECT_EQ(users(objects, 3), (std::vector<ObjectUse>{{0, 2}, {1, 1}, {2, 1}}));
    EXPECT_EQ(users(objects, 7), (std::vector<ObjectUse>{{1, 1}}));
    EXPECT_TRUE(users(objects, 0).empty());
    // A record index equal to the table size is out of range and has no users.
    EXPECT_TRUE(users(objects, testing::kSampleRecords).empty());
    // Unlike usersOf, polygonsNaming counts each mesh once. Record 3 is named by one polygon in
    // mesh 0 and one in mesh 1, giving 2, while its object uses add up to 4. Records 0 and 6 are
    // named by none, and they are the two unused records.
    const std::int64_t naming[] = {0, 2, 1, 2, 1, 1, 0, 1};
    for (int record = 0; record < testing::kSampleRecords; ++record) {
        EXPECT_EQ(objects.polygonsNaming(record), naming[record]) << record;
        EXPECT_EQ(objects.unused(record), naming[record] == 0) << record;
    }
    EXPECT_EQ(objects.unusedCount(), 2);
}

// A read that stops inside a mesh leaves nothing behind for the next one, and a copy's objects
// live in the copy: both outlast the objects they came from.
TEST(WadObjects, ACopyAndAReadAfterADamagedOneGiveTheSameObjects) {
    ObjectsFields damaged = testing::sampleObjects();
    // The third polygon of mesh 2 names record 8, one past the table, so this read fails after
    // taking two polygons of that mesh.
    damaged.meshes[2].polygons[2].texture = flippedQuad(8);  // after two of its polygons
    EXPECT_FALSE(readWadObjects(testing::objectsTail(damaged), testing::kSampleRecords).readable());

    auto original = std::make_unique<WadObjects>(
        readWadObjects(testing::objectsTail(testing::sampleObjects()), testing::kSampleRecords));
    const WadObjects copy(*original);
    WadObjects assigned;
    assigned = *original;
    // The original is destroyed before the checks, so any span still pointing into it would break
    // them.
    original.reset();
    for (const WadObjects* objects : std::initializer_list<const WadObjects*>{&copy, &assigned}) {
        ASSERT_TRUE(objects->readable()) << objects->reason();
        const WadObject& movable = objects->objects()[1];
        EXPECT_EQ(listOf(movable.meshes), (std::vector<std::int32_t>{2, 0}));
        EXPECT_EQ(listOf(movable.records), uses({{1, 2}, {2, 1}, {3, 1}, {5, 1}, {7, 1}}));
        EXPECT_EQ(listOf(objects->objects()[2].records), uses({{3, 1}, {4, 1}}));
        EXPECT_EQ(users(*objects, 3), (std::vector<ObjectUse>{{0, 2}, {1, 1}, {2, 1}}));
    }
}

TEST(WadObjects, QuadFieldsNameTheirRecordsAcrossTheWholeRange) {
    // A quad's field is its record up to 0x7FFF; with bit 15 set it counts down from 0x10000.
    ObjectsFields fields;
    // A quad field of 0xFFFF counts down to 0x10000 - 0xFFFF = 1, so the expected list starts with
    // record 1. flippedQuad(0x8000) names record 0x8000, which is allowed because the table holds
    // 0x8001 records.
    fields.meshes = {{.polygons = {{true, 0x7FFF}, {true, flippedQuad(0x8000)}, {true, 0xFFFF}}}};
    fields.pointers = {0};
    fields.statics = {{1, 0}};
    const WadObjects objects = readWadObjects(testing::objectsTail(fields), 0x8001);
    ASSERT_TRUE(objects.readable()) << objects.reason();
    EXPECT_EQ(listOf(objects.objects()[0].records), uses({{1, 1}, {0x7FFF, 1}, {0x8000, 1}}));
    // A triangle keeps the low 12 bits only.
    fields.meshes = {{.polygons = {{false, 0xFFFF}}}};
    // The low 12 bits of 0xFFFF are 0xFFF, which is 4095, the last record of a 0x1000-record
    // table.
    const WadObjects triangle = readWadObjects(testing::objectsTail(fields), 0x1000);
    ASSERT_TRUE(triangle.readable()) << triangle.reason();
    EXPECT_EQ(listOf(triangle.objects()[0].records), uses({{0xFFF, 1}}));
}

TEST(WadObjects, MeshesOutsideEveryObjectStillKeepTheirRecordsInUse) {
    ObjectsFields fields = testing::sampleObjects();
    // No pointer is added for this fourth mesh, so no object reaches it; its one triangle names
    // record 6.
    fields.meshes.push_back({.polygons = {{false, 6}}});
    const WadObjects objects = readWadObjects(testing::objectsTail(fields), 8);
    ASSERT_TRUE(objects.readable()) << objects.reason();
    EXPECT_TRUE(users(objects, 6).empty());
    // The mesh still counts towards polygonsNaming and takes record 6 out of the unused set,
    // leaving only record 0.
    EXPECT_EQ(objects.polygonsNaming(6), 1);
    EXPECT_FALSE(objects.unused(6));
    EXPECT_EQ(objects.unusedCount(), 1);
}

TEST(WadObjects, NoObjectsAtAllIsReadable) {
    // Fields with nothing in them still read; with no polygons, all 3 records are unused.
    const WadObjects objects = readWadObjects(testing::objectsTail({}), 3);
    ASSERT_TRUE(objects.readable()) << objects.reason();
    EXPECT_TRUE(objects.objects().empty());
    EXPECT_EQ(objects.unusedCount(), 3);
}

// Each way the bytes after the map can fail to add up, with the one reason it gives.
TEST(WadObjects, DamagedTailsAreUnreadableWithTheirReason) {
    const std::vector<std::uint32_t> offsets =
        testing::meshOffsets(testing::sampleObjects().meshes);
    // meshOffsets gives each mesh's start and then the end of the mesh data, so offsets[2] is the
    // start of the last mesh.
    const std::string meshEnd = std::to_string(offsets.back());
    const std::string lastMesh = std::to_string(offsets[2]);
    // The sample's bytes from the state changes on: 16 + 12 + 10 + 20 + 14 + 40 + 36.
    constexpr std::size_t kAfterAnimations = 148;
    // The 4-byte count of statics plus the 32 bytes of the sample's one static.
    constexpr std::size_t kStatics = 4 + 32;
    struct Case {
        const char* name;
        std::function<void(ObjectsFields&)> damage;
        std::size_t cut;  // bytes taken off the end
        std::string reason;
    };
    // Each case damages the sample's fields and then cuts bytes off the end. A cut of size_t(-1)
    // is larger than any tail, so the tail becomes empty. A triangle field of 0x7008 keeps only
    // its low 12 bits, which name record 8.
    const Case cases[] = {
        {"nothing after the map", [](ObjectsFields&) {}, std::size_t(-1),
         "the file ends before the count of mesh pointers"},
        {"pointer count past the end", [](ObjectsFields& f) { f.pointerCount = 0x40000000; }, 0,
         "the 1073741824 mesh pointers run past the end of the file"},
        {"mesh data past the end", [](ObjectsFields& f) { f.meshWords = 0x7FFFFFFF; }, 0,
         "the 2147483647 words of mesh data run past the end of the file"},
        {"pointer inside a mesh",
         [](ObjectsFields& f) {
             // A second pointer at byte 2 falls inside mesh 0, which starts at byte 0.
             f.pointerOffsets = std::vector<std::uint32_t>{0, 2};
         },
         0, "mesh pointer 1 (byte 2 of the mesh data) hits no mesh start"},
        {"pointer at the end of the mesh data",
         [&](ObjectsFields& f) {
             // The end offset of the mesh data is not the start of any mesh.
             f.pointerOffsets = std::vector{offsets[2], offsets.back()};
         },
         0, "mesh pointer 1 (byte " + meshEnd + " of the mesh data) hits no mesh start"},
        {"flipped quad's record at the table's size",
         [](ObjectsFields& f) { f.meshes[2].polygons[2].texture = flippedQuad(8); }, 0,
         "polygon 2 of mesh 2 names record 8, past the table's 8 records"},
        {"quad's record at the table's size",
         [](ObjectsFields& f) { f.meshes[1].polygons[1].texture = 8; }, 0,
         "polygon 1 of mesh 1 names record 8, past the table's 8 records"},
        {"triangle's record at the table's size",
         [](ObjectsFields& f) { f.meshes[0].polygons[1].texture = 0x7008; }, 0,
         "polygon 1 of mesh 0 names record 8, past the table's 8 records"},
        {"unknown shape", [](ObjectsFields& f) { f.meshes[1].polygons[1].shape = 10; }, 0,
         "polygon 1 of mesh 1 has shape 10, neither a triangle (8) nor a quad (9)"},
        // A mesh's records are checked after its polygons: the first problem in it is still
        // the one named.
        {"a record past the table, then an unknown shape",
         [](ObjectsFields& f) {
             f.meshes[1].polygons[0].texture = 8;
             f.meshes[1].polygons[1].shape = 10;
         },
         0, "polygon 0 of mesh 1 names record 8, past the table's 8 records"},
        {"an unknown shape, then a record past the table",
         [](ObjectsFields& f) {
             f.meshes[1].polygons[0].shape = 10;
             f.meshes[1].polygons[1].texture = 8;
         },
         0, "polygon 0 of mesh 1 has shape 10, neither a triangle (8) nor a quad (9)"},
        {"flipped quad naming the farthest record a field can",
         [](ObjectsFields& f) { f.meshes[1].polygons[1].texture = flippedQuad(0x8000); }, 0,
         "polygon 1 of mesh 1 names record 32768, past the table's 8 records"},
        {"odd quads without their padding",
         [](ObjectsFields& f) {
             // Only mesh 0 is kept, without padding, and the mesh data is sized to exactly its
             // bytes. The reader, which expects padding after odd quads, therefore runs past the
             // end.
             f.meshes = {f.meshes[0]};
             f.meshes[0].padding = false;
             // meshWords counts 2-byte words, so the byte offset is halved.
             f.meshWords = testing::meshOffsets(f.meshes).back() / 2;
             f.pointers = {0};
             f.movables.clear();
             f.statics.clear();
         },
         0, "mesh 0 (byte 0 of the mesh data) runs past the end of the mesh data"},
        {"mesh data a word short", [&](ObjectsFields& f) { f.meshWords = offsets.back() / 2 - 1; },
         0, "mesh 2 (byte " + lastMesh + " of the mesh data) runs past the end of the mesh data"},
        {"movable past the pointers", [](ObjectsFields& f) { f.movables[1].meshCount = 3; }, 0,
         "movable 1 (object 7) uses mesh pointers 2 to 4, past the table's 4 pointers"},
        {"static past the pointers", [](ObjectsFields& f) { f.statics[0].pointer = 4; }, 0,
         "static 0 (object 12) uses mesh pointer 4, past the table's 4 pointers"},
        {"statics past the end", [](ObjectsFields& f) { f.staticCount = 2; }, 0,
         "the 2 statics run past the end of the file"},
        {"cut in the animations", [](ObjectsFields&) {}, kAfterAnimations + 1,
         "the 1 animation runs past the end of the file"},
        {"cut in the movables", [](ObjectsFields&) {}, kStatics + 1,
         "the 2 movables run past the end of the file"},
        {"cut before the statics' count", [](ObjectsFields&) {}, kStatics,
         "the file ends before the count of statics"},
        {"a byte left over", [](ObjectsFields& f) { f.extra = {0}; }, 0,
         "1 byte is left over after the statics"},
        {"bytes left over",
         [](ObjectsFields& f) {
             f.extra = {1, 2, 3};
         },
         0, "3 bytes are left over after the statics"},
    };
    for (const Case& c : cases) {
        ObjectsFields fields = testing::sampleObjects();
        // Every case starts with mesh data exactly as long as the meshes, so its own damage is the
        // only fault.
        fields.meshWords = offsets.back() / 2;
        c.damage(fields);
        Bytes tail = testing::objectsTail(fields);
        // A cut larger than the tail empties it instead of wrapping around.
        tail.resize(c.cut > tail.size() ? 0 : tail.size() - c.cut);
        const WadObjects objects = readWadObjects(tail, testing::kSampleRecords);
        EXPECT_FALSE(objects.readable()) << c.name;
        EXPECT_EQ(objects.reason(), c.reason) << c.name;
        EXPECT_TRUE(objects.objects().empty()) << c.name;
        // A failed read lists no objects and marks no record as unused, not even record 0, which
        // the sample leaves unused.
        EXPECT_FALSE(objects.unused(0)) << c.name;
    }
}

// The objects are read beside the document: the bytes a save writes are the loaded ones.
TEST(WadObjects, ReadingTheObjectsLeavesTheTailAsItWas) {
    const Bytes wad = testing::sampleObjectsWad();
    MemorySource source(wad);
    WadDocument document;
    ASSERT_TRUE(readWad(source, document, WadReadScope::Whole).empty());
    const std::vector<std::uint8_t> tail = document.WadTail;
    // The document's texture count is the table size that the objects check records against.
    const WadObjects objects = readWadObjects(document.WadTail, document.NumTextures);
    EXPECT_TRUE(objects.readable()) << objects.reason();
    // Reading the objects must not change the tail, because a save writes the tail as it is.
    EXPECT_EQ(document.WadTail, tail);
}

}  // namespace
}  // namespace vellumor
