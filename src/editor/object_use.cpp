// SPDX-License-Identifier: MIT
#include "editor/object_use.h"

#include "base/number_text.h"
#include "editor/free_texels.h"

namespace vellumor {

namespace {

// The most objects the tooltip names before it counts the rest.
constexpr std::size_t kUsersNamed = 6;

// Joins the number as groupedDigits writes it with the singular noun only for exactly 1, so 0 and
// 2 take the plural: count(1, "object", "objects") gives "1 object", count(0, ...) gives "0
// objects".
std::string count(std::int64_t value, const char* one, const char* many) {
    return groupedDigits(value) + " " + (value == 1 ? one : many);
}

// How often the drawn polygons name a record: "once", "36 times".
std::string times(std::int64_t value) {
    return value == 1 ? "once" : groupedDigits(value) + " times";
}

}  // namespace

std::string recordUsersText(const WadObjects& objects, int record) {
    // Returns empty when the objects cannot be read, before usersOf is ever asked.
    if (!objects.readable()) return {};
    const auto users = objects.usersOf(record);
    // With no user object, the summary gives the right words: "used by N polygons in no object" or
    // "used by no polygon".
    if (users.empty()) return recordUseSummary(objects, record);
    std::string text = "used by ";
    // Names users in the order usersOf returns them, stopping at kUsersNamed.
    for (std::size_t i = 0; i < users.size() && i < kUsersNamed; ++i) {
        if (i > 0) text += "; ";
        // Each use's object field indexes the objects() list, which gives the label.
        text += objectLabel(objects.objects()[std::size_t(users[i].object)]) + ": " +
                times(users[i].polygons);
    }
    // With 9 users, six are named and the rest read "; 3 more objects".
    if (users.size() > kUsersNamed) {
        text +=
            "; " + count(std::int64_t(users.size() - kUsersNamed), "more object", "more objects");
    }
    return text;
}

std::string recordUseSummary(const WadObjects& objects, int record) {
    if (!objects.readable()) return {};
    const auto users = objects.usersOf(record);
    std::int64_t polygons = 0;
    // Sums the polygon uses of every user, so a mesh that two objects share counts once in each.
    for (const ObjectUse& use : users) polygons += use.polygons;
    if (!users.empty()) {
        return "used " + times(polygons) + " in " +
               count(std::int64_t(users.size()), "object", "objects");
    }
    // Meshes no object uses may still name it: it is not free to reuse.
    const std::int64_t named = objects.polygonsNaming(record);
    if (named > 0) return "used by " + count(named, "polygon", "polygons") + " in no object";
    return "used by no polygon";
}

UnusedRecords unusedRecords(const WadDocument& document, const WadObjects& objects) {
    UnusedRecords unused;
    if (!objects.readable()) return unused;
    std::vector<TextureRecord> used;
    used.reserve(document.Textures.size());
    // Tests each table index in ascending order, so the records come out lowest first.
    for (std::size_t i = 0; i < document.Textures.size(); ++i) {
        if (objects.unused(int(i))) {
            unused.records.push_back(int(i));
        } else {
            used.push_back(document.Textures[i]);
        }
    }
    const int rows = document.TextureMap.rows();
    // Texels free with only the used records, less those free with all of them, leaves the texels
    // that only unused records cover: 130 free without them and 100 with them gives 30.
    unused.texels = countFreeTexels(used, rows) - countFreeTexels(document.Textures, rows);
    return unused;
}

std::string unusedText(const UnusedRecords& unused) {
    // An empty result reads "unused: 0 records, 0 texels".
    return "unused: " + count(std::int64_t(unused.records.size()), "record", "records") + ", " +
           count(unused.texels, "texel", "texels");
}

std::vector<int> objectRecords(const WadObject& object) {
    std::vector<int> records;
    records.reserve(object.records.size());
    // Copies the record numbers in the order the object holds them; no sorting or removal of
    // repeats happens here.
    for (const RecordUse& use : object.records) records.push_back(use.record);
    return records;
}

}  // namespace vellumor
