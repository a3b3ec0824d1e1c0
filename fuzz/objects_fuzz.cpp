// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes, read as a WAD, to the reader of the objects after its map, and checks
// that what it accepts holds together.
#include <cstdlib>

#include "document/wad_file.h"
#include "document/wad_objects.h"

using namespace vellumor;

// Only a WAD that readWad accepts whole reaches the objects reader; a refused read ends the run at
// once, so every check below applies to accepted WADs alone.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemorySource source(std::span<const std::uint8_t>(data, size));
    WadDocument document;
    if (!readWad(source, document, WadReadScope::Whole).empty()) return 0;
    // The tail is copied before the objects reader runs, so the comparison after it can tell
    // whether the reader changed the bytes it was given.
    const std::vector<std::uint8_t> tail = document.WadTail;
    const WadObjects objects = readWadObjects(document.WadTail, document.NumTextures);
    if (document.WadTail != tail) std::abort();
    // An unreadable result must carry a reason and hold no objects at all.
    if (!objects.readable()) {
        if (objects.reason().empty() || !objects.objects().empty()) std::abort();
        return 0;
    }
    // users sums each object's record count, to be matched against the per-record user lists in
    // the loop at the end.
    std::int64_t users = 0;
    for (std::size_t i = 0; i < objects.objects().size(); ++i) {
        const WadObject& object = objects.objects()[i];
        std::int64_t polygons = 0;
        // Each mesh index must fall inside the mesh table, and the object's polygon count must
        // equal both the sum of its meshes' polygons and the sum of its record uses.
        for (std::int32_t mesh : object.meshes) {
            if (mesh < 0 || std::size_t(mesh) >= objects.meshes().size()) std::abort();
            polygons += objects.meshes()[std::size_t(mesh)].polygons;
        }
        std::int64_t named = 0;
        for (std::size_t k = 0; k < object.records.size(); ++k) {
            const RecordUse& use = object.records[k];
            if (use.record < 0 || use.record >= document.NumTextures || use.polygons < 1)
                std::abort();
            // Records must rise strictly, which also rules out duplicates: 3 then 3, or 5 then 2,
            // both abort.
            if (k > 0 && object.records[k - 1].record >= use.record) std::abort();
            if (objects.unused(use.record)) std::abort();
            named += use.polygons;
        }
        if (polygons != object.polygons || named != polygons) std::abort();
        users += std::int64_t(object.records.size());
    }
    // Over every record, the user lists must total the same as the objects' record lists, and the
    // unused flags must add up to unusedCount.
    std::int64_t listed = 0;
    int unused = 0;
    for (int record = 0; record < document.NumTextures; ++record) {
        listed += std::int64_t(objects.usersOf(record).size());
        unused += objects.unused(record);
    }
    if (listed != users || unused != objects.unusedCount()) std::abort();
    return 0;
}
