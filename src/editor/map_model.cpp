// SPDX-License-Identifier: MIT
#include "editor/map_model.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "editor/texture_geometry.h"
#include "imaging/pixel_swap.h"
#include "imaging/surface_operations.h"

namespace vellumor {

namespace {

// The textures that have a group or a name, with them.
std::unordered_map<int, TextureName> namedTextures(const std::vector<TextureName>& names) {
    // Maps each index to its name for entries with a group or a name. Empty entries are left out,
    // and nameChanged treats a missing entry as saved empty.
    std::unordered_map<int, TextureName> named;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!names[i].Group.empty() || !names[i].Name.empty()) named.emplace(int(i), names[i]);
    }
    return named;
}

// The objects after the map; a WAD whose objects there is no memory for still loads.
WadObjects readObjects(const std::vector<std::uint8_t>& tail, std::int32_t records) {
    // Only an allocation failure is turned into unreadable objects; any other exception from
    // readWadObjects goes on to the caller.
    try {
        return readWadObjects(tail, records);
    } catch (const std::bad_alloc&) {
        return WadObjects::unreadable("there is not enough memory to read them");
    }
}

}  // namespace

MapModel::MapModel(Gdi& gdi, std::string templatePath)
    : MapModel(gdi, std::vector<std::string>{std::move(templatePath)}) {}

MapModel::MapModel(Gdi& gdi, std::vector<std::string> templatePaths)
    : m_gdi(gdi), m_templatePaths(std::move(templatePaths)) {}

// Releases the image's objects through m_gdi, which must still exist at this point.
MapModel::~MapModel() {
    m_image.release(m_gdi);
}

// May be null. onMap then leaves nothing, and surfaceMatchesMap accepts only an empty map.
const Bitmap* MapModel::surfacePixels() const {
    return m_gdi.bitmap(m_image.MapBitmap());
}

void MapModel::buildSurface(const TextureMap& map, int rows) {
    m_image.buildFrom(map, rows, m_gdi, m_templatePaths);
}

void MapModel::replaceDocument(WadDocument document, std::string path) {
    // Names, objects and the surface are all made from the new document before any member is
    // assigned.
    std::unordered_map<int, TextureName> names = namedTextures(document.TextureNames);
    WadObjects objects = readObjects(document.WadTail, document.NumTextures);
    buildSurface(document.TextureMap, rowsForMapBytes(document.MapBytes));
    m_document = std::move(document);
    m_objects = std::move(objects);
    m_savedNames = std::move(names);
    m_changedNames = 0;
    m_path = std::move(path);
    m_stroke.reset();
    m_lastFill.reset();
    // clear() also makes the loaded state the clean point.
    m_history.clear();
    notifyReplaced();
    notifyHistory();
}

void MapModel::replaceMap(TextureMap map) {
    // The stroke's step first: made after the new surface, a failure to make it would leave the
    // surface and the map apart.
    closeStrokeStep();
    // The surface is built from the new map before the swap: if building throws, the document
    // keeps its old map.
    buildSurface(map, map.rows());
    Step step;
    step.kind = Step::Kind::Map;
    // The old byte count and the old map move into the step, so applying the step swaps them back
    // in.
    step.mapBytes = std::exchange(m_document.MapBytes, std::int32_t(map.rows()) * kMapRowBytes);
    step.map = std::exchange(m_document.TextureMap, std::move(map));
    m_lastFill.reset();
    // keep() turns a failed push into a cleared history rather than an exception, because the
    // document has already changed.
    keep(step, &History::push);
    notifyReplaced();
    notifyHistory();
}

// Clips to the map's width, its rows and the surface's height. With no surface, the height is 0
// and nothing is left. For {-5, 10, 300, 20} on a 512-row map, the result is {0, 10, kMapWidth,
// 20}.
PixelRect MapModel::onMap(const PixelRect& area) const {
    const Bitmap* surface = surfacePixels();
    const PixelRect clipped{
        std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, kMapWidth),
        std::min({area.bottom, m_document.TextureMap.rows(), surface ? surface->height() : 0})};
    // An empty result becomes the default rectangle, so callers such as placeTexture can compare
    // results directly.
    return clipped.empty() ? PixelRect{} : clipped;
}

