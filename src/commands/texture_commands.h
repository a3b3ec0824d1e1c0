// SPDX-License-Identifier: MIT
#pragma once

#include "commands/dialogs.h"
#include "document/file_result.h"
#include "editor/map_model.h"
#include "editor/texture_editor.h"

namespace vellumor {

FileRequest textureExportRequest();
FileRequest textureImportRequest();

// Export Texture: asks for a file name and writes the current texture there, TexWidth x
// TexHeight, texels off the map in the transparent magenta: a PNG file when the name ends in
// ".png", a 24-bit bitmap when it ends in ".bmp"; any other name is refused. A failure is
// reported; a cancelled dialog says nothing.
FileResult ExportTexture(const MapModel& map, const TextureEditor& editor, Dialogs& dialogs);

// Import Texture: asks for an image and puts it into the current texture as
// putImageIntoTexture does: one step of the history, an image of another size asked about. An
// image that cannot be read is reported and changes nothing; a cancelled dialog or question says
// nothing and returns "nothing chosen".
FileResult ImportTexture(MapModel& map, const TextureEditor& editor, Dialogs& dialogs);

// Give Texture Own Pixels: copies the current texture's pixels (texels off the map in magenta)
// to the first free place on the map that holds it inside one page, and points its record
// there, flips kept, as one step. When no page has room, says so with the size needed and
// changes nothing. Returns whether the texture moved.
bool GiveTextureOwnPixels(MapModel& map, const TextureEditor& editor, Dialogs& dialogs);

// Add Texture Page: appends one page of 256 rows in magenta to the map, as one step. A map that
// cannot grow is reported. Returns whether the page was added.
bool AddTexturePage(MapModel& map, Dialogs& dialogs);

}  // namespace vellumor
