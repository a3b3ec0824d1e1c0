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
// ".png", else a 24-bit bitmap. A failure is reported; a cancelled dialog says nothing.
FileResult ExportTexture(const MapModel& map, const TextureEditor& editor, Dialogs& dialogs);

// Import Texture: asks for an image of exactly the current texture's size and writes it into the
// texture's rectangle, texels off the map skipped, as one step of the history. An image of
// another size or one that cannot be read is reported and changes nothing; a cancelled dialog
// says nothing.
FileResult ImportTexture(MapModel& map, const TextureEditor& editor, Dialogs& dialogs);

}  // namespace vellumor
