// SPDX-License-Identifier: MIT
#include "editor/object_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/bytes_at.h"
#include "base/number_text.h"
#include "editor/texture_geometry.h"

namespace vellumor {

namespace {

// A polygon whose first 16-bit field equals this value is read as a triangle; any other value
// makes it a quad.
constexpr std::uint16_t kTriangle = 8;
// A triangle's bytes: the kind field at 0-1, three corners at 2-7, the texture field at 8-9 and
// the attributes at 10; byte 11 is not read.
constexpr std::size_t kTriangleBytes = 12;
// A quad's bytes: the kind field at 0-1, four corners at 2-9, the texture field at 10-11 and the
// attributes at 12; byte 13 is not read.
constexpr std::size_t kQuadBytes = 14;
// Bytes at the start of each mesh that are skipped before its vertex count.
constexpr std::size_t kSphereBytes = 10;
// A record's FlipX or FlipY holding this value means that axis is not mirrored; any other value
// mirrors it.
constexpr std::uint8_t kNotFlipped = 255;

// Reads the mesh at `offset` of the mesh data, placed at `pivot`; returns the reason when it does
// not add up. `number` is its place in the object, for the reason.
std::string readMesh(std::span<const std::uint8_t> data, std::size_t offset, std::size_t number,
                     const ModelPoint& pivot, ModelMesh& mesh) {
    const std::uint8_t* bytes = data.data();
    const std::size_t size = data.size();
    std::size_t at = offset;
    const std::string name = "mesh " + std::to_string(number);
    const std::string pastEnd = name + " runs past the end of the mesh data";
    // `at > size` is tested first so that `size - at` cannot wrap around; the two extra bytes are
    // the vertex count read next.
    if (at > size || size - at < kSphereBytes + 2) return pastEnd;
    at += kSphereBytes;
    const std::size_t vertexCount = u16At(bytes + at);
    at += 2;
    // The vertex count is at most 65535, so `vertexCount * 6` cannot overflow. The extra 2 bytes
    // are the light count that follows the vertices.
    if (size - at < vertexCount * 6 + 2) return pastEnd;
    mesh.vertices.resize(vertexCount);
    for (ModelPoint& vertex : mesh.vertices) {
        const auto x = std::int16_t(u16At(bytes + at));
        const auto y = std::int16_t(u16At(bytes + at + 2));
        const auto z = std::int16_t(u16At(bytes + at + 4));
        vertex = {pivot.x + x, 0.0 - (pivot.y + y), pivot.z + z};  // +0, not -0, on the axis
        at += 6;
    }
    const auto lights = std::int16_t(u16At(bytes + at));
    at += 2;
    // A positive count takes 6 bytes per entry, a negative count 2 bytes per entry. For example, 3
    // gives 18 bytes and -3 gives 6. The extra 2 bytes checked next are the polygon count.
    const std::size_t lightBytes = lights > 0 ? std::size_t(lights) * 6 : std::size_t(-lights) * 2;
    if (size - at < lightBytes + 2) return pastEnd;
    at += lightBytes;
    const std::size_t count = u16At(bytes + at);
    at += 2;
    mesh.polygons.resize(count);
    for (std::size_t p = 0; p < count; ++p) {
        // Only the kind field is checked here, because the polygon's full length depends on it;
        // the full length is checked just after.
        if (size - at < 2) return pastEnd;
        ModelPolygon& polygon = mesh.polygons[p];
        polygon.quad = u16At(bytes + at) != kTriangle;
        const std::size_t length = polygon.quad ? kQuadBytes : kTriangleBytes;
        if (size - at < length) return pastEnd;
        for (int corner = 0; corner < polygon.cornerCount(); ++corner) {
            const std::uint16_t vertex = u16At(bytes + at + 2 + 2 * std::size_t(corner));
            // Corners are checked against the vertex count here, so bounds() and pickPolygon can
            // index `vertices` without checking again.
            if (vertex >= vertexCount) {
                return "polygon " + std::to_string(p) + " of " + name + " uses vertex " +
                       std::to_string(vertex) + ", past the mesh's " +
                       countOf(std::int64_t(vertexCount), "vertex", "vertices");
            }
            polygon.corners[std::size_t(corner)] = vertex;
        }
        // The texture field and the attribute byte are counted back from the polygon's end, so one
        // expression serves both layouts. For example, a triangle reads them at bytes 8 and 10, a
        // quad at 10 and 12.
        polygon.texture = u16At(bytes + at + length - 4);
        polygon.attributes = bytes[at + length - 2];
        at += length;
    }
    // An empty reason means success. On failure `mesh` may be half filled; readObjectModel then
    // drops every mesh.
    return {};
}

ModelPoint minus(const ModelPoint& a, const ModelPoint& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

ModelPoint cross(const ModelPoint& a, const ModelPoint& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double dot(const ModelPoint& a, const ModelPoint& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Where a ray meets triangle (a, b, c), edges included: the distance along it, or nothing.
std::optional<double> meetTriangle(const ModelPoint& origin, const ModelPoint& direction,
                                   const ModelPoint& a, const ModelPoint& b, const ModelPoint& c) {
    const ModelPoint ab = minus(b, a), ac = minus(c, a);
    const ModelPoint p = cross(direction, ac);
    const double determinant = dot(ab, p);
    // The product of the lengths makes the parallel test relative to the sizes involved, so large
    // and small coordinates are judged alike.
    const double scale = std::sqrt(dot(ab, ab) * dot(ac, ac) * dot(direction, direction));
    // Parallel to the plane (or a degenerate triangle): no single place to meet.
    if (std::abs(determinant) <= 1e-12 * scale) return std::nullopt;
    // A hair of slack, relative to the barycentric coordinates, so that a ray on an edge (or a
    // quad's diagonal) rounds onto the polygon rather than between two.
    constexpr double kSlack = 1e-9;
    const ModelPoint ao = minus(origin, a);
    const double u = dot(ao, p) / determinant;
    if (u < -kSlack || u > 1 + kSlack) return std::nullopt;
    const ModelPoint q = cross(ao, ab);
    const double v = dot(direction, q) / determinant;
    if (v < -kSlack || u + v > 1 + kSlack) return std::nullopt;
    const double t = dot(ac, q) / determinant;
    // A meeting point behind the origin does not count.
    if (t < 0) return std::nullopt;
    return t;
}

}  // namespace

// For a triangle, bits 12 to 15 hold the shape and the flip, so only the low 12 bits name the
// record. For a flipped quad the record is stored negated in 16 bits; for example, 0xFFFE gives
// 0x10000 - 0xFFFE = 2.
int ModelPolygon::record() const {
    if (!quad) return texture & 0x0FFF;
    return flipped() ? 0x10000 - texture : texture;
}

std::size_t ObjectModel::polygonCount() const {
    std::size_t count = 0;
    for (const ModelMesh& mesh : meshes) count += mesh.polygons.size();
    return count;
}

// Only vertices that some polygon uses widen the box. The first such vertex seeds both corners.
std::optional<std::pair<ModelPoint, ModelPoint>> ObjectModel::bounds() const {
    std::optional<std::pair<ModelPoint, ModelPoint>> box;
    for (const ModelMesh& mesh : meshes) {
        for (const ModelPolygon& polygon : mesh.polygons) {
            for (int corner = 0; corner < polygon.cornerCount(); ++corner) {
                const ModelPoint& v = mesh.vertices[polygon.corners[std::size_t(corner)]];
                if (!box) box.emplace(v, v);
                box->first = {std::min(box->first.x, v.x), std::min(box->first.y, v.y),
                              std::min(box->first.z, v.z)};
                box->second = {std::max(box->second.x, v.x), std::max(box->second.y, v.y),
                               std::max(box->second.z, v.z)};
            }
        }
    }
    return box;
}

// Four words are read for each mesh after the first, so `links` must hold at least 4 * (meshes -
// 1) words. Only the low two bits of the op are used. For example, ops 2, 0, 1 for meshes 1 to 3
// hang mesh 1 on mesh 0 and push mesh 0, hang mesh 2 on mesh 1, then pop mesh 0 and hang mesh 3 on
// it.
std::string meshPivots(std::span<const std::int32_t> links, std::size_t meshes,
                       std::vector<ModelPoint>& pivots) {
    pivots.assign(meshes, ModelPoint{});
    std::vector<std::size_t> stack;
    for (std::size_t i = 1; i < meshes; ++i) {
        const std::int32_t* link = links.data() + 4 * (i - 1);
        // Bit 0 pops the parent, bit 1 pushes mesh i - 1 first: op 3 reads the top and keeps it.
        const int op = link[0] & 3;
        std::size_t parent = i - 1;
        if (op == 2) stack.push_back(i - 1);
        if (op == 1 || op == 3) {
            if (stack.empty()) {
                return "the mesh tree's stack is empty at mesh " + std::to_string(i) +
                       " (link op " + std::to_string(link[0]) + ")";
            }
            parent = stack.back();
            if (op == 1) stack.pop_back();
        }
        // The parent is always an earlier mesh, so its pivot is already final. Offsets add up in
        // the file's axes, with y still pointing down.
        pivots[i] = {pivots[parent].x + link[1], pivots[parent].y + link[2],
                     pivots[parent].z + link[3]};
    }
    return {};
}

// Each failure returns with `reason` set and no meshes, so valid() is false.
ObjectModel readObjectModel(std::span<const std::uint8_t> tail, const WadObjects& objects,
                            int object) {
    ObjectModel model;
    model.object = object;
    if (!objects.readable()) {
        model.reason = "the objects after the map cannot be read: " + objects.reason();
        return model;
    }
    if (object < 0 || std::size_t(object) >= objects.objects().size()) {
        model.reason = "there is no such object";
        return model;
    }
    const WadObject& entry = objects.objects()[std::size_t(object)];
    const std::size_t meshCount = entry.meshes.size();
    if (meshCount == 0) {
        model.reason = "it has no meshes";
        return model;
    }
    // This check keeps the later subspan inside `tail`.
    if (objects.meshDataStart() + objects.meshDataBytes() > tail.size()) {
        model.reason = "the mesh data runs past the end of the file";
        return model;
    }
    std::vector<ModelPoint> pivots(1);
    // A static, or a movable with one mesh, keeps the single pivot at the origin. Meshes past the
    // end of `pivots` also get the origin below.
    if (entry.kind == ObjectKind::Movable && meshCount > 1) {
        // The sums are done in 64 bits so that a large link start cannot overflow. The test checks
        // both that the object's words lie within the link count and that the whole link block
        // lies within `tail`.
        const std::uint64_t words = std::uint64_t(meshCount - 1) * 4;
        if (std::uint64_t(entry.links) + words > objects.linkWords() ||
            objects.linksStart() + std::uint64_t(objects.linkWords()) * 4 > tail.size()) {
            model.reason = "its links (words " + std::to_string(entry.links) + " to " +
                           std::to_string(entry.links + words - 1) + ") run past the " +
                           countOf(std::int64_t(objects.linkWords()), "word", "words") +
                           " of mesh-tree links";
            return model;
        }
        std::vector<std::int32_t> links(words);
        const std::uint8_t* at = tail.data() + objects.linksStart() + std::size_t(entry.links) * 4;
        for (std::size_t i = 0; i < words; ++i) links[i] = i32At(at + 4 * i);
        model.reason = meshPivots(links, meshCount, pivots);
        if (!model.reason.empty()) return model;
    }
    const std::span<const std::uint8_t> data =
        tail.subspan(objects.meshDataStart(), objects.meshDataBytes());
    model.meshes.resize(meshCount);
    for (std::size_t i = 0; i < meshCount; ++i) {
        ModelMesh& mesh = model.meshes[i];
        mesh.mesh = entry.meshes[i];
        mesh.pivot = i < pivots.size() ? pivots[i] : ModelPoint{};
        const ObjectMesh& stored = objects.meshes()[std::size_t(mesh.mesh)];
        std::string reason = readMesh(data, stored.offset, i, mesh.pivot, mesh);
        if (!reason.empty()) {
            // A bad mesh drops the meshes already read, so a model never holds only part of an
            // object.
            model.meshes.clear();
            model.reason = std::move(reason);
            return model;
        }
    }
    return model;
}

std::array<MapPoint, 4> textureCorners(const ModelPolygon& polygon, const TextureRecord& record) {
    const TextureRect rect = ComputeTextureRect(record);
    const double left = rect.TexLeft, top = rect.TexTop;
    const double right = left + rect.TexWidth, bottom = top + rect.TexHeight;
    // The rectangle's corners a, b, c, d: left top, right top, right bottom, left bottom.
    const MapPoint corner[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    enum { a, b, c, d };
    std::array<int, 4> taken = {a, b, c, d};
    if (!polygon.quad) {
        // A triangle takes three corners of the rectangle, and its fourth entry repeats its third.
        // Shapes 0, 2 and 4 each pick a set; every other value falls to the last set.
        switch (polygon.shape()) {
            case 0:
                taken = {a, b, d, d};
                break;
            case 2:
                taken = {b, c, a, a};
                break;
            case 4:
                taken = {c, d, b, b};
                break;
            default:
                taken = {d, a, c, c};
                break;
        }
    }
    // Each mirror left to right swaps a with b and d with c; two of them cancel.
    const bool acrossX = polygon.flipped() != (record.FlipX != kNotFlipped);
    const bool acrossY = record.FlipY != kNotFlipped;
    constexpr int leftRight[4] = {b, a, d, c};
    constexpr int topBottom[4] = {d, c, b, a};
    std::array<MapPoint, 4> out;
    for (std::size_t i = 0; i < 4; ++i) {
        int label = taken[i];
        if (acrossX) label = leftRight[label];
        // The left-right swap is applied before the top-bottom swap. For example, with both, a
        // becomes b and then c, the opposite corner.
        if (acrossY) label = topBottom[label];
        out[i] = corner[label];
    }
    return out;
}

// A quad is tested as the two triangles (0, 1, 2) and (0, 2, 3) that share the diagonal 0-2, and
// the nearer hit counts. Across polygons a strict `<` keeps the earliest polygon on a tie.
std::optional<ModelHit> pickPolygon(const ObjectModel& model, const ModelPoint& origin,
                                    const ModelPoint& direction) {
    std::optional<ModelHit> best;
    for (std::size_t m = 0; m < model.meshes.size(); ++m) {
        const ModelMesh& mesh = model.meshes[m];
        for (std::size_t p = 0; p < mesh.polygons.size(); ++p) {
            const ModelPolygon& polygon = mesh.polygons[p];
            const auto& v = mesh.vertices;
            const auto& k = polygon.corners;
            std::optional<double> t = meetTriangle(origin, direction, v[k[0]], v[k[1]], v[k[2]]);
            if (polygon.quad) {
                const std::optional<double> second =
                    meetTriangle(origin, direction, v[k[0]], v[k[2]], v[k[3]]);
                if (second && (!t || *second < *t)) t = second;
            }
            if (t && (!best || *t < best->distance)) best = ModelHit{int(m), int(p), *t};
        }
    }
    return best;
}

std::string modelTitle(const WadObject& object) {
    return objectLabel(object) + ": " +
           countOf(std::int64_t(object.meshes.size()), "mesh", "meshes") + ", " +
           countOf(std::int64_t(object.polygons), "polygon", "polygons");
}

std::string polygonLabel(const ObjectModel& model, const WadObject& object, const ModelHit& hit) {
    const ModelPolygon& polygon =
        model.meshes[std::size_t(hit.mesh)].polygons[std::size_t(hit.polygon)];
    return "texture " + std::to_string(polygon.record()) + ": " + objectLabel(object) + ", mesh " +
           std::to_string(hit.mesh) + ", " + (polygon.quad ? "quad" : "triangle");
}

// Because `most` starts at 0 and the comparison is strict, a user with no polygons is never
// chosen, and on a tie the first user stays.
int objectUsingMost(const WadObjects& objects, int record) {
    int best = -1;
    std::int64_t most = 0;
    for (const ObjectUse& use : objects.usersOf(record)) {
        if (use.polygons > most) {
            best = use.object;
            most = use.polygons;
        }
    }
    return best;
}

}  // namespace vellumor