PixelRect MapModel::putBlock(const PixelRect& area, const RgbTriple* pixels, int texture) {
    const PixelRect clipped = onMap(area);
    if (clipped.empty()) return {};
    closeStrokeStep();
    // The step keeps the part on the map as it is now; taken and held first, so that without
    // memory for it nothing changes.
    const std::size_t width = std::size_t(area.right - area.left);
    const std::size_t clippedWidth = std::size_t(clipped.right - clipped.left);
    Step step;
    step.kind = Step::Kind::Pixels;
    step.texture = texture;
    step.area = clipped;
    step.pixels = StepPixels(clippedWidth * std::size_t(clipped.bottom - clipped.top));
    const TextureMap& map = m_document.TextureMap;
    RgbTriple* kept = step.pixels.data();
    for (int y = clipped.top; y < clipped.bottom; ++y, kept += clippedWidth) {
        // memcpy counts three bytes per RgbTriple.
        std::memcpy(kept, map.row(y) + clipped.left, clippedWidth * 3);
    }
    m_history.push(std::move(step));
    // `pixels` covers the whole `area` in rows `width` apart, so it is offset by the rows and
    // columns clipped off. For an area 10 wide with left -3 and top -2, writing starts at pixels +
    // 23.
    writePixels(clipped,
                pixels + std::size_t(clipped.top - area.top) * width +
                    std::size_t(clipped.left - area.left),
                width);
    notifyHistory();
    return clipped;
}

std::vector<int> MapModel::texturesAt(int x, int y) const {
    if (m_indexStale) {
        // The index is rebuilt lazily: tableChanged and notifyReplaced only mark it stale, so a
        // run of edits costs one rebuild at the next lookup.
        m_index.rebuild(m_document.Textures);
        m_indexStale = false;
    }
    return m_index.texturesAt(x, y);
}

void MapModel::tableChanged(int index) {
    m_indexStale = true;
    for (Listener* listener : m_listeners) listener->recordChanged(index);
}

PixelRect MapModel::fill(const PixelRect& area, RgbTriple colour) {
    const PixelRect clipped = onMap(area);
    if (clipped.empty()) return {};
    // Forgotten until every part is written: a part that finds no memory leaves it unknown.
    const std::optional<PixelRect> last = std::exchange(m_lastFill, std::nullopt);
    const int top = last ? std::max(clipped.top, last->top) : 0;
    const int bottom = last ? std::min(clipped.bottom, last->bottom) : 0;
    const int left = last ? std::max(clipped.left, last->left) : 0;
    const int right = last ? std::min(clipped.right, last->right) : 0;
    // When the colour matches and the rectangles overlap, only the bands of `clipped` outside the
    // last fill are written. Take last {0,0,10,10} and now {5,5,15,15}: top is 5, bottom 10, left
    // 5 and right 10. So "above" and "left" are empty, "below" is {5,10,15,15} and "right" is
    // {10,5,15,10}.
    if (!last || !(m_lastColour == colour) || top >= bottom || left >= right) {
        fillPart(clipped, colour);
    } else {
        fillPart({clipped.left, clipped.top, clipped.right, top}, colour);        // above
        fillPart({clipped.left, bottom, clipped.right, clipped.bottom}, colour);  // below
        fillPart({clipped.left, top, left, bottom}, colour);                      // left
        fillPart({right, top, clipped.right, bottom}, colour);                    // right
    }
    // This reuse assumes the last filled pixels are untouched. writePixels and exchangePixels
    // reset m_lastFill, so it is set again only here, after every part.
    m_lastFill = clipped;
    m_lastColour = colour;
    return clipped;
}

