// SPDX-License-Identifier: MIT
// Who uses a texture record, as the map's tooltip and the editor say it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "editor/object_use.h"
#include "support/objects_builder.h"

namespace vellumor {
namespace {

// `count` statics, numbered from 10, each drawing one mesh whose triangle names record 1.
WadObjects staticsNamingRecordOne(int count) {
    testing::ObjectsFields fields;
    fields.meshes = {{.polygons = {{false, 1}}}};
    fields.pointers = {0};
    for (int i = 0; i < count; ++i) fields.statics.push_back({std::uint32_t(10 + i), 0});
    return readWadObjects(testing::objectsTail(fields), 2);
}

TEST(ObjectUse, TheTooltipNamesSixObjectsAndCountsTheRest) {
    const struct {
        int users;
        const char* rest;  // after the named objects
    } cases[] = {
        {1, ""}, {5, ""}, {6, ""}, {7, "; 1 more object"}, {8, "; 2 more objects"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.users);
        const WadObjects objects = staticsNamingRecordOne(c.users);
        ASSERT_TRUE(objects.readable()) << objects.reason();
        std::string named = "used by ";
        for (int i = 0; i < std::min(c.users, 6); ++i) {
            named += (i > 0 ? "; static " : "static ") + std::to_string(10 + i) + ": once";
        }
        EXPECT_EQ(recordUsersText(objects, 1), named + c.rest);
        EXPECT_EQ(recordUseSummary(objects, 1),
                  c.users == 1 ? "used once in 1 object"
                               : "used " + std::to_string(c.users) + " times in " +
                                     std::to_string(c.users) + " objects");
    }
}

// A use is a polygon drawn: a mesh two objects share counts in each, and one an object draws
// twice counts twice; a mesh no object draws is counted in the mesh data alone.
TEST(ObjectUse, UsesCountEachDrawingOfAMesh) {
    testing::ObjectsFields fields;
    fields.meshes = {{.polygons = {{false, 1}, {true, 1}, {false, 2}}},  // drawn by both
                     {.polygons = {{false, 4}}},                         // drawn by no object
                     {.polygons = {{true, 3}, {true, 3}}}};              // drawn twice by one
    fields.pointers = {0, 2, 2, 1};
    fields.movables = {{4, 3, 0}};  // pointers 0-2: meshes 0, 2, 2
    fields.statics = {{12, 0}};     // mesh 0
    const WadObjects objects = readWadObjects(testing::objectsTail(fields), 5);
    ASSERT_TRUE(objects.readable()) << objects.reason();
    EXPECT_EQ(recordUsersText(objects, 1), "used by movable 4: 2 times; static 12: 2 times");
    EXPECT_EQ(recordUseSummary(objects, 1), "used 4 times in 2 objects");
    EXPECT_EQ(recordUseSummary(objects, 2), "used 2 times in 2 objects");
    EXPECT_EQ(recordUsersText(objects, 3), "used by movable 4: 4 times");
    EXPECT_EQ(recordUseSummary(objects, 3), "used 4 times in 1 object");
    EXPECT_EQ(recordUseSummary(objects, 4), "used by 1 polygon in no object");
    EXPECT_EQ(recordUsersText(objects, 4), "used by 1 polygon in no object");
    EXPECT_EQ(recordUsersText(objects, 0), "used by no polygon");
}

}  // namespace
}  // namespace vellumor
