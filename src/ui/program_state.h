#pragma once

#include "document/wad_document.h"
#include "editor/editor_state.h"
#include "imaging/gdi.h"
#include "imaging/map_image.h"

namespace vellumor {

// Everything the program holds for one run, owned by the Application and handed to the window by
// reference, so every test starts from a fresh program. A plain struct: each layer adds the
// members it needs (the imaging and editor state join the document here).
struct ProgramState {
    WadDocument document;  // the one WAD in memory
    Gdi gdi;               // every drawing surface and device context
    MapImage mapImage;     // MapSurface: the map as a 24-bit image
    EditorState editor;    // current texture, zoom and working palette
};

}  // namespace vellumor