void MapModel::fillPart(const PixelRect& area, RgbTriple colour) {
    if (area.empty()) return;
    // A stroke's first write is when it first holds something to undo, so the history is announced
    // once per step rather than on every write.
    const bool firstWrite = m_stroke && m_stroke->written.empty();
    // The original values are kept before this write overwrites them.
    if (m_stroke) keepFirstValues(area);
    // One row of the colour, as wide as the part (a brush step's strip is often one texel).
    std::array<RgbTriple, kMapWidth> row;
    // Clipping keeps the width within kMapWidth. With a stride of 0, writePixels reads this one
    // row for every row of the part.
    std::fill_n(row.begin(), area.right - area.left, colour);
    writePixels(area, row.data(), 0);
    if (firstWrite) notifyHistory();
}

// Writes rows of pixels, `stride` apart (0: the same row each time), into the map and the
// surface, and tells the views.
void MapModel::writePixels(const PixelRect& area, const RgbTriple* pixels, std::size_t stride) {
    // Any write invalidates the incremental fill.
    m_lastFill.reset();
    TextureMap& map = m_document.TextureMap;
    Bitmap* surface = m_gdi.bitmap(m_image.MapBitmap());
    const int width = area.right - area.left;
    for (int y = area.top; y < area.bottom; ++y, pixels += stride) {
        // A surface row holds each pixel's three bytes in the reverse order of the map's, hence
        // the swap in both branches.
        std::uint8_t* out = surface->row(y) + std::size_t(area.left) * 3;
        if (stride == 0) {
            // A brush's short rows: a plain loop beats the call of a wide kernel.
            std::copy(pixels, pixels + width, map.row(y) + area.left);
            for (int x = 0; x < width; ++x, out += 3) {
                out[0] = pixels[x].B;
                out[1] = pixels[x].G;
                out[2] = pixels[x].R;
            }
            continue;
        }
        std::memcpy(map.row(y) + area.left, pixels, std::size_t(width) * 3);
        swapRedBlue(reinterpret_cast<const std::uint8_t*>(pixels), out, std::size_t(width));
    }
    for (Listener* listener : m_listeners) listener->mapPixelsChanged(area);
}

void MapModel::beginStroke(int texture) {
    // A stroke already under way is closed first, so its step goes into the history before the new
    // one starts.
    endStroke();
    m_stroke = Stroke{};  // not emplace(): clang 14 cannot build the nested struct there
    m_stroke->texture = texture;
}

void MapModel::strokeOnTexture(int texture) {
    // A change of texture closes the step so far, which keeps each step to one texture.
    if (!m_stroke || m_stroke->texture == texture) return;
    closeStrokeStep();
    m_stroke->texture = texture;
}

void MapModel::keepFirstValues(const PixelRect& area) {
    constexpr int kTile = Stroke::kTile;
    const TextureMap& map = m_document.TextureMap;
    // Tiles are kTile pixels square, keyed by tile row above the tile column in the low eight
    // bits. The first touch of a tile copies its current pixels. Later writes in the same stroke
    // find the key and keep those originals.
    for (int ty = area.top / kTile; ty <= (area.bottom - 1) / kTile; ++ty) {
        for (int tx = area.left / kTile; tx <= (area.right - 1) / kTile; ++tx) {
            const std::uint64_t key = std::uint64_t(ty) << 8 | std::uint64_t(tx);
            if (m_stroke->tiles.contains(key)) continue;
            // Filled before it goes in: a tile is in the stroke whole or not at all.
            std::vector<RgbTriple> tile(kTile * kTile);
            // The bottom tile may run past the map's last row; those rows are not copied.
            const int rows = std::min(kTile, map.rows() - ty * kTile);
            for (int r = 0; r < rows; ++r) {
                const RgbTriple* from = map.row(ty * kTile + r) + tx * kTile;
                std::copy(from, from + kTile, tile.begin() + r * kTile);
            }
            m_stroke->tiles.emplace(key, std::move(tile));
        }
    }
    // This is a bounding rectangle. It can hold pixels the stroke never wrote, and closeStrokeStep
    // takes those from the map as they stand.
    m_stroke->written = m_stroke->written.united(area);
}

