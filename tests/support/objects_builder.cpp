// SPDX-License-Identifier: MIT
#include "support/objects_builder.h"

namespace vellumor::testing {

namespace {

// Writes the value low byte first, so 0x1234 becomes 0x34 then 0x12.
void put16(Bytes& out, std::uint16_t value) {
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}

// Writes the four bytes least significant first, as put16 does for two.
void put32(Bytes& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

// Appends one mesh record: five fixed words, the vertex count, the vertex words, the light count
// and its words, the polygon count, each polygon, then an optional padding word. The counts are
// written from the fields as given, not from the data that follows, so a test can make them
// disagree.
void putMesh(Bytes& out, const MeshFields& mesh) {
    // Written unchanged before every mesh.
    const std::uint16_t sphere[5] = {1, 2, 3, 40, 0};
    for (std::uint16_t value : sphere) put16(out, value);
    put16(out, mesh.vertices);
    if (mesh.positions.empty()) {
        for (int i = 0; i < mesh.vertices * 3; ++i) put16(out, std::uint16_t(i * 5));
    } else {
        for (const auto& position : mesh.positions) {
            for (std::int16_t value : position) put16(out, std::uint16_t(value));
        }
    }
    put16(out, std::uint16_t(mesh.lights));
    // A positive count takes three words per light, and any other count takes -lights words. For
    // example, 4 gives 12 words, -5 gives 5 and 0 gives none.
    const int lightWords = mesh.lights > 0 ? mesh.lights * 3 : -mesh.lights;
    for (int i = 0; i < lightWords; ++i) put16(out, std::uint16_t(0x1000 + i));
    put16(out, std::uint16_t(mesh.polygons.size()));
    int quads = 0;
    for (const PolygonFields& polygon : mesh.polygons) {
        // A non-zero `shape` overrides the default of 9 for a quad and 8 for a triangle.
        put16(out, polygon.shape ? polygon.shape : polygon.quad ? 9 : 8);
        for (int i = 0; i < (polygon.quad ? 4 : 3); ++i) {
            // Only the first three corners of the array are written for a triangle.
            put16(out, polygon.corners ? (*polygon.corners)[std::size_t(i)] : std::uint16_t(i));
        }
        put16(out, polygon.texture);
        out.push_back(polygon.attributes);
        // Each polygon ends in its attribute byte and one constant byte, so a triangle takes 12
        // bytes (6 words) and a quad 14 (7 words).
        out.push_back(0xA5);
        quads += polygon.quad;
    }
    // With an odd number of quads the polygons take an odd number of words, and this word evens
    // them out. Clearing `padding` leaves it out.
    if (quads % 2 == 1 && mesh.padding) put16(out, 0);
}

}  // namespace

// Builds the mesh data only to measure it. n meshes give n + 1 byte offsets from the start of the
// mesh data, the last being its total size.
std::vector<std::uint32_t> meshOffsets(const std::vector<MeshFields>& meshes) {
    std::vector<std::uint32_t> offsets;
    Bytes data;
    for (const MeshFields& mesh : meshes) {
        offsets.push_back(std::uint32_t(data.size()));
        putMesh(data, mesh);
    }
    offsets.push_back(std::uint32_t(data.size()));
    return offsets;
}

// Lays the tail out in this order: pointer count, pointers, mesh word count, mesh bytes, six
// counted filler sections, movables, statics, then `extra`.
Bytes objectsTail(const ObjectsFields& fields) {
    Bytes data;
    for (const MeshFields& mesh : fields.meshes) putMesh(data, mesh);
    std::vector<std::uint32_t> pointers;
    // Given offsets are written verbatim. Otherwise each mesh index is turned into that mesh's
    // byte offset from meshOffsets.
    if (fields.pointerOffsets) {
        pointers = *fields.pointerOffsets;
    } else {
        const std::vector<std::uint32_t> offsets = meshOffsets(fields.meshes);
        for (int mesh : fields.pointers) pointers.push_back(offsets[std::size_t(mesh)]);
    }

    Bytes out;
    // The counts default to what is actually written, but a set value is written instead, so a
    // tail can claim more or fewer entries than it holds.
    put32(out, fields.pointerCount.value_or(std::uint32_t(pointers.size())));
    for (std::uint32_t offset : pointers) put32(out, offset);
    // putMesh writes whole 16-bit words only, so half the byte size is the exact word count.
    put32(out, fields.meshWords.value_or(std::uint32_t(data.size() / 2)));
    out.insert(out.end(), data.begin(), data.end());
    // Each pair is an item count and the bytes per item. For example, stateChanges 2 at 6 bytes
    // each gives 12 filler bytes.
    const std::pair<std::uint32_t, int> skipped[] = {
        {fields.animations, 40},  {fields.stateChanges, 6}, {fields.dispatches, 8},
        {fields.commandWords, 2}, {fields.linkWords, 4},    {fields.keyframeWords, 2},
    };
    for (const auto& [count, size] : skipped) {
        // Only the linkWords entry has a size of 4. When `links` is given, its own count and words
        // replace that filler.
        if (size == 4 && !fields.links.empty()) {
            put32(out, std::uint32_t(fields.links.size()));
            for (std::int32_t word : fields.links) put32(out, std::uint32_t(word));
            continue;
        }
        put32(out, count);
        for (std::uint32_t i = 0; i < count * std::uint32_t(size); ++i) {
            // The filler follows a fixed pattern, i * 13 taken modulo 256.
            out.push_back(std::uint8_t(i * 13));
        }
    }
    // Each movable is 16 bytes, with keyframes and animation always zero.
    put32(out, fields.movableCount.value_or(std::uint32_t(fields.movables.size())));
    for (const MovableFields& movable : fields.movables) {
        put32(out, movable.number);
        put16(out, movable.meshCount);
        put16(out, movable.firstPointer);
        put32(out, movable.links);
        put32(out, 0);  // keyframes
        put16(out, 0);  // animation
    }
    put32(out, fields.staticCount.value_or(std::uint32_t(fields.statics.size())));
    for (const StaticFields& object : fields.statics) {
        put32(out, object.number);
        put16(out, object.pointer);
        // Twelve words alternate -64 (stored as 0xFFC0) and 64, making each static 32 bytes.
        for (int i = 0; i < 12; ++i) put16(out, std::uint16_t(i % 2 ? 64 : -64));
        put16(out, 3);  // flags
    }
    out.insert(out.end(), fields.extra.begin(), fields.extra.end());
    return out;
}

Bytes wadWithTail(int records, int rows, const Bytes& tail) {
    std::vector<TextureRecord> table;
    for (int i = 0; i < records; ++i) {
        // Record i lies on page i / 128 in a 16 by 8 grid of 16-pixel cells. For example, record
        // 130 is on page 1 at x 32, y 0. The 255 and 15 bytes give a top-left corner and a
        // 16-pixel extent, as in sampleWad.
        const int page = i / 128;
        const int place = i % 128;
        table.push_back({std::uint8_t(place % 16 * 16), std::uint8_t(place / 16 * 16),
                         std::int16_t(page), 255, 15, 255, 15});
    }
    Bytes out = codedWad(rows, table);
    // The tail starts right after the last byte of the WAD.
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

ObjectsFields sampleObjects() {
    ObjectsFields fields;
    fields.meshes = {
        {.vertices = 4, .lights = 4, .polygons = {{false, 0x7001}, {false, 2}, {true, 3}}},
        {.vertices = 5, .lights = -5, .polygons = {{true, flippedQuad(3)}, {true, 4}}},
        {.vertices = 3,
         .lights = 0,
         .polygons = {{false, 0x8005}, {true, 1}, {true, flippedQuad(7)}}},
    };
    fields.pointers = {0, 1, 2, 0};
    fields.animations = 1;
    fields.stateChanges = 2;
    fields.dispatches = 1;
    fields.commandWords = 3;
    fields.linkWords = 4;
    fields.keyframeWords = 5;
    // Movable 0 uses two meshes from pointer 0, and movable 7 uses two from pointer 2.
    fields.movables = {{0, 2, 0}, {7, 2, 2}};
    fields.statics = {{12, 1}};
    return fields;
}

Bytes sampleObjectsWad() {
    return wadWithTail(kSampleRecords, 256, objectsTail(sampleObjects()));
}

// A linear congruential sequence seeded with 1 makes every call with the same arguments produce
// the same tail.
ObjectsFields manyObjects(int meshes, int polygons, int records) {
    ObjectsFields fields;
    std::uint32_t spread = 1;
    for (int m = 0; m < meshes; ++m) {
        MeshFields mesh;
        // A closed mesh of quads and triangles has about 5 vertices for 6 faces; its textures
        // lie near each other in the table.
        mesh.vertices = std::uint16_t(polygons * 5 / 6 + 2);
        spread = spread * 1103515245u + 12345u;
        // Each mesh picks a base record, and its polygons then name records from base to base +
        // 23, wrapped modulo `records`.
        const int base = int((spread >> 8) % std::uint32_t(records));
        // Odd meshes use normals and even meshes use shades, one per vertex either way.
        mesh.lights = std::int16_t(m % 2 ? mesh.vertices : -mesh.vertices);
        for (int p = 0; p < polygons; ++p) {
            spread = spread * 1103515245u + 12345u;
            const int record = (base + int((spread >> 8) % 24u)) % records;
            // Polygons where p % 3 == 0 are triangles, so two in three are quads.
            const bool quad = p % 3 != 0;
            // Record 0 is never flipped, because flippedQuad(0) wraps to 0, the same field as
            // record 0 unflipped.
            const bool flipped = quad && p % 5 == 1 && record > 0;
            mesh.polygons.push_back({quad, std::uint16_t(flipped ? flippedQuad(record) : record)});
        }
        fields.meshes.push_back(std::move(mesh));
        fields.pointers.push_back(m);
    }
    // Pointer m names mesh m, and each full group of 8 meshes becomes one movable. For 20 meshes
    // this gives movables 0 (pointers 0-7) and 1 (pointers 8-15), and meshes 16 to 19 become four
    // statics.
    for (int m = 0; m + 8 <= meshes; m += 8) {
        fields.movables.push_back({std::uint32_t(m / 8), 8, std::uint16_t(m)});
    }
    for (int m = meshes / 8 * 8; m < meshes; ++m) {
        fields.statics.push_back({std::uint32_t(m), std::uint16_t(m)});
    }
    return fields;
}

}  // namespace vellumor::testing
