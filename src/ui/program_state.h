// SPDX-License-Identifier: MIT
#pragma once

#include "commands/template_search.h"
#include "document/wad_document.h"
#include "editor/map_model.h"
#include "editor/texture_editor.h"
#include "imaging/gdi.h"

namespace vellumor {

// Everything the program holds for one run, owned by the Application and handed to the window by
// reference, so every test starts from a fresh program.
struct ProgramState {
    Gdi gdi;                                   // every drawing surface and device context
    MapModel map{gdi, templateSearchPaths()};  // the one WAD and MapSurface, written only here
    TextureEditor editor{map};                 // current texture, zoom, brush and working palette

    const WadDocument& document() const { return map.document(); }
};

}  // namespace vellumor
