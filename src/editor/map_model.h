#pragma once

#include <string>
#include <vector>

#include "base/pixels.h"
#include "document/wad_document.h"
#include "imaging/gdi.h"
#include "imaging/map_image.h"

namespace vellumor {

// The one WAD document and its map image (MapSurface), written only through this class: every
// change of the map lands in TextureMap and MapSurface together, so the two never differ, and
// its listeners hear which rectangle changed.
class MapModel {
public:
    // What views of the map are told. A replaced map may have another height.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void mapReplaced() {}
        virtual void mapPixelsChanged(const PixelRect& area) { (void)area; }
        virtual void recordChanged(int index) { (void)index; }
    };

    explicit MapModel(Gdi& gdi, std::string templatePath = kTemplatePath);
    ~MapModel();
    MapModel(const MapModel&) = delete;
    MapModel& operator=(const MapModel&) = delete;

    const WadDocument& document() const { return m_document; }
    Gdi& gdi() const { return m_gdi; }
    const MapImage& image() const { return m_image; }
    Handle MapSurface() const { return m_image.MapSurface(); }
    // The pixels of MapSurface, or null before the first map.
    const Bitmap* surfacePixels() const;
    const std::string& templatePath() const { return m_templatePath; }
    // Where the next build looks for the template; the map held stays.
    void setTemplatePath(std::string path) { m_templatePath = std::move(path); }

    // Whole replacements. Each builds the new MapSurface first and throws SurfaceException, with
    // nothing changed, when it cannot be made.
    // A whole WAD: everything, the typed names emptied by its reader.
    void replaceDocument(WadDocument document);
    // The front of a WAD (header, table and map); the tail and the typed names stay.
    void replaceImageData(WadDocument front);
    // A new map, of any height; MapBytes follows it.
    void replaceMap(TextureMap map);

    // Writes `colour` to every pixel of `area` that lies on the map; returns what was written.
    PixelRect fill(const PixelRect& area, RgbTriple colour);
    void setRecord(int index, const TextureRecord& record);
    // Texture names live in memory only; an index past the names is ignored.
    void setTextureGroup(int index, const std::string& group);
    void setTextureName(int index, const std::string& name);

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    // Whether MapSurface holds exactly TextureMap (true when both are empty).
    bool surfaceMatchesMap() const;

private:
    void buildSurface(const TextureMap& map, int rows);
    void notifyReplaced();

    Gdi& m_gdi;
    std::string m_templatePath;
    WadDocument m_document;
    MapImage m_image;
    std::vector<Listener*> m_listeners;
};

}  // namespace vellumor
