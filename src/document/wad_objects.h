// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "document/file_result.h"

namespace vellumor {

struct WadOutline;

// How many polygons name one record. An object has at most 65535 meshes of 65535 polygons, which
// 32 bits count.
struct RecordUse {
    std::int32_t record = 0;
    std::uint32_t polygons = 0;
    bool operator==(const RecordUse&) const = default;
};

// One mesh of the mesh data: where it starts (bytes into the mesh data), its polygons, and the
// records they name (a range of WadObjects::meshUses, in the order the mesh first names them).
struct ObjectMesh {
    std::uint32_t offset = 0;
    std::int32_t polygons = 0;
    std::uint32_t firstUse = 0;
    std::uint32_t useCount = 0;
};

enum class ObjectKind { Movable, Static };

// A movable or a static: its meshes (indices into WadObjects::meshes, one per mesh pointer it
// uses, so a mesh used twice counts twice), their polygons, and the records they name. Both lists
// lie in the arrays of the WadObjects that holds the object, and live as long as it does.
struct WadObject {
    ObjectKind kind = ObjectKind::Movable;
    std::uint32_t number = 0;  // the game's object number
    std::span<const std::int32_t> meshes;
    std::uint32_t links = 0;  // a movable's first word of mesh-tree links
    std::int64_t polygons = 0;
    std::span<const RecordUse> records;  // lowest record first
};

// One object that uses a record, with the polygons of it that name the record (as a RecordUse,
// 32 bits count them).
struct ObjectUse {
    std::int32_t object = 0;  // index into WadObjects::objects
    std::uint32_t polygons = 0;
    bool operator==(const ObjectUse&) const = default;
};

// The objects stored after a WAD's texture map, read from those bytes and never written back:
// which meshes each movable and static has, and which texture records their polygons name.
// Either readable, or unreadable with one reason. Held in a few flat arrays, each allocated once
// at its size.
class WadObjects {
public:
    WadObjects() = default;  // unreadable, with no reason: nothing was read
    static WadObjects unreadable(std::string reason);
    // A copy's objects point into the copy's own arrays; a move keeps them where they are.
    WadObjects(const WadObjects& other);
    WadObjects& operator=(const WadObjects& other);
    WadObjects(WadObjects&&) noexcept = default;
    WadObjects& operator=(WadObjects&&) noexcept = default;
    ~WadObjects() = default;

    bool readable() const { return m_reason.empty() && m_read; }
    // Why the bytes after the map do not add up to objects; empty when they do.
    const std::string& reason() const { return m_reason; }

    const std::vector<ObjectMesh>& meshes() const { return m_meshes; }
    // Movables first, then statics, each in file order.
    const std::vector<WadObject>& objects() const { return m_objects; }
    int movables() const { return m_movables; }
    int statics() const { return int(m_objects.size()) - m_movables; }
    // The polygons of the mesh data, each mesh once.
    std::int64_t polygons() const { return m_polygons; }
    std::span<const RecordUse> usesOf(const ObjectMesh& mesh) const {
        return std::span<const RecordUse>(m_meshUses).subspan(mesh.firstUse, mesh.useCount);
    }

    // Where the mesh data and the mesh-tree links lie in the bytes after the map, for reading an
    // object's geometry when it is wanted.
    std::size_t meshDataStart() const { return m_meshDataStart; }
    std::size_t meshDataBytes() const { return m_meshDataBytes; }
    std::size_t linksStart() const { return m_linksStart; }
    std::uint32_t linkWords() const { return m_linkWords; }

    // The table's size when read: records at or past it are none of the objects'.
    int records() const { return int(m_polygonsNaming.size()); }
    // The objects that use `record`, in the order of objects(); none past the table.
    std::span<const ObjectUse> usersOf(int record) const;
    // The polygons of the mesh data that name `record`, whether an object uses their mesh or not.
    std::int64_t polygonsNaming(int record) const;
    // Whether no polygon at all names `record`; the records of an unreadable file are never
    // called unused, as nothing is known of them.
    bool unused(int record) const { return readable() && polygonsNaming(record) == 0; }
    int unusedCount() const { return m_unused; }

private:
    friend WadObjects readWadObjects(std::span<const std::uint8_t> tail, std::int32_t records);

    bool m_read = false;
    std::string m_reason;
    std::vector<ObjectMesh> m_meshes;
    std::vector<RecordUse> m_meshUses;
    std::vector<WadObject> m_objects;
    std::vector<std::int32_t> m_objectMeshes;  // every object's meshes, in the order of objects
    std::vector<RecordUse> m_objectRecords;    // every object's records, likewise
    int m_movables = 0;
    std::int64_t m_polygons = 0;
    std::size_t m_meshDataStart = 0, m_meshDataBytes = 0, m_linksStart = 0;
    std::uint32_t m_linkWords = 0;
    std::vector<std::int64_t> m_polygonsNaming;
    std::vector<std::uint32_t> m_userStart;  // records + 1 entries into m_users
    std::vector<ObjectUse> m_users;
    int m_unused = 0;
};

// Reads the objects from `tail`, the bytes after the map of a WAD whose table has `records`
// records. Every count and offset is checked against the bytes before anything is allocated or
// read; when they do not add up, the result is unreadable with the first reason found.
WadObjects readWadObjects(std::span<const std::uint8_t> tail, std::int32_t records);

// Reads the outline of the WAD at `path` and then its objects, from the bytes after its map alone:
// the map is not read. The result fails only when the WAD itself cannot be read; objects that do
// not add up are `objects`' reason.
FileResult readWadObjectsFile(const std::string& path, WadOutline& outline, WadObjects& objects);

// "movable 3" or "static 12".
std::string objectLabel(const WadObject& object);

}  // namespace vellumor
