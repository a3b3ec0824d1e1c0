// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "document/wad_document.h"
#include "imaging/gdi.h"

namespace vellumor {

// The bitmap, read from the working directory, that gives the map image its pixel format.
inline const std::string kTemplatePath = "template24.bmp";

// The map image: MapSurface (256 x rows, 24 bits, bytes B, G, R) and the template context
// that gives it its format. Surfaces it replaces are freed once their successor exists.
class MapImage {
public:
    // Builds MapSurface from the document's map. Throws SurfaceException (before anything held
    // is replaced) when "template24.bmp" cannot be loaded or no surface can be made.
    void BuildMapImage(const WadDocument& document, Gdi& gdi,
                       const std::string& templatePath = kTemplatePath);
    // Builds MapSurface from `map`, `rows` rows high (missing rows black), with the first of
    // `templatePaths` that holds a bitmap; throws as above.
    void buildFrom(const TextureMap& map, int rows, Gdi& gdi,
                   const std::vector<std::string>& templatePaths = {kTemplatePath});
    // Frees every surface held; the image is empty afterwards.
    void release(Gdi& gdi);

    // The map surface's context, which the editor draws from; 0 before a build.
    Handle MapSurface() const { return m_mapSurface; }
    // The map surface's bitmap, for direct access to its pixels.
    Handle MapBitmap() const { return m_mapBitmap; }
    // The template's context, the reference for the map surface's format.
    Handle TemplateSurface() const { return m_templateSurface; }
    // Rows of the map surface.
    int rows() const { return m_rows; }

private:
    Handle m_mapSurface = 0;
    Handle m_mapBitmap = 0;
    Handle m_templateSurface = 0;
    Handle m_templateBitmap = 0;
    int m_rows = 0;
};

}  // namespace vellumor
