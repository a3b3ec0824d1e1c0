// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/pixels.h"
#include "document/wad_document.h"
#include "document/wad_objects.h"
#include "editor/history.h"
#include "editor/texture_index.h"
#include "imaging/gdi.h"
#include "imaging/map_image.h"

namespace vellumor {

// The first values of the pixels a stroke wrote, in 16 x 16 tiles, and where it wrote.
struct StrokeRecord {
    static constexpr int kTile = 16;
    int texture = -1;
    PixelRect written;
    std::unordered_map<std::uint64_t, std::vector<RgbTriple>> tiles;
};

// The one WAD document and its map image (MapSurface), written only through this class: every
// change of the map lands in TextureMap and MapSurface together, so the two never differ, and
// its listeners hear which rectangle changed.
class MapModel {
public:
    // What views of the map are told, after the change. A replaced map may have another height;
    // a replaced document or image data may have another table as well.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void mapReplaced() {}
        virtual void mapPixelsChanged(const PixelRect& area) { (void)area; }
        virtual void recordChanged(int index) { (void)index; }
        // What can be undone or redone, or whether the document is modified, may have changed
        // (a texture name too).
        virtual void historyChanged() {}
    };

    explicit MapModel(Gdi& gdi, std::string templatePath = kTemplatePath);
    // The template is looked for at each of `templatePaths` in turn.
    MapModel(Gdi& gdi, std::vector<std::string> templatePaths);
    ~MapModel();
    MapModel(const MapModel&) = delete;
    MapModel& operator=(const MapModel&) = delete;

    const WadDocument& document() const { return m_document; }
    // The objects after the map, read when a WAD loads or is replaced whole;
    // read-only, never written: a save writes the tail's bytes as they were loaded.
    const WadObjects& objects() const { return m_objects; }
    Gdi& gdi() const { return m_gdi; }
    const MapImage& image() const { return m_image; }
    Handle MapSurface() const { return m_image.MapSurface(); }
    // The pixels of MapSurface, or null before the first map.
    const Bitmap* surfacePixels() const;
    const std::vector<std::string>& templatePaths() const { return m_templatePaths; }
    // Where the next build looks for the template; the map held stays.
    void setTemplatePath(std::string path) { m_templatePaths = {std::move(path)}; }

    // Whole replacements. Each builds the new MapSurface first and throws SurfaceException, with
    // nothing changed, when it cannot be made.
    // A whole WAD: everything, the typed names emptied by its reader. The history starts anew;
    // `path` is the file it came from, and the document is unmodified.
    void replaceDocument(WadDocument document, std::string path = {});
    // A new map, of any height; MapBytes follows it. One step of the history.
    void replaceMap(TextureMap map);

    // Writes `colour` to every pixel of `area` that lies on the map; returns that part of
    // `area`. Pixels the previous fill already gave this colour, with nothing written since, are
    // skipped: a brush step writes and reports only the strip it uncovers. Within a stroke, the
    // pixels' first values are kept for the stroke's step.
    PixelRect fill(const PixelRect& area, RgbTriple colour);
    // A stroke on texture `texture`, from a press to the release: what it writes is one step. A
    // change of another kind while it runs (an undo, a redo, an "Update", a new map, an import)
    // closes the step so far first, and the rest of the stroke is a new step.
    void beginStroke(int texture);
    void endStroke();
    bool strokeUnderWay() const { return m_stroke.has_value(); }
    // The stroke goes on over another texture: the step so far is closed.
    void strokeOnTexture(int texture);
    // Stores a record; a change is one step.
    void setRecord(int index, const TextureRecord& record);
    // Points record `index` at `record`, whose rectangle lies wholly on the map, and writes
    // `pixels` (that rectangle's size, rows top first) there: one step.
    void placeTexture(int index, const TextureRecord& record, const std::vector<RgbTriple>& pixels);
    // Appends `rows` rows of `colour` to the map, MapBytes with them: one step. Returns false, with
    // nothing changed, when MapBytes could not count the bytes.
    bool appendRows(int rows, RgbTriple colour);
    // A texture's group and name, which the names file beside the WAD keeps; an index past the
    // names is ignored. A change is no step of the history: typing is undone in its field.
    void setTextureGroup(int index, const std::string& group);
    void setTextureName(int index, const std::string& name);

