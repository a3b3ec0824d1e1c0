// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/wad_document.h"
#include "document/wad_objects.h"

namespace vellumor {

// Who uses a record, as the map's tooltip says it: "used by movable 0: 36 polygons; static 12: 4
// polygons", the first few objects and how many more; "used by no polygon" when none does; empty
// when the objects cannot be read.
std::string recordUsersText(const WadObjects& objects, int record);

// The same in short, as the editor says it under the texture number: "used by 40 polygons in 2
// objects", or "used by no polygon"; empty when the objects cannot be read.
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
