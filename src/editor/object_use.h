// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/wad_document.h"
#include "document/wad_objects.h"

namespace vellumor {

// Who uses a record, as the map's tooltip says it: "used by movable 0: 36 times; static 12: once",
// the first six objects and how many more; "used by no polygon" when none does; empty when the
// objects cannot be read. A use is a polygon drawn: a mesh that an object draws twice counts twice.
std::string recordUsersText(const WadObjects& objects, int record);

// The same in short, as the editor says it under the texture number: "used 40 times in 2
// objects" (uses, as above, so a mesh two objects share counts in each), "used by 3 polygons in
// no object" (meshes no object draws), or "used by no polygon"; empty when the objects cannot be
// read.
std::string recordUseSummary(const WadObjects& objects, int record);

// The records no polygon names, and the map texels that only they cover: what a cleanup could
// give back. Parts of rectangles off the map count for nothing.
struct UnusedRecords {
    std::vector<int> records;  // lowest first
    std::int64_t texels = 0;
};
UnusedRecords unusedRecords(const WadDocument& document, const WadObjects& objects);

// "unused: 37 records, 4 210 texels".
std::string unusedText(const UnusedRecords& unused);

// An object's records, lowest first.
std::vector<int> objectRecords(const WadObject& object);

}  // namespace vellumor
