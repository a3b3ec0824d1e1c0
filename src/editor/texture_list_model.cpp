// SPDX-License-Identifier: MIT
#include "editor/texture_list_model.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_set>

#include "editor/object_use.h"
#include "editor/record_list.h"

namespace vellumor {

namespace {

// Each byte goes through unsigned char before std::tolower, so bytes above 127 never reach it as
// negative values; filter text and object labels are compared case-blind through this.
std::string lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Only spaces and tabs are stripped, at both ends; text that is all blanks comes back empty, so
// rows() treats it as no filter at all.
std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Records past the end of TextureNames get an empty name instead of an out-of-range read; the
// static keeps the returned reference alive.
const TextureName& nameOf(const WadDocument& document, int record) {
    static const TextureName kNone;
    return std::size_t(record) < document.TextureNames.size()
               ? document.TextureNames[std::size_t(record)]
               : kNone;
}

}  // namespace

// Made aside and swapped in: without memory for it, the list stays as it was.
void TextureList::rebuild(const WadDocument& document, const WadObjects& objects) {
    TextureList fresh;
    const std::size_t count = document.Textures.size();
    fresh.m_rects.resize(count);
    // Every use count starts at -1 and stays so when the objects cannot be read, which useText
    // shows as empty text.
    fresh.m_uses.assign(count, -1);
    for (std::size_t i = 0; i < count; ++i) {
        fresh.m_rects[i] = ComputeTextureRect(document.Textures[i]);
        if (objects.readable()) fresh.m_uses[i] = objects.polygonsNaming(int(i));
    }
    // Bands round up: a map of 100 rows gets (100 + 31) / 32 = 4 bands, the last one partly past
    // the map.
    fresh.m_bands.assign(std::size_t((document.TextureMap.rows() + kBandRows - 1) / kBandRows), {});
    fresh.index();
    fresh.findShared();
    *this = std::move(fresh);
}

// A record out of range is ignored. The whole list is copied so a failed allocation leaves it
// untouched; use counts carry over, but every band is refilled, since the record's old bands are
// not known, and sharing is worked out again, since the change may make or break a pair.
void TextureList::recordChanged(const WadDocument& document, int record) {
    if (record < 0 || std::size_t(record) >= m_rects.size()) return;
    TextureList fresh = *this;
    fresh.m_rects[std::size_t(record)] = ComputeTextureRect(document.Textures[std::size_t(record)]);
    for (auto& band : fresh.m_bands) band.clear();
    fresh.index();
    fresh.findShared();
    *this = std::move(fresh);
}

// Rectangles are clipped to the rows the bands cover, not the map's exact rows. A rectangle from
// row -10, 50 rows high, keeps rows 0 to 39 and lands in bands 0 and 1. Records go in ascending
// order within each band.
void TextureList::index() {
    const std::int64_t rows = std::int64_t(m_bands.size()) * kBandRows;
    for (std::size_t i = 0; i < m_rects.size(); ++i) {
        const TextureRect& r = m_rects[i];
        const std::int64_t top = std::max<std::int64_t>(r.TexTop, 0);
        const std::int64_t bottom =
            std::min<std::int64_t>(std::int64_t(r.TexTop) + r.TexHeight, rows);
        if (top >= bottom || r.TexLeft >= kMapWidth || r.TexLeft + r.TexWidth <= 0) continue;
        for (std::int64_t band = top / kBandRows; band <= (bottom - 1) / kBandRows; ++band)
            m_bands[std::size_t(band)].push_back(int(i));
    }
}

// Records 3, 7 and 9 with one rectangle give sameAs 7 for 3, and 3 for both 7 and 9; records with
// a rectangle of their own keep -1.
void TextureList::findShared() {
    m_sameAs.assign(m_rects.size(), -1);
    std::map<std::tuple<std::int32_t, std::int32_t, int, int>, int> first;
    for (std::size_t i = 0; i < m_rects.size(); ++i) {
        const TextureRect& r = m_rects[i];
        const auto [at, fresh] =
            first.try_emplace({r.TexLeft, r.TexTop, r.TexWidth, r.TexHeight}, int(i));
        if (!fresh) {
            m_sameAs[i] = at->second;
            // The first of them shares with the next one.
            if (m_sameAs[std::size_t(at->second)] < 0) m_sameAs[std::size_t(at->second)] = int(i);
        }
    }
}

std::string TextureList::useText(int record) const {
    const std::int64_t n = uses(record);
    if (n < 0) return {};
    if (n == 0) return "unused";
    return std::to_string(n) + (n == 1 ? " polygon" : " polygons");
}

std::string TextureList::sharingText(int record) const {
    const int other = sameAs(record);
    return other < 0 ? std::string() : "same pixels as " + std::to_string(other);
}

std::vector<int> TextureList::rows(const WadDocument& document, const WadObjects& objects,
                                   const Filter& filter, SortKey key, bool descending) const {
    // The text is tried in turn as a record list, then (only with readable objects) as an object
    // label, and last as words looked for in the group and the name.
    const std::string text = trimmed(filter.text);
    std::string why;
    std::optional<std::vector<int>> listed;
    std::string words;
    if (!text.empty()) {
        listed = parseRecordList(text, why);
        if (!listed && objects.readable()) {
            // "movable 12" or "static 3": the records of that object.
            const std::string label = lower(text);
            for (const WadObject& object : objects.objects()) {
                if (lower(objectLabel(object)) == label) {
                    listed = objectRecords(object);
                    break;
                }
            }
        }
        if (!listed) words = lower(text);
    }
    std::vector<int> shown;
    const auto passes = [&](int record) {
        // A record whose use count is unknown (-1) fails the unused-only filter as well.
        if (filter.unusedOnly && uses(record) != 0) return false;
        if (filter.sharedOnly && sameAs(record) < 0) return false;
        if (words.empty()) return true;
        const TextureName& name = nameOf(document, record);
        return lower(name.Group).find(words) != std::string::npos ||
               lower(name.Name).find(words) != std::string::npos;
    };
    if (listed) {
        // A listed record at or past size() is dropped; the list's own order and repeats are kept.
        for (int record : *listed) {
            if (record < size() && passes(record)) shown.push_back(record);
        }
    } else {
        for (int record = 0; record < size(); ++record) {
            if (passes(record)) shown.push_back(record);
        }
    }
    const auto area = [&](int r) { return int(rect(r).TexWidth) * rect(r).TexHeight; };
    switch (key) {
        case SortKey::Number:
            break;
        case SortKey::Size:
            // Stable sorts leave ties in the order they came in: by number, or in the typed list's
            // order.
            std::stable_sort(shown.begin(), shown.end(),
                             [&](int a, int b) { return area(a) < area(b); });
            break;
        case SortKey::Group:
            std::stable_sort(shown.begin(), shown.end(), [&](int a, int b) {
                const TextureName &na = nameOf(document, a), &nb = nameOf(document, b);
                return std::tie(na.Group, na.Name) < std::tie(nb.Group, nb.Name);
            });
            break;
        case SortKey::Use:
            std::stable_sort(shown.begin(), shown.end(),
                             [&](int a, int b) { return uses(a) < uses(b); });
            break;
    }
    // The whole list is reversed, so ties end up in reverse order too.
    if (descending) std::reverse(shown.begin(), shown.end());
    return shown;
}

std::vector<int> TextureList::recordsTouching(const PixelRect& area) const {
    std::vector<int> found;
    if (area.empty() || m_bands.empty()) return found;
    // Bands are clipped at both ends: an area of rows 30 to 40 reads bands 0 and 1, and one lying
    // wholly above the map reads none.
    const int first = std::max(area.top, 0) / kBandRows;
    const int last = std::min((area.bottom - 1) / kBandRows, int(m_bands.size()) - 1);
    for (int band = first; band <= last; ++band) {
        for (int record : m_bands[std::size_t(band)]) {
            const TextureRect& r = rect(record);
            if (r.TexLeft < area.right && r.TexLeft + r.TexWidth > area.left &&
                r.TexTop < area.bottom && r.TexTop + r.TexHeight > area.top) {
                found.push_back(record);
            }
        }
    }
    // A rectangle spanning several bands is found once in each band it reaches; sorting then
    // dropping repeats leaves each record once.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

}  // namespace vellumor
