// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "support/files.h"

namespace vellumor::testing {

// The bytes after the map, as raw values, so tests can also build tails that lie.
struct PolygonFields {
    bool quad = false;
    std::uint16_t texture = 0;  // the texture field as stored
    std::uint16_t shape = 0;    // 0: 8 for a triangle, 9 for a quad
    // The vertex indices; 0, 1, 2 (, 3) when not set.
    std::optional<std::array<std::uint16_t, 4>> corners = {};
    std::uint8_t attributes = 0x05;
};

struct MeshFields {
    std::uint16_t vertices = 3;
    std::int16_t lights = 3;  // > 0: normals, otherwise -lights shades
    // (x, y, z) of each vertex; when empty, vertex i's words are 15 i, 15 i + 5, 15 i + 10.
    std::vector<std::array<std::int16_t, 3>> positions = {};
    std::vector<PolygonFields> polygons;
    bool padding = true;  // the 2 bytes after an odd number of quads
};

struct MovableFields {
    std::uint32_t number = 0;
    std::uint16_t meshCount = 0;
    std::uint16_t firstPointer = 0;
    std::uint32_t links = 0;  // its first word of mesh-tree links
};

struct StaticFields {
    std::uint32_t number = 0;
    std::uint16_t pointer = 0;
};

struct ObjectsFields {
    std::vector<MeshFields> meshes;
    // Indices into `meshes`, each written as its mesh's byte offset.
    std::vector<int> pointers;
    // Written as given, in place of the ones above, when set.
    std::optional<std::vector<std::uint32_t>> pointerOffsets;
    std::optional<std::uint32_t> pointerCount;
    std::optional<std::uint32_t> meshWords;
    std::uint32_t animations = 0, stateChanges = 0, dispatches = 0, commandWords = 0, linkWords = 0,
                  keyframeWords = 0;
    // The mesh-tree links' words as given, in place of `linkWords` words of filler, when not empty.
    std::vector<std::int32_t> links = {};
    std::vector<MovableFields> movables;
    std::vector<StaticFields> statics;
    std::optional<std::uint32_t> movableCount, staticCount;
    Bytes extra;  // after the statics
};

// A quad's texture field that names `record` flipped.
constexpr std::uint16_t flippedQuad(int record) {
    return std::uint16_t(0x10000 - record);
}

// Where each mesh starts in the mesh data, and last where the mesh data ends.
std::vector<std::uint32_t> meshOffsets(const std::vector<MeshFields>& meshes);
Bytes objectsTail(const ObjectsFields& fields);

// A WAD with `records` records of 16 x 16 texels side by side (8 on a 256-row page), a map of
// `rows` rows in coded colours, and `tail` after the map.
Bytes wadWithTail(int records, int rows, const Bytes& tail);

// Two movables and a static over three meshes, with triangles and quads, flipped and not, one
// mesh with an odd number of quads; the records it names lie in a table of kSampleRecords:
//   mesh 0: triangles 1 and 2, quad 3 (odd: padded); mesh 1: quad 3 flipped, quad 4, by shades;
//   mesh 2: triangle 5 (flip bit set), quad 1, quad 7 flipped.
//   pointers: meshes 0, 1, 2, 0.
//   movable 0: pointers 0-1 (meshes 0, 1); movable 7: pointers 2-3 (meshes 2, 0);
//   static 12: pointer 1 (mesh 1).
// Records 0 and 6 are named by no polygon.
constexpr int kSampleRecords = 8;
ObjectsFields sampleObjects();
Bytes sampleObjectsWad();

// A tail of `meshes` meshes of `polygons` polygons each, one movable per 8 meshes and one static
// per mesh left over; each mesh names records from a run of 24 below `records`.
ObjectsFields manyObjects(int meshes, int polygons, int records);

}  // namespace vellumor::testing
