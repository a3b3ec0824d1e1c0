// SPDX-License-Identifier: MIT
#include "document/wad_objects.h"

#include <QFile>

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/bytes_at.h"
#include "base/number_text.h"
#include "document/record_tally.h"
#include "document/wad_file.h"

namespace vellumor {

namespace {

// Shape codes in the first 16-bit word of each polygon; any other value makes the tail unreadable.
constexpr std::uint16_t kTriangle = 8;
constexpr std::uint16_t kQuad = 9;
constexpr std::size_t kTriangleBytes = 12;  // shape, 3 vertices, texture, attributes, unknown
// A quad has one more 16-bit vertex field than a triangle. In both shapes the texture field sits 4
// bytes before the polygon's end.
constexpr std::size_t kQuadBytes = 14;
// Each mesh opens with this many bytes, skipped unread, before its vertex count.
constexpr std::size_t kSphereBytes = 10;
// Entry sizes of the movable and static tables. A movable's object number is at 0, its pointer
// count at 4, its first pointer at 6 and its links at 8. A static's number is at 0 and its pointer
// at 4.
constexpr std::size_t kMovableBytes = 18;
constexpr std::size_t kStaticBytes = 32;

// The record a polygon's texture field names.
std::uint32_t recordOf(std::uint16_t shape, std::uint16_t field) {
    // A triangle keeps the low 12 bits: 0x1005 names record 5. A quad with its top bit set counts
    // down from 0x10000, so 0xFFFE names record 2. Without the top bit the field is the record.
    if (shape == kTriangle) return field & 0x0FFFu;
    return (field & 0x8000u) ? 0x10000u - field : field;
}

// What a read works in, kept between reads on each thread: a load reads into memory it already
// holds, and the index takes exact copies, each allocated once at its size.
struct Scratch {
    // Reset per read by scratchFor. Being thread_local, reads on different threads never share it.
    RecordTally tally;
    std::vector<ObjectMesh> meshes;
    std::vector<RecordUse> uses;
    std::vector<std::int32_t> pointerMesh;
    std::vector<std::uint32_t> meshStarts, recordStarts;  // per object, and one past the last
};

// Resets the tally to the table's record count and empties meshes and uses. pointerMesh and the
// two starts arrays are resized by the code that fills them.
Scratch& scratchFor(std::size_t records) {
    thread_local Scratch scratch;
    scratch.tally.reset(records);
    scratch.meshes.clear();
    scratch.uses.clear();
    return scratch;
}

// Where the objects lie in the bytes after the map, every count and index checked.
struct TailLayout {
    // The movables and statics pointers point into the tail bytes given to the reader and are
    // valid only while those bytes live. The start offsets count from the first tail byte.
    std::uint32_t pointerCount = 0;
    const std::uint8_t* movables = nullptr;
    std::uint32_t movableCount = 0;
    const std::uint8_t* statics = nullptr;
    std::uint32_t staticCount = 0;
    std::size_t objectMeshes = 0;  // the mesh pointers all objects use together
    std::int64_t polygons = 0;
    // Where the mesh data and the mesh-tree links lie, for reading an object's geometry later.
    std::size_t meshDataStart = 0, meshDataBytes = 0, linksStart = 0;
    std::uint32_t linkWords = 0;
};

// Walks the bytes after the map in file order: the meshes into the scratch's arrays, once.
class TailReader {
public:
    // `bytes` must outlive the reader and the layout it fills, since the layout keeps pointers
    // into it.
    TailReader(std::span<const std::uint8_t> bytes, std::uint32_t records, Scratch& scratch)
        : m_bytes(bytes), m_records(records), m_scratch(scratch) {}

    // Reads the meshes and checks the rest; returns the reason when they do not add up.
    std::string read(TailLayout& layout);

private:
    // m_at never passes the end: every advance follows a counted check or stays within a checked
    // subspan.
    std::size_t left() const { return m_bytes.size() - m_at; }
    const std::uint8_t* here() const { return m_bytes.data() + m_at; }