void MapModel::endStroke() {
    if (!m_stroke) return;
    closeStrokeStep();
    m_stroke.reset();
}

// The stroke's step so far goes into the history; the stroke, if it goes on, starts a new one.
// When there is no memory for the step, the stroke keeps what it wrote and a later close makes
// its step.
void MapModel::closeStrokeStep() {
    if (!stepPending()) return;
    Stroke& stroke = *m_stroke;
    const PixelRect& area = stroke.written;
    // The rectangle's values before the stroke: as they are now, but where the stroke wrote.
    Step step;
    step.kind = Step::Kind::Pixels;
    step.texture = stroke.texture;
    step.area = area;
    const int width = area.right - area.left;
    step.pixels = StepPixels(std::size_t(width) * std::size_t(area.bottom - area.top));
    const TextureMap& map = m_document.TextureMap;
    // Every written pixel lies in a kept tile, so it gets its value from before the stroke. The
    // rest of the bounding rectangle is unchanged and comes from the map.
    for (int y = area.top; y < area.bottom; ++y) {
        RgbTriple* out = step.pixels.data() + std::size_t(y - area.top) * std::size_t(width);
        for (int x = area.left; x < area.right; ++x) {
            constexpr int kTile = Stroke::kTile;
            const auto tile =
                stroke.tiles.find(std::uint64_t(y / kTile) << 8 | std::uint64_t(x / kTile));
            out[x - area.left] = tile != stroke.tiles.end()
                                     ? tile->second[std::size_t(y % kTile * kTile + x % kTile)]
                                     : map(x, y);
        }
    }
    // The push comes before the clearing below. In the other order, a failed push would lose the
    // original values.
    m_history.push(std::move(step));
    stroke.tiles.clear();
    stroke.written = {};
    notifyHistory();
}

void MapModel::setRecord(int index, const TextureRecord& record) {
    // Out-of-range indices and unchanged records make no step.
    if (index < 0 || std::size_t(index) >= m_document.Textures.size()) return;
    TextureRecord& stored = m_document.Textures[std::size_t(index)];
    if (stored == record) return;
    closeStrokeStep();
    Step step;
    step.kind = Step::Kind::Record;
    step.texture = index;
    step.record = stored;
    m_history.push(std::move(step));  // first: without memory for it, nothing changes
    stored = record;
    tableChanged(index);
    notifyHistory();
}

std::optional<MapModel::Applied> MapModel::undo() {
    closeStrokeStep();
    // The open stroke's step is pushed first, so an undo takes back the latest stroke.
    if (!m_history.canUndo()) return std::nullopt;
    Step step = m_history.takeUndo();
    std::optional<Applied> applied;
    try {
        applied = apply(step);
    } catch (...) {
        // If applying throws, the step goes back to the undo side and the exception continues to
        // the caller.
        keep(step, &History::putBackUndo);
        notifyHistory();
        throw;
    }
    keep(step, &History::undone);
    notifyHistory();
    return applied;
}

std::optional<MapModel::Applied> MapModel::redo() {
    closeStrokeStep();
    if (!m_history.canRedo()) return std::nullopt;
    Step step = m_history.takeRedo();
    std::optional<Applied> applied;
    try {
        applied = apply(step);
    } catch (...) {
        keep(step, &History::putBackRedo);
        notifyHistory();
        throw;
    }
    keep(step, &History::redone);
    notifyHistory();
    return applied;
}

// When there is no memory to keep the step, the whole history goes: its other steps may belong
// to a map of another size, and none of them may be applied without this one.
template <typename Result>
void MapModel::keep(Step& step, Result (History::*where)(Step)) {
    // This is a template because push returns Step& while the other History calls return void.
    try {
        (m_history.*where)(std::move(step));
    } catch (const std::bad_alloc&) {
        m_history.clear();
        m_history.forgetClean();  // the document has moved away from what was saved
    }
}

void MapModel::markModified() {
    // The document no longer matches any state in the history, so isClean stays false until the
    // next markClean or clear.
    m_history.forgetClean();
    notifyHistory();
}

