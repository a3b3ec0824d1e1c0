// SPDX-License-Identifier: MIT
#include "document/wad_objects.h"

#include <QFile>

#include <algorithm>
#include <bit>
#include <cstring>

#include "document/wad_file.h"

namespace vellumor {

namespace {

constexpr std::uint16_t kTriangle = 8;
constexpr std::uint16_t kQuad = 9;
constexpr std::size_t kTriangleBytes = 12;  // shape, 3 vertices, texture, attributes, unknown
constexpr std::size_t kQuadBytes = 14;
constexpr std::size_t kSphereBytes = 10;
constexpr std::size_t kMovableBytes = 18;
constexpr std::size_t kStaticBytes = 32;

std::uint16_t u16At(const std::uint8_t* bytes) {
    std::uint16_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

std::uint32_t u32At(const std::uint8_t* bytes) {
    std::uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// The record a polygon's texture field names.
std::uint32_t recordOf(std::uint16_t shape, std::uint16_t field) {
    if (shape == kTriangle) return field & 0x0FFFu;
    return (field & 0x8000u) ? 0x10000u - field : field;
}

std::string plural(std::uint64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Counts polygons per record for one group of meshes at a time: a count per record and the
// records touched, so a group costs its own polygons and a sort or a short scan of bits.
// Adding is branch-free: whether a record is new to the group is not predictable.
class RecordTally {
public:
    explicit RecordTally(std::size_t records)
        : m_counts(records, 0), m_marks((records + 63) / 64), m_touched(records + 1) {}

    void add(std::uint32_t record, std::uint32_t polygons) {
        m_touched[m_size] = record;
        m_size += m_counts[record] == 0;
        m_counts[record] += polygons;
    }
    // Appends the group's uses, lowest record first, and starts the next group.
    template <typename Out>
    void take(Out& out) {
        const auto put = [&](std::uint32_t record) {
            out.push_back({std::int32_t(record), m_counts[record]});
            m_counts[record] = 0;
        };
        // A few records are sorted; many are read off the marks in order, a word at a time.
        if (m_size * std::size_t(std::bit_width(m_size)) < m_marks.size()) {
            std::sort(m_touched.begin(), m_touched.begin() + std::ptrdiff_t(m_size));
            for (std::size_t i = 0; i < m_size; ++i) put(m_touched[i]);
        } else {
            for (std::size_t i = 0; i < m_size; ++i) {
                m_marks[m_touched[i] / 64] |= std::uint64_t(1) << (m_touched[i] % 64);
            }
            for (std::size_t word = 0; word < m_marks.size(); ++word) {
                for (std::uint64_t bits = m_marks[word]; bits != 0; bits &= bits - 1) {
                    put(std::uint32_t(word * 64 + std::size_t(std::countr_zero(bits))));
                }
                m_marks[word] = 0;
            }
        }
        m_size = 0;
    }

private:
    std::vector<std::uint32_t> m_counts;
    std::vector<std::uint64_t> m_marks;
    std::vector<std::uint32_t> m_touched;  // the first m_size are the group's records
    std::size_t m_size = 0;
};

// Walks the bytes after the map in file order.
class TailReader {
public:
    TailReader(std::span<const std::uint8_t> bytes, std::uint32_t records)
        : m_bytes(bytes), m_records(records) {}

    // Reads the meshes and the objects in file order; returns the reason when they do not add up.
    std::string read(std::vector<ObjectMesh>& meshes, std::vector<RecordUse>& meshUses,
                     std::vector<WadObject>& list, int& movables, std::int64_t& polygons);

    // Where the mesh data and the links words were found.
    std::size_t meshDataStart = 0, meshDataBytes = 0, linksStart = 0;
    std::uint32_t linkWords = 0;

private:
    std::size_t left() const { return m_bytes.size() - m_at; }
    const std::uint8_t* here() const { return m_bytes.data() + m_at; }

    // A count followed by that many elements of `size` bytes: the count, or a reason.
    std::string counted(const char* one, const char* many, std::size_t size, std::uint32_t& count) {
        if (left() < 4) return std::string("the file ends before the count of ") + many;
        count = u32At(here());
        m_at += 4;
        if (std::uint64_t(count) * size > left()) {
            return "the " + plural(count, one, many) + (count == 1 ? " runs" : " run") +
                   " past the end of the file";
        }
        return {};
    }
    std::string readMeshes(std::span<const std::uint8_t> data, std::vector<ObjectMesh>& meshes,
                           std::vector<RecordUse>& meshUses, std::int64_t& polygons);

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
    std::uint32_t m_records;
};

std::string TailReader::readMeshes(std::span<const std::uint8_t> data,
                                   std::vector<ObjectMesh>& meshes,
                                   std::vector<RecordUse>& meshUses, std::int64_t& polygons) {
    RecordTally tally(m_records);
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
        if (size - at < kSphereBytes + 2) return pastEnd();
        at += kSphereBytes;
        const std::size_t vertices = u16At(bytes + at);
        at += 2;
        if (size - at < vertices * 6 + 2) return pastEnd();
        at += vertices * 6;
        const std::int16_t lights = std::int16_t(u16At(bytes + at));
        at += 2;
        const std::size_t lightBytes =
            lights > 0 ? std::size_t(lights) * 6 : std::size_t(-lights) * 2;
        if (size - at < lightBytes + 2) return pastEnd();
        at += lightBytes;
        const std::uint32_t count = u16At(bytes + at);
        at += 2;
        std::uint32_t quads = 0;
        for (std::uint32_t polygon = 0; polygon < count; ++polygon) {
            if (size - at < 2) return pastEnd();
            const std::uint16_t shape = u16At(bytes + at);
            const std::size_t length = shape == kTriangle ? kTriangleBytes : kQuadBytes;
            if (shape != kTriangle && shape != kQuad) {
                return "polygon " + std::to_string(polygon) + " of mesh " + std::to_string(number) +
                       " has shape " + std::to_string(shape) +
                       ", neither a triangle (8) nor a quad (9)";
            }
            if (size - at < length) return pastEnd();
            const std::uint32_t record = recordOf(shape, u16At(bytes + at + length - 4));
            if (record >= m_records) {
                return "polygon " + std::to_string(polygon) + " of mesh " + std::to_string(number) +
                       " names record " + std::to_string(record) + ", past the table's " +
                       plural(m_records, "record", "records");
            }
            tally.add(record, 1);
            quads += shape == kQuad;
            at += length;
        }
        if (quads % 2 == 1) {
            if (size - at < 2) return pastEnd();
            at += 2;
        }
        ObjectMesh mesh;
        mesh.offset = std::uint32_t(start);
        mesh.polygons = std::int32_t(count);
        mesh.firstUse = std::uint32_t(meshUses.size());
        tally.take(meshUses);
        mesh.useCount = std::uint32_t(meshUses.size() - mesh.firstUse);
        meshes.push_back(mesh);
        polygons += count;
    }
    return {};
}

std::string TailReader::read(std::vector<ObjectMesh>& meshes, std::vector<RecordUse>& meshUses,
                             std::vector<WadObject>& list, int& movables, std::int64_t& polygons) {
    std::uint32_t pointerCount = 0;
    std::string reason = counted("mesh pointer", "mesh pointers", 4, pointerCount);
    if (!reason.empty()) return reason;
    const std::uint8_t* pointers = here();
    m_at += std::size_t(pointerCount) * 4;

    std::uint32_t words = 0;
    reason = counted("word of mesh data", "words of mesh data", 2, words);
    if (!reason.empty()) return reason;
    meshDataStart = m_at;
    meshDataBytes = std::size_t(words) * 2;
    reason = readMeshes(m_bytes.subspan(m_at, std::size_t(words) * 2), meshes, meshUses, polygons);
    if (!reason.empty()) return reason;
    m_at += std::size_t(words) * 2;

    // Each pointer names a mesh by where it starts; the meshes are in offset order.
    std::vector<std::int32_t> pointerMesh(pointerCount);
    for (std::uint32_t i = 0; i < pointerCount; ++i) {
        const std::uint32_t offset = u32At(pointers + std::size_t(i) * 4);
        const auto found = std::lower_bound(
            meshes.begin(), meshes.end(), offset,
            [](const ObjectMesh& mesh, std::uint32_t at) { return mesh.offset < at; });
        if (found == meshes.end() || found->offset != offset) {
            return "mesh pointer " + std::to_string(i) + " (byte " + std::to_string(offset) +
                   " of the mesh data) hits no mesh start";
        }
        pointerMesh[i] = std::int32_t(found - meshes.begin());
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
    for (const auto& [one, many, size, links] : skipped) {
        std::uint32_t count = 0;
        reason = counted(one, many, size, count);
        if (!reason.empty()) return reason;
        if (links) {
            linksStart = m_at;
            linkWords = count;
        }
        m_at += std::size_t(count) * size;
    }

    std::uint32_t movableCount = 0;
    reason = counted("movable", "movables", kMovableBytes, movableCount);
    if (!reason.empty()) return reason;
    const std::uint8_t* movableBytes = here();
    m_at += std::size_t(movableCount) * kMovableBytes;
    std::uint32_t staticCount = 0;
    reason = counted("static", "statics", kStaticBytes, staticCount);
    if (!reason.empty()) return reason;
    const std::uint8_t* staticBytes = here();
    m_at += std::size_t(staticCount) * kStaticBytes;
    if (left() > 0) return plural(left(), "byte is", "bytes are") + " left over after the statics";

    list.reserve(std::size_t(movableCount) + staticCount);
    for (std::uint32_t i = 0; i < movableCount; ++i) {
        const std::uint8_t* entry = movableBytes + std::size_t(i) * kMovableBytes;
        WadObject object;
        object.kind = ObjectKind::Movable;
        object.number = u32At(entry);
        const std::uint32_t count = u16At(entry + 4);
        const std::uint32_t first = u16At(entry + 6);
        object.links = u32At(entry + 8);
        if (count > 0 && first + count > pointerCount) {
            return "movable " + std::to_string(i) + " (object " + std::to_string(object.number) +
                   ") uses mesh pointers " + std::to_string(first) + " to " +
                   std::to_string(first + count - 1) + ", past the table's " +
                   plural(pointerCount, "pointer", "pointers");
        }
        for (std::uint32_t k = 0; k < count; ++k) object.meshes.push_back(pointerMesh[first + k]);
        list.push_back(std::move(object));
    }
    movables = int(movableCount);
    for (std::uint32_t i = 0; i < staticCount; ++i) {
        const std::uint8_t* entry = staticBytes + std::size_t(i) * kStaticBytes;
        WadObject object;
        object.kind = ObjectKind::Static;
        object.number = u32At(entry);
        const std::uint32_t pointer = u16At(entry + 4);
        if (pointer >= pointerCount) {
            return "static " + std::to_string(i) + " (object " + std::to_string(object.number) +
                   ") uses mesh pointer " + std::to_string(pointer) + ", past the table's " +
                   plural(pointerCount, "pointer", "pointers");
        }
        object.meshes.push_back(pointerMesh[pointer]);
        list.push_back(std::move(object));
    }
    return {};
}

}  // namespace

WadObjects WadObjects::unreadable(std::string reason) {
    WadObjects objects;
    objects.m_read = true;
    objects.m_reason = std::move(reason);
    return objects;
}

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
    const std::uint32_t tableSize = std::uint32_t(std::max(records, 0));
    WadObjects objects;
    objects.m_read = true;
    TailReader reader(tail, tableSize);
    std::string reason = reader.read(objects.m_meshes, objects.m_meshUses, objects.m_objects,
                                     objects.m_movables, objects.m_polygons);
    if (!reason.empty()) return WadObjects::unreadable(std::move(reason));
    objects.m_meshDataStart = reader.meshDataStart;
    objects.m_meshDataBytes = reader.meshDataBytes;
    objects.m_linksStart = reader.linksStart;
    objects.m_linkWords = reader.linkWords;

    // Each object's records, and each record's polygons over the whole mesh data.
    RecordTally tally(tableSize);
    for (WadObject& object : objects.m_objects) {
        for (std::int32_t index : object.meshes) {
            const ObjectMesh& mesh = objects.m_meshes[std::size_t(index)];
            object.polygons += mesh.polygons;
            for (const RecordUse& use : objects.usesOf(mesh)) {
                tally.add(std::uint32_t(use.record), use.polygons);
            }
        }
        tally.take(object.records);
    }
    objects.m_polygonsNaming.assign(tableSize, 0);
    for (const RecordUse& use : objects.m_meshUses) {
        objects.m_polygonsNaming[std::size_t(use.record)] += use.polygons;
    }
    objects.m_unused = int(std::count(objects.m_polygonsNaming.begin(),
                                      objects.m_polygonsNaming.end(), std::int64_t(0)));

    // Who uses each record, as one list per record in one block.
    objects.m_userStart.assign(std::size_t(tableSize) + 1, 0);
    for (const WadObject& object : objects.m_objects) {
        for (const RecordUse& use : object.records)
            ++objects.m_userStart[std::size_t(use.record) + 1];
    }
    for (std::size_t i = 1; i < objects.m_userStart.size(); ++i) {
        objects.m_userStart[i] += objects.m_userStart[i - 1];
    }
    objects.m_users.resize(objects.m_userStart.back());
    std::vector<std::uint32_t> next(objects.m_userStart.begin(), objects.m_userStart.end() - 1);
    for (std::size_t i = 0; i < objects.m_objects.size(); ++i) {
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
    objects = readWadObjects(tail, front.NumTextures);
    outline = std::move(front);
    return read;
}

std::string objectLabel(const WadObject& object) {
    return std::string(object.kind == ObjectKind::Movable ? "movable " : "static ") +
           std::to_string(object.number);
}

}  // namespace vellumor