    // A count followed by that many elements of `size` bytes: the count, or a reason.
    std::string counted(const char* one, const char* many, std::size_t size, std::uint32_t& count) {
        if (left() < 4) return std::string("the file ends before the count of ") + many;
        count = u32At(here());
        m_at += 4;
        // The product is taken in 64 bits, so a count near 2^32 times 40 bytes cannot wrap.
        // Example: 3 animations of 40 bytes with 100 bytes left fail here. The cursor has moved
        // past the count, and the caller skips the elements only on success.
        if (std::uint64_t(count) * size > left()) {
            return "the " + countOf(std::int64_t(count), one, many) +
                   (count == 1 ? " runs" : " run") + " past the end of the file";
        }
        return {};
    }
    std::string readMeshes(std::span<const std::uint8_t> data, std::int64_t& polygons);
    std::string polygonReason(std::uint32_t polygon, std::size_t mesh, std::uint16_t shape,
                              std::uint32_t record) const;

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
    std::uint32_t m_records;
    Scratch& m_scratch;
};

// Why a polygon cannot be read: its shape, or else its record.
std::string TailReader::polygonReason(std::uint32_t polygon, std::size_t mesh, std::uint16_t shape,
                                      std::uint32_t record) const {
    // A bad shape is reported whatever `record` holds, so callers pass 0 for it.
    if (shape != kTriangle && shape != kQuad) {
        return "polygon " + std::to_string(polygon) + " of mesh " + std::to_string(mesh) +
               " has shape " + std::to_string(shape) + ", neither a triangle (8) nor a quad (9)";
    }
    return "polygon " + std::to_string(polygon) + " of mesh " + std::to_string(mesh) +
           " names record " + std::to_string(record) + ", past the table's " +
           countOf(std::int64_t(m_records), "record", "records");
}

// Meshes lie back to back until `data` is used up. Each is recorded with its start offset, its
// polygon count and a slice of `uses` listing the records its polygons name, with counts.
std::string TailReader::readMeshes(std::span<const std::uint8_t> data, std::int64_t& polygons) {
    RecordTally& tally = m_scratch.tally;
    std::vector<ObjectMesh>& meshes = m_scratch.meshes;
    std::vector<RecordUse>& uses = m_scratch.uses;
    const std::uint8_t* bytes = data.data();
    const std::size_t size = data.size();
    std::size_t at = 0;
    while (at < size) {
        const std::size_t start = at;
        const std::size_t number = meshes.size();
        const auto pastEnd = [&] {
            return "mesh " + std::to_string(number) + " (byte " + std::to_string(start) +
                   " of the mesh data) runs past the end of the mesh data";
        };
        // Every check compares against `size - at`. That difference cannot underflow because at ≤
        // size after each advance, so no length sum can wrap.
        if (size - at < kSphereBytes + 2) return pastEnd();
        at += kSphereBytes;
        const std::size_t vertices = u16At(bytes + at);
        at += 2;
        // Each vertex takes 6 bytes; the 2 extra bytes are the light count that follows.
        if (size - at < vertices * 6 + 2) return pastEnd();
        at += vertices * 6;
        const std::int16_t lights = std::int16_t(u16At(bytes + at));
        at += 2;
        // A positive light count means 6 bytes per light, a negative one 2 bytes per light: 3
        // lights take 18 bytes, −3 take 6, and 0 takes none.
        const std::size_t lightBytes =
            lights > 0 ? std::size_t(lights) * 6 : std::size_t(-lights) * 2;
        if (size - at < lightBytes + 2) return pastEnd();
        at += lightBytes;
        const std::uint32_t count = u16At(bytes + at);
        at += 2;
        std::uint32_t quads = 0;
        // Room for `count` quads plus padding bounds every mix of shapes, since a triangle is
        // shorter than a quad. Example: 5 polygons need 72 bytes left for this path.
        if (size - at >= std::size_t(count) * kQuadBytes + 2) {
            // The mesh cannot run past the end, its padding included: no bounds to check. A
            // branch on the shape lets the processor run ahead to the next polygon before it
            // has read this one's shape.
            const std::uint8_t* polygon = bytes + at;
            RecordTally::Run run(tally);
            for (std::uint32_t p = 0; p < count; ++p) {
                const std::uint16_t shape = u16At(polygon);
                std::uint32_t record;
                if (shape == kQuad) {
                    record = recordOf(kQuad, u16At(polygon + kQuadBytes - 4));
                    polygon += kQuadBytes;
                    ++quads;
                } else if (shape == kTriangle) {
                    record = recordOf(kTriangle, u16At(polygon + kTriangleBytes - 4));
                    polygon += kTriangleBytes;
                } else {
                    return polygonReason(p, number, shape, 0);
                }
                if (record >= m_records) return polygonReason(p, number, shape, record);
                // One more polygon of this mesh names `record`, counted in the tally opened for
                // the mesh.
                run.add(record, 1);
            }
            at = std::size_t(polygon - bytes);
        } else {
            // Near the end of the data, each polygon is checked before it is read, so a short
            // final mesh gets the pastEnd reason instead of a read past the end.
            RecordTally::Run run(tally);
            for (std::uint32_t p = 0; p < count; ++p) {
                if (size - at < 2) return pastEnd();
                const std::uint16_t shape = u16At(bytes + at);
                if (shape != kTriangle && shape != kQuad) return polygonReason(p, number, shape, 0);
                const std::size_t length = shape == kTriangle ? kTriangleBytes : kQuadBytes;
                if (size - at < length) return pastEnd();
                const std::uint32_t record = recordOf(shape, u16At(bytes + at + length - 4));
                if (record >= m_records) return polygonReason(p, number, shape, record);
                run.add(record, 1);
                quads += shape == kQuad;
                at += length;
            }
        }
        // A mesh with an odd number of quads carries 2 more bytes after its polygons. Example: 3
        // quads and 2 triangles take 66 bytes, then 2 more.
        if (quads % 2 == 1) {
            if (size - at < 2) return pastEnd();
            at += 2;
        }
        ObjectMesh mesh;
        mesh.offset = std::uint32_t(start);
        mesh.polygons = std::int32_t(count);
        // firstUse is taken before takeAsFound appends, so the mesh's records are uses[firstUse,
        // firstUse + useCount).
        mesh.firstUse = std::uint32_t(uses.size());
        tally.takeAsFound(uses);
        mesh.useCount = std::uint32_t(uses.size() - mesh.firstUse);
        meshes.push_back(mesh);
        polygons += count;
    }
    return {};
}

std::string TailReader::read(TailLayout& layout) {
    std::uint32_t pointerCount = 0;
    // Pointers are 4 bytes each. Only their place is kept here; they are resolved once the meshes
    // are known.
    std::string reason = counted("mesh pointer", "mesh pointers", 4, pointerCount);
    if (!reason.empty()) return reason;
    const std::uint8_t* pointers = here();
    m_at += std::size_t(pointerCount) * 4;

    std::uint32_t words = 0;
    // The mesh data's length counts 16-bit words, so its byte size is twice the count. counted has
    // checked that it fits in the tail, so the subspan stays in range.
    reason = counted("word of mesh data", "words of mesh data", 2, words);
    if (!reason.empty()) return reason;
    layout.meshDataStart = m_at;
    layout.meshDataBytes = std::size_t(words) * 2;
    reason = readMeshes(m_bytes.subspan(m_at, std::size_t(words) * 2), layout.polygons);
    if (!reason.empty()) return reason;
    m_at += std::size_t(words) * 2;

    // Each pointer names a mesh by where it starts; the meshes are in offset order.
    const std::vector<ObjectMesh>& meshes = m_scratch.meshes;
    std::vector<std::int32_t>& pointerMesh = m_scratch.pointerMesh;
    pointerMesh.resize(pointerCount);
    // Pointers mostly name the meshes in turn: the one after the last found is tried first, and
    // the search, whose every step is a branch the processor cannot foresee, runs only when
    // that misses.
    std::size_t next = 0;
    // Meshes were appended in rising offset order, which lower_bound needs. Example: pointers 0,
    // 0, 60 with meshes at 0 and 60. The first hits mesh 0 directly. The second misses the guess,
    // mesh 1, and the search finds mesh 0. The third hits mesh 1 directly.
    for (std::uint32_t i = 0; i < pointerCount; ++i) {
        const std::uint32_t offset = u32At(pointers + std::size_t(i) * 4);
        std::size_t found = next;
        if (found >= meshes.size() || meshes[found].offset != offset) {
            found = std::size_t(std::lower_bound(meshes.begin(), meshes.end(), offset,
                                                 [](const ObjectMesh& mesh, std::uint32_t at) {
                                                     return mesh.offset < at;
                                                 }) -
                                meshes.begin());
        }
        // An offset inside a mesh or past the last mesh fails the whole read.
        if (found == meshes.size() || meshes[found].offset != offset) {
            return "mesh pointer " + std::to_string(i) + " (byte " + std::to_string(offset) +
                   " of the mesh data) hits no mesh start";
        }
        pointerMesh[i] = std::int32_t(found);
        next = found + 1;
    }

    // What animates the objects: skipped, only its size checked; where the mesh-tree links lie
    // is kept for the geometry.
    struct Skipped {
        const char* one;
        const char* many;
        std::size_t size;
        bool links = false;  // the mesh-tree links, which an object's geometry reads
    };
    constexpr Skipped skipped[] = {
        {"animation", "animations", 40},
        {"state change", "state changes", 6},
        {"dispatch", "dispatches", 8},
        {"word of animation commands", "words of animation commands", 2},
        {"word of mesh-tree links", "words of mesh-tree links", 4, true},
        {"word of keyframes", "words of keyframes", 2},
    };
    // The six sections come in this fixed order, each as a count followed by its elements. Each
    // link word is 4 bytes, and linksStart is where the first link lies in the tail.
    for (const auto& [one, many, size, links] : skipped) {
        std::uint32_t count = 0;
        reason = counted(one, many, size, count);
        if (!reason.empty()) return reason;
        if (links) {
            layout.linksStart = m_at;
            layout.linkWords = count;
        }
        m_at += std::size_t(count) * size;
    }

    reason = counted("movable", "movables", kMovableBytes, layout.movableCount);
    if (!reason.empty()) return reason;
    layout.movables = here();
    m_at += std::size_t(layout.movableCount) * kMovableBytes;
    reason = counted("static", "statics", kStaticBytes, layout.staticCount);
    if (!reason.empty()) return reason;
    layout.statics = here();
    m_at += std::size_t(layout.staticCount) * kStaticBytes;
    // The statics must end the tail exactly: 2 extra bytes make the tail unreadable.
    if (left() > 0)
        return countOf(std::int64_t(left()), "byte is", "bytes are") +
               " left over after the statics";

    // Every object's mesh pointers lie in the table.
    for (std::uint32_t i = 0; i < layout.movableCount; ++i) {
        const std::uint8_t* entry = layout.movables + std::size_t(i) * kMovableBytes;
        const std::uint32_t count = u16At(entry + 4);
        const std::uint32_t first = u16At(entry + 6);
        // A movable with no pointers skips the check, so its first index may be any value.
        // Example: first 10 and count 3 with 12 pointers fails, since 13 > 12.
        if (count > 0 && first + count > pointerCount) {
            return "movable " + std::to_string(i) + " (object " + std::to_string(u32At(entry)) +
                   ") uses mesh pointers " + std::to_string(first) + " to " +
                   std::to_string(first + count - 1) + ", past the table's " +
                   countOf(std::int64_t(pointerCount), "pointer", "pointers");
        }
        // The sum of every movable's pointer count, plus one per static below, sizes
        // m_objectMeshes in readWadObjects.
        layout.objectMeshes += count;
    }
    for (std::uint32_t i = 0; i < layout.staticCount; ++i) {
        const std::uint8_t* entry = layout.statics + std::size_t(i) * kStaticBytes;
        const std::uint32_t pointer = u16At(entry + 4);
        if (pointer >= pointerCount) {
            return "static " + std::to_string(i) + " (object " + std::to_string(u32At(entry)) +
                   ") uses mesh pointer " + std::to_string(pointer) + ", past the table's " +
                   countOf(std::int64_t(pointerCount), "pointer", "pointers");
        }
    }
    layout.objectMeshes += layout.staticCount;
    layout.pointerCount = pointerCount;
    return {};
}

// The spans of `objects` moved from the arrays at `meshesFrom` and `recordsFrom` to those at
// `meshesTo` and `recordsTo`, at the same places.
void rebase(std::vector<WadObject>& objects, const std::int32_t* meshesFrom,
            const std::int32_t* meshesTo, const RecordUse* recordsFrom,
            const RecordUse* recordsTo) {
    // Each span keeps its offset and length in the arrays; only the base it points into changes.
    for (WadObject& object : objects) {
        object.meshes = {meshesTo + (object.meshes.data() - meshesFrom), object.meshes.size()};
        object.records = {recordsTo + (object.records.data() - recordsFrom), object.records.size()};
    }
}

}  // namespace

// Carries the reason with m_read set; every container stays empty.
WadObjects WadObjects::unreadable(std::string reason) {
    WadObjects objects;
    objects.m_read = true;
    objects.m_reason = std::move(reason);
    return objects;
}

WadObjects::WadObjects(const WadObjects& other)
    : m_read(other.m_read),
      m_reason(other.m_reason),
      m_meshes(other.m_meshes),
      m_meshUses(other.m_meshUses),
      m_objects(other.m_objects),
      m_objectMeshes(other.m_objectMeshes),
      m_objectRecords(other.m_objectRecords),
      m_movables(other.m_movables),
      m_polygons(other.m_polygons),
      m_polygonsNaming(other.m_polygonsNaming),
      m_userStart(other.m_userStart),
      m_users(other.m_users),
      m_unused(other.m_unused) {
    // The copied vectors have their own storage, while the copied objects' spans still point into
    // `other`. rebase moves them onto this object's arrays.
    rebase(m_objects, other.m_objectMeshes.data(), m_objectMeshes.data(),
           other.m_objectRecords.data(), m_objectRecords.data());
}

WadObjects& WadObjects::operator=(const WadObjects& other) {
    // Goes through the copy constructor, so the spans get rebased, then move-assigns the result.
    if (this != &other) *this = WadObjects(other);
    return *this;
}

// A record outside the table has no users. The others take the slice of m_users between their
// entry in m_userStart and the next one.
std::span<const ObjectUse> WadObjects::usersOf(int record) const {
    if (record < 0 || record >= records()) return {};
    return std::span<const ObjectUse>(m_users).subspan(
        m_userStart[std::size_t(record)],
        m_userStart[std::size_t(record) + 1] - m_userStart[std::size_t(record)]);
}

std::int64_t WadObjects::polygonsNaming(int record) const {
    if (record < 0 || record >= records()) return 0;
    return m_polygonsNaming[std::size_t(record)];
}

WadObjects readWadObjects(std::span<const std::uint8_t> tail, std::int32_t records) {
    // A negative count becomes 0, and then any mesh with a polygon fails, since no record is below
    // 0.
    const std::uint32_t tableSize = std::uint32_t(std::max(records, 0));
    Scratch& scratch = scratchFor(tableSize);
    TailLayout layout;
    std::string reason = TailReader(tail, tableSize, scratch).read(layout);
    // A failed read yields only the reason, with no partial objects.
    if (!reason.empty()) return WadObjects::unreadable(std::move(reason));

    WadObjects objects;
    objects.m_read = true;
    objects.m_polygons = layout.polygons;
    objects.m_meshDataStart = layout.meshDataStart;
    objects.m_meshDataBytes = layout.meshDataBytes;
    objects.m_linksStart = layout.linksStart;
    objects.m_linkWords = layout.linkWords;
    // Exact-size copies of the scratch arrays, because the next read on this thread reuses the
    // scratch.
    objects.m_meshes.assign(scratch.meshes.begin(), scratch.meshes.end());
    objects.m_meshUses.assign(scratch.uses.begin(), scratch.uses.end());

    // The objects, movables first, and the meshes each uses, in one array.
    const std::size_t objectCount = std::size_t(layout.movableCount) + layout.staticCount;
    objects.m_objects.resize(objectCount);
    objects.m_objectMeshes.resize(layout.objectMeshes);
    objects.m_movables = int(layout.movableCount);
    std::vector<std::uint32_t>& starts = scratch.meshStarts;
    starts.resize(objectCount + 1);
    std::size_t meshAt = 0;
    for (std::size_t i = 0; i < objectCount; ++i) {
        WadObject& object = objects.m_objects[i];
        const bool movable = i < layout.movableCount;
        const std::uint8_t* entry = movable
                                        ? layout.movables + i * kMovableBytes
                                        : layout.statics + (i - layout.movableCount) * kStaticBytes;
        object.kind = movable ? ObjectKind::Movable : ObjectKind::Static;
        object.number = u32At(entry);
        if (movable) object.links = u32At(entry + 8);
        // A static uses exactly one mesh pointer. TailReader::read checked both ranges, so
        // pointerMesh[first + k] is in range.
        const std::uint32_t count = movable ? u16At(entry + 4) : 1;
        const std::uint32_t first = u16At(entry + (movable ? 6 : 4));
        // starts holds each object's first slot in m_objectMeshes, with one past the last at the
        // end.
        starts[i] = std::uint32_t(meshAt);
        for (std::uint32_t k = 0; k < count; ++k) {
            objects.m_objectMeshes[meshAt++] = scratch.pointerMesh[first + k];
        }
    }
    starts[objectCount] = std::uint32_t(meshAt);

    // Each object's records, and each record's polygons over the whole mesh data. The scratch's
    // uses, copied out above, take the objects' records.
    std::vector<RecordUse>& objectRecords = scratch.uses;
    std::vector<std::uint32_t>& recordStarts = scratch.recordStarts;
    objectRecords.clear();
    recordStarts.resize(objectCount + 1);
    for (std::size_t i = 0; i < objectCount; ++i) {
        WadObject& object = objects.m_objects[i];
        {
            // The inner braces end the Run before take is called, so each object's tally is taken
            // once, after all its meshes are added.
            RecordTally::Run run(scratch.tally);
            for (std::uint32_t k = starts[i]; k < starts[i + 1]; ++k) {
                const ObjectMesh& mesh = objects.m_meshes[std::size_t(objects.m_objectMeshes[k])];
                // A mesh that an object lists twice counts twice in its polygons and in its
                // records.
                object.polygons += mesh.polygons;
                for (const RecordUse& use : objects.usesOf(mesh)) {
                    run.add(std::uint32_t(use.record), use.polygons);
                }
            }
        }
        recordStarts[i] = std::uint32_t(objectRecords.size());
        scratch.tally.take(objectRecords);
    }
    recordStarts[objectCount] = std::uint32_t(objectRecords.size());
    // Spans are made only after m_objectMeshes and m_objectRecords have their final sizes, so no
    // later growth moves the data under them.
    objects.m_objectRecords.assign(objectRecords.begin(), objectRecords.end());
    for (std::size_t i = 0; i < objectCount; ++i) {
        objects.m_objects[i].meshes = std::span<const std::int32_t>(objects.m_objectMeshes)
                                          .subspan(starts[i], starts[i + 1] - starts[i]);
        objects.m_objects[i].records =
            std::span<const RecordUse>(objects.m_objectRecords)
                .subspan(recordStarts[i], recordStarts[i + 1] - recordStarts[i]);
    }

    // Counts come from every mesh, whether or not any object uses it. m_unused counts the records
    // no polygon names.
    objects.m_polygonsNaming.assign(tableSize, 0);
    for (const RecordUse& use : objects.m_meshUses) {
        objects.m_polygonsNaming[std::size_t(use.record)] += use.polygons;
    }
    objects.m_unused = int(std::count(objects.m_polygonsNaming.begin(),
                                      objects.m_polygonsNaming.end(), std::int64_t(0)));

    // Who uses each record, as one list per record in one block.
    objects.m_userStart.assign(std::size_t(tableSize) + 1, 0);
    for (const RecordUse& use : objects.m_objectRecords) {
        // A counting pass, then a prefix sum: the users of record r lie in m_users[m_userStart[r],
        // m_userStart[r + 1]). Example: objects 0 and 2 use record 0 and object 1 uses record 1,
        // so the counts [0, 2, 1] become [0, 2, 3].
        ++objects.m_userStart[std::size_t(use.record) + 1];
    }
    for (std::size_t i = 1; i < objects.m_userStart.size(); ++i) {
        objects.m_userStart[i] += objects.m_userStart[i - 1];
    }
    objects.m_users.resize(objects.m_userStart.back());
    // recordStarts is reused as a write cursor per record, starting at each record's first slot.
    // Each record's users land in object order.
    std::vector<std::uint32_t>& next = scratch.recordStarts;
    next.assign(objects.m_userStart.begin(), objects.m_userStart.end() - 1);
    for (std::size_t i = 0; i < objectCount; ++i) {
        for (const RecordUse& use : objects.m_objects[i].records) {
            objects.m_users[next[std::size_t(use.record)]++] = {std::int32_t(i), use.polygons};
        }
    }
    return objects;
}

FileResult readWadObjectsFile(const std::string& path, WadOutline& outline, WadObjects& objects) {
    WadOutline front;
    const FileResult read = readWadOutlineFile(path, front);
    if (!read.isDone()) return read;
    QFile file(QString::fromStdString(path));
    // The tail begins after the header, the table, the map size field and the map.
    const std::int64_t tailStart = wadMapOffset(front.NumTextures) + front.MapBytes;
    // The file may have changed since its outline was read: its size is checked again.
    if (!file.open(QIODevice::ReadOnly) || file.size() != tailStart + front.TailBytes ||
        !file.seek(tailStart)) {
        return FileResult::failed(path, "The file changed or could not be read again");
    }
    std::vector<std::uint8_t> tail(std::size_t(front.TailBytes));
    if (file.read(reinterpret_cast<char*>(tail.data()), front.TailBytes) != front.TailBytes) {
        return FileResult::failed(path, "The file changed or could not be read again");
    }
    // An unreadable tail still returns the done result; its reason is held in `objects`, and
    // `outline` is written either way.
    objects = readWadObjects(tail, front.NumTextures);
    outline = std::move(front);
    return read;
}

std::string objectLabel(const WadObject& object) {
    // Example: a movable numbered 12 gives "movable 12".
    return std::string(object.kind == ObjectKind::Movable ? "movable " : "static ") +
           std::to_string(object.number);
}

}  // namespace vellumor