void MapModel::documentSaved(std::string path, bool namesWritten) {
    std::unordered_map<int, TextureName> names = namedTextures(m_document.TextureNames);
    closeStrokeStep();
    // When the names were not written, nothing counts as saved, so every named texture is a
    // change. m_changedNames is their count, and nameChanged agrees because it finds no saved
    // entries.
    m_changedNames = namesWritten ? 0 : names.size();
    m_savedNames = namesWritten ? std::move(names) : std::unordered_map<int, TextureName>{};
    m_path = std::move(path);
    m_history.markClean();
    notifyHistory();
}

// Swaps the step's state with the document's.
MapModel::Applied MapModel::apply(Step& step) {
    switch (step.kind) {
        case Step::Kind::Pixels:
            swapPixels(step);
            break;
        case Step::Kind::Record:
            swapRecord(step);
            break;
        case Step::Kind::Placement:
            swapPixels(step);
            swapRecord(step);
            break;
        case Step::Kind::Map: {
            // The surface is built from the step's map before the swap: if building throws, the
            // document and the step stay as they were.
            buildSurface(step.map, step.map.rows());
            m_lastFill.reset();
            std::swap(m_document.TextureMap, step.map);
            std::swap(m_document.MapBytes, step.mapBytes);
            notifyReplaced();
            break;
        }
    }
    // Map steps carry texture -1, which stands for the whole map.
    return {step.texture};
}

void MapModel::swapPixels(Step& step) {
    exchangePixels(step.area, step.pixels.data());
}

// The map's pixels in `area` and `pixels` (its rows, packed) trade places; the surface shows the
// new ones and the views are told.
void MapModel::exchangePixels(const PixelRect& area, RgbTriple* pixels) {
    m_lastFill.reset();
    TextureMap& map = m_document.TextureMap;
    Bitmap* surface = m_gdi.bitmap(m_image.MapBitmap());
    const std::size_t width = std::size_t(area.right - area.left);
    std::array<RgbTriple, kMapWidth> row;
    RgbTriple* theirs = pixels;
    for (int y = area.top; y < area.bottom; ++y, theirs += width) {
        RgbTriple* mine = map.row(y) + area.left;
        // Three copies through a stack row trade the two sets of pixels. `mine` then holds the new
        // pixels, which are written to the surface with their bytes reversed. The same swap serves
        // both undo and redo.
        std::memcpy(row.data(), mine, width * 3);
        std::memcpy(mine, theirs, width * 3);
        std::memcpy(theirs, row.data(), width * 3);
        swapRedBlue(reinterpret_cast<const std::uint8_t*>(mine),
                    surface->row(y) + std::size_t(area.left) * 3, width);
    }
    for (Listener* listener : m_listeners) listener->mapPixelsChanged(area);
}

void MapModel::swapRecord(Step& step) {
    TextureRecord& stored = m_document.Textures[std::size_t(step.texture)];
    std::swap(stored, step.record);
    tableChanged(step.texture);
}

void MapModel::placeTexture(int index, const TextureRecord& record,
                            const std::vector<RgbTriple>& pixels) {
    // Refused without any change when the index is out of range, the rectangle is not wholly on
    // the map, or the pixel count does not match the rectangle.
    if (index < 0 || std::size_t(index) >= m_document.Textures.size()) return;
    const TextureRect rect = ComputeTextureRect(record);
    const PixelRect area{rect.TexLeft, rect.TexTop, rect.TexLeft + rect.TexWidth,
                         rect.TexTop + rect.TexHeight};
    if (onMap(area) != area) return;
    const std::size_t width = std::size_t(rect.TexWidth);
    if (pixels.size() != width * std::size_t(rect.TexHeight)) return;
    closeStrokeStep();
    Step step;
    step.kind = Step::Kind::Placement;
    step.texture = index;
    step.area = area;
    // The step keeps both the old record and the old pixels, so one undo reverts both.
    step.record = m_document.Textures[std::size_t(index)];
    step.pixels = StepPixels(pixels.size());
    for (int y = area.top; y < area.bottom; ++y) {
        const RgbTriple* old = m_document.TextureMap.row(y) + area.left;
        std::copy(old, old + width, step.pixels.data() + std::size_t(y - area.top) * width);
    }
    m_history.push(std::move(step));  // first: without memory for it, nothing changes
    writePixels(area, pixels.data(), width);
    m_document.Textures[std::size_t(index)] = record;
    tableChanged(index);
    notifyHistory();
}

