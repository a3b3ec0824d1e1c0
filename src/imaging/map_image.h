#pragma once

#include <cstdint>
#include <string>

#include "document/choose_file.h"
#include "document/file_result.h"
#include "document/wad_document.h"
#include "imaging/gdi.h"

namespace vellumor {

// The bitmap, read from the working directory, that gives the map image its pixel format.
inline const std::string kTemplatePath = "template24.bmp";

// How the map view's scroll bar moves the picture inside its clip.
struct MapScroll {
    int rows = 0;
    std::int16_t maximum = 0;  // the bar runs from 0 to this; below 0 for maps under 512 rows

    // The picture's top for a scroll value: minus the value, scaled when the bar's range is
    // shorter than the map's.
    int topFor(int value) const;
};

// The scroll bar for a map of `rows` rows: maximum rows - 512 while that fits 16 bits, otherwise
// 32767 with the picture moved proportionally so the bar still reaches the last row.
MapScroll mapScrollFor(int rows);

// What the window applies to the map view after the map image changes.
struct MapViewGeometry {
    int viewHeight = 2;  // rows + 2
    MapScroll scroll;
};

// The view height and scroll bar for a map of `rows` rows.
MapViewGeometry mapViewGeometry(int rows);

// The map image: MapSurface (256 x rows, 24 bits, bytes B, G, R) and the template context
// that gives it its format. Surfaces it replaces are freed once their successor exists.
class MapImage {
public:
    // Builds MapSurface from the document's map. Throws SurfaceException (before anything held
    // is replaced) when "template24.bmp" cannot be loaded or no surface can be made.
    MapViewGeometry BuildMapImage(const WadDocument& document, Gdi& gdi,
                                  const std::string& templatePath = kTemplatePath);
    // Builds MapSurface from `map`, `rows` rows high (missing rows black); throws as above.
    MapViewGeometry buildFrom(const TextureMap& map, int rows, Gdi& gdi,
                              const std::string& templatePath = kTemplatePath);
    // Copies the 256 x rows map image to (0, 0) of `viewDc`; the view is told what changed.
    void ShowMapImage(Gdi& gdi, Handle viewDc) const;
    // Frees every surface held; the image is empty afterwards.
    void release(Gdi& gdi);

    // The map surface's context, which the editor draws from and paints into; 0 before a build.
    Handle MapSurface() const { return m_mapSurface; }
    // The map surface's bitmap, for direct access to its pixels.
    Handle MapBitmap() const { return m_mapBitmap; }
    // The template's context, the reference for the map surface's format.
    Handle TemplateSurface() const { return m_templateSurface; }
    // Rows of the map surface.
    int rows() const { return m_rows; }
    // The view height and scroll bar for the present map surface.
    MapViewGeometry geometry() const { return mapViewGeometry(m_rows); }

private:
    Handle m_mapSurface = 0;
    Handle m_mapBitmap = 0;
    Handle m_templateSurface = 0;
    Handle m_templateBitmap = 0;
    int m_rows = 0;
};

// Asks for a ".bmp" file and makes its pixels the document's map (MapBytes = 768 x height) and
// MapSurface's image. A file of another width, or one that cannot be read, is refused with its
// reason and changes nothing. Throws SurfaceException, with nothing changed, when no surface
// can be made. Afterwards the window applies mapImage.geometry() and shows the map.
FileResult LoadBitmapIntoMap(WadDocument& document, Gdi& gdi, MapImage& mapImage,
                             FileChooser& chooser, const std::string& templatePath = kTemplatePath);

// Shows the map in `viewDc` (0 for none), asks for a file name and writes the map there as a
// 24-bit Windows bitmap. Nothing chosen writes nothing; a failure leaves any old file as it was.
FileResult SaveAsBitmap(Gdi& gdi, const MapImage& mapImage, Handle viewDc, FileChooser& chooser);

// The dialog requests of the two bitmap commands.
FileRequest bitmapOpenRequest();
FileRequest bitmapSaveRequest();

}  // namespace vellumor