    // Undo and redo: the texture the step was made on (-1 for a whole map); nothing when there
    // was no step. The step of a stroke
    // under way is closed first. Throws SurfaceException, with the step kept and nothing changed,
    // when a whole map comes back and no map image can be made for it.
    struct Applied {
        int texture;
    };
    std::optional<Applied> undo();
    std::optional<Applied> redo();
    bool canUndo() const { return m_history.canUndo() || stepPending(); }
    bool canRedo() const { return m_history.canRedo() && !stepPending(); }
    const History& history() const { return m_history; }
    // The most the history keeps, in stored bytes.
    void setHistoryLimit(std::size_t bytes);

    // Whether a document is loaded (its map image exists), and the file it was loaded from or
    // last saved to (empty when none).
    bool hasDocument() const { return surfacePixels() != nullptr; }
    const std::string& documentPath() const { return m_path; }
    // Whether what a save would write differs from what was last loaded or saved: a stroke from
    // its first texel, any step away from the clean point, or a texture name that differs.
    bool modified() const { return stepPending() || !m_history.isClean() || m_changedNames > 0; }
    // The document was written whole to `path`: it is unmodified from here on. Without
    // `namesWritten` its names are in no file, so a document with names stays modified.
    void documentSaved(std::string path, bool namesWritten = true);
    // The document holds changes that are in no file (a recovered copy).
    void markModified();

    // The textures whose rectangles hold map pixel (x, y), lowest number first.
    std::vector<int> texturesAt(int x, int y) const;

    // Writes a block of `area`'s size (rows left to right, top to bottom) into the part of `area`
    // that lies on the map, as one step of the history made on texture `texture`; returns that
    // part. The step keeps the pixels it replaced, in memory the history's steps share.
    PixelRect putBlock(const PixelRect& area, const RgbTriple* pixels, int texture);
    PixelRect putBlock(const PixelRect& area, const std::vector<RgbTriple>& pixels, int texture) {
        return putBlock(area, pixels.data(), texture);
    }

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    // Whether MapSurface holds exactly TextureMap (true when both are empty).
    bool surfaceMatchesMap() const;

private:
    using Stroke = StrokeRecord;

    void buildSurface(const TextureMap& map, int rows);
    void notifyReplaced();
    void notifyHistory();
    void tableChanged(int index);
    PixelRect onMap(const PixelRect& area) const;
    void writePixels(const PixelRect& area, const RgbTriple* pixels, std::size_t stride);
    void exchangePixels(const PixelRect& area, RgbTriple* pixels);
    void keepFirstValues(const PixelRect& area);
    void closeStrokeStep();
    void fillPart(const PixelRect& area, RgbTriple colour);
    bool stepPending() const { return m_stroke && !m_stroke->written.empty(); }
    template <typename Result>
    void keep(Step& step, Result (History::*where)(Step));
    void setNamePart(int index, std::string TextureName::*part, const std::string& text);
    // Whether texture `index`'s names differ from those last loaded or saved.
    bool nameChanged(int index) const;
    Applied apply(Step& step);
    void swapPixels(Step& step);
    void swapRecord(Step& step);

    Gdi& m_gdi;
    std::vector<std::string> m_templatePaths;
    WadDocument m_document;
    WadObjects m_objects;
    std::string m_path;
    MapImage m_image;
    History m_history;
    std::optional<Stroke> m_stroke;
    // The last fill and its colour, while nothing else has written to the map since.
    std::optional<PixelRect> m_lastFill;
    RgbTriple m_lastColour;
    // The names last loaded or saved (only textures that have one), and how many textures' names
    // differ from them now.
    std::unordered_map<int, TextureName> m_savedNames;
    std::size_t m_changedNames = 0;
    mutable TextureIndex m_index;
    mutable bool m_indexStale = true;
    std::vector<Listener*> m_listeners;
};

}  // namespace vellumor