bool MapModel::appendRows(int rows, RgbTriple colour) {
    const TextureMap& old = m_document.TextureMap;
    if (rows <= 0 || old.empty() ||
        std::int64_t(old.rows()) + rows > std::numeric_limits<std::int32_t>::max() / kMapRowBytes) {
        return false;
    }
    TextureMap map = TextureMap::uninitialized(old.rows() + rows);
    // The old rows are copied and the new ones filled with `colour`. replaceMap then makes the
    // whole change one undoable Map step.
    std::copy(old.bytes().begin(), old.bytes().end(), map.bytes().begin());
    std::fill(map.row(old.rows()), map.row(old.rows()) + std::size_t(rows) * kMapWidth, colour);
    replaceMap(std::move(map));
    return true;
}

void MapModel::setTextureGroup(int index, const std::string& group) {
    setNamePart(index, &TextureName::Group, group);
}

void MapModel::setTextureName(int index, const std::string& name) {
    setNamePart(index, &TextureName::Name, name);
}

void MapModel::setNamePart(int index, std::string TextureName::*part, const std::string& text) {
    // Name edits make no history step. m_changedNames counts the textures whose names differ from
    // the saved ones.
    std::vector<TextureName>& names = m_document.TextureNames;
    if (index < 0 || std::size_t(index) >= names.size()) return;
    TextureName& stored = names[std::size_t(index)];
    if (stored.*part == text) return;
    const bool before = nameChanged(index);
    stored.*part = text;
    const bool after = nameChanged(index);
    // The count is adjusted by this one entry's change. For example, an entry that differed before
    // and equals the saved name after subtracts 1.
    m_changedNames = m_changedNames + (after ? 1 : 0) - (before ? 1 : 0);
    notifyHistory();
}

bool MapModel::nameChanged(int index) const {
    const TextureName& name = m_document.TextureNames[std::size_t(index)];
    const auto saved = m_savedNames.find(index);
    // A texture with no saved entry was saved empty, so any group or name on it counts as a
    // change.
    return saved == m_savedNames.end() ? !(name.Group.empty() && name.Name.empty())
                                       : !(name == saved->second);
}

void MapModel::addListener(Listener* listener) {
    m_listeners.push_back(listener);
}

void MapModel::removeListener(Listener* listener) {
    // Removes every occurrence of the pointer.
    std::erase(m_listeners, listener);
}

void MapModel::notifyHistory() {
    for (Listener* listener : m_listeners) listener->historyChanged();
}

void MapModel::setHistoryLimit(std::size_t bytes) {
    // Lowering the limit can drop old steps, so the views are told.
    m_history.setLimit(bytes);
    notifyHistory();
}

void MapModel::notifyReplaced() {
    m_indexStale = true;
    for (Listener* listener : m_listeners) listener->mapReplaced();
}

bool MapModel::surfaceMatchesMap() const {
    const TextureMap& map = m_document.TextureMap;
    const Bitmap* surface = surfacePixels();
    if (!surface) return map.empty();
    // The surface may be taller than the map. Only the map's rows are compared, with each pixel's
    // three bytes in reverse order.
    if (surface->width() != kMapWidth || surface->height() < map.rows()) return false;
    for (int y = 0; y < map.rows(); ++y) {
        const auto* from = reinterpret_cast<const std::uint8_t*>(map.row(y));
        const std::uint8_t* to = surface->row(y);
        for (int i = 0; i < kMapRowBytes; i += 3) {
            if (from[i] != to[i + 2] || from[i + 1] != to[i + 1] || from[i + 2] != to[i]) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace vellumor
