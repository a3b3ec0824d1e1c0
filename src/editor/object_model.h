// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "document/wad_document.h"
#include "document/wad_objects.h"

namespace vellumor {

// A place in the model's space: the file's units with y pointing up (the file's y negated).
struct ModelPoint {
    double x = 0, y = 0, z = 0;
    bool operator==(const ModelPoint&) const = default;
};

// A place on the texture map, in map pixels (x from 0 to 256, y from 0 to the map's rows), on
// pixel edges: a rectangle's right and bottom edges are its last pixel's far edges.
struct MapPoint {
    double x = 0, y = 0;
    bool operator==(const MapPoint&) const = default;
};

// One polygon of a mesh as stored: its corners (vertex indices, the texture's anchor first and
// the others clockwise), its texture field and its attributes.
struct ModelPolygon {
    bool quad = false;
    std::array<std::uint16_t, 4> corners{};
    std::uint16_t texture = 0;
    std::uint8_t attributes = 0;

    int cornerCount() const { return quad ? 4 : 3; }
    // The record the texture field names.
    int record() const;
    // Mirrored left to right: a triangle's bit 15, or a quad's flipped encoding.
    bool flipped() const { return (texture & 0x8000u) != 0; }
    // A triangle's part of the rectangle: bits 12 to 14.
    int shape() const { return (texture >> 12) & 7; }
    bool semiTransparent() const { return (attributes & 1) != 0; }
};

// One mesh of an object, placed at its pivot in the rest pose.
struct ModelMesh {
    std::int32_t mesh = 0;  // index into WadObjects::meshes
    ModelPoint pivot;       // in the file's units and axes (y down), as the links add it up
    std::vector<ModelPoint> vertices;  // in the model's space, the pivot added
    std::vector<ModelPolygon> polygons;
};

// The geometry of one movable or static, read for it alone when it is wanted; or no model, with
// the reason.
struct ObjectModel {
    int object = -1;  // index into WadObjects::objects
    std::vector<ModelMesh> meshes;
    std::string reason;  // empty when the model adds up

    bool valid() const { return reason.empty() && object >= 0; }
    std::size_t polygonCount() const;
    // The smallest box holding every vertex a polygon uses; {} for a model without polygons.
    std::optional<std::pair<ModelPoint, ModelPoint>> bounds() const;
};

// Reads object `object` of `objects` from `tail`, the bytes the index was read from. The reason
// for no model does not name the object ("its links ... run past ...").
ObjectModel readObjectModel(std::span<const std::uint8_t> tail, const WadObjects& objects,
                            int object);

// A movable's mesh-tree links: for mesh i >= 1, the four words (op, dx, dy, dz) at
// links[4 * (i - 1)]. Op 0 hangs mesh i on mesh i - 1; op 1 on a mesh popped from a stack; op 2
// pushes mesh i - 1 and hangs on it; op 3 hangs on the top of the stack and leaves it there.
// Fills `pivots` (mesh 0 at the origin) or returns why the links do not add up.
std::string meshPivots(std::span<const std::int32_t> links, std::size_t meshes,
                       std::vector<ModelPoint>& pivots);

// The corners of `record`'s rectangle a polygon shows, in its corners' order (the fourth is
// unused for a triangle).
std::array<MapPoint, 4> textureCorners(const ModelPolygon& polygon, const TextureRecord& record);

// A polygon a ray meets first: its mesh (the object's order) and its place in the mesh.
struct ModelHit {
    int mesh = -1;
    int polygon = -1;
    double distance = 0;  // along the ray, in units of its direction
};

// The polygon a ray from `origin` along `direction` meets first, either side facing; a ray on a
// polygon's edge meets it. Exact: the model's own triangles, on the CPU.
std::optional<ModelHit> pickPolygon(const ObjectModel& model, const ModelPoint& origin,
                                    const ModelPoint& direction);

// "movable 12: 15 meshes, 814 polygons".
std::string modelTitle(const WadObject& object);
// "texture 1494: movable 12, mesh 3, quad".
std::string polygonLabel(const ObjectModel& model, const WadObject& object, const ModelHit& hit);

// The object with the most polygons naming `record` (the first of them on a tie); -1 when none.
int objectUsingMost(const WadObjects& objects, int record);

}  // namespace vellumor
