// SPDX-License-Identifier: MIT
#include "commands/texture_commands.h"

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "commands/messages.h"
#include "commands/texture_transfer.h"
#include "commands/wad_commands.h"
#include "editor/free_place.h"
#include "editor/texture_geometry.h"
#include "imaging/texture_image.h"

namespace vellumor {

// The filter is label and pattern pairs joined by '|', after the combined entry
// kBitmapOrPngFilter.
FileRequest textureExportRequest() {
    const std::string filter =
        std::string(kBitmapOrPngFilter) + "|PNG image|*.png|Windows Bitmap|*.bmp";
    return {"Export Texture", "png", filter, DialogMode::Save, {}};
}

// Any image Qt reads may be imported: all of them together, then each kind on its own.
FileRequest textureImportRequest() {
    std::string filter = std::string(kBitmapOrPngFilter) + "|Every image Vellumor reads|" +
                         readableImagePatterns() + "|Windows Bitmap|*.bmp|PNG image|*.png";
    // Formats that already have their own entries in the filter are passed over, so none is
    // offered twice.
    for (const std::string& format : readableImageFormats()) {
        if (format == "bmp" || format == "png") continue;
        std::string kind = format;
        // The label is the format name upper-cased, so "gif" gives "GIF image|*.gif". The cast to
        // unsigned char keeps toupper defined for bytes above 127.
        for (char& c : kind) c = char(std::toupper(static_cast<unsigned char>(c)));
        filter += "|" + kind + " image|*." + format;
    }
    return {"Import Texture", "png", filter, DialogMode::Open, {}};
}

FileResult ExportTexture(const MapModel& map, const TextureEditor& editor, Dialogs& dialogs) {
    // An empty path is taken as a cancelled dialog and returned as nothingChosen, with no message.
    const std::string path = ChooseFile(dialogs, inDocumentFolder(map, textureExportRequest()));
    if (path.empty()) return FileResult::nothingChosen();
    const TextureRect& rect = editor.TextureRect();
    const FileResult result =
        writeTextureImage(path, rect.TexWidth, rect.TexHeight, texturePixels(map, rect));
    // The outcome is shown through reportOutcome, but the result is returned to the caller whether
    // it failed or not.
    reportOutcome(dialogs, result, kNotSaved);
    return result;
}

FileResult ImportTexture(MapModel& map, const TextureEditor& editor, Dialogs& dialogs) {
    const std::string path = ChooseFile(dialogs, inDocumentFolder(map, textureImportRequest()));
    if (path.empty()) return FileResult::nothingChosen();
    Picture image;
    const FileResult result = readPicture(path, image);
    // When reportOutcome does not let the read result pass, the map is left as it was and the
    // read's own result is returned.
    if (!reportOutcome(dialogs, result, kNotImported)) return result;
    // A cancelled size question is reported as nothing chosen, so the caller sees the same as a
    // cancelled file dialog.
    if (putImageIntoTexture(map, editor, image, dialogs) == PutOutcome::Cancelled) {
        return FileResult::nothingChosen();
    }
    return result;
}

bool GiveTextureOwnPixels(MapModel& map, const TextureEditor& editor, Dialogs& dialogs) {
    const int texture = editor.CurrentTexture();
    const WadDocument& document = map.document();
    // A negative current texture or one past the table gives false with no message.
    if (texture < 0 || std::size_t(texture) >= document.Textures.size()) return false;
    const TextureRect& rect = editor.TextureRect();
    // The search covers every row of the map for a hole of TexWidth by TexHeight texels that no
    // texture uses.
    const std::optional<FreePlace> place = findFreePlace(
        FreeTexels(document.Textures, document.TextureMap.rows()), rect.TexWidth, rect.TexHeight);
    if (!place) {
        dialogs.showMessage(std::string(kNoFreePlace) +
                            "\n\nNo page of the map has a free place of " +
                            std::to_string(rect.TexWidth) + " x " + std::to_string(rect.TexHeight) +
                            " texels for texture " + std::to_string(texture) +
                            ". Edit > \"Add Texture Page\" adds an empty page.");
        return false;
    }
    // The pixels are taken from the old rectangle while the arguments are evaluated, before
    // placeTexture runs. The record is rebuilt by recordAt at the found left and top.
    map.placeTexture(texture,
                     recordAt(document.Textures[std::size_t(texture)], place->left, place->top),
                     texturePixels(map, rect));
    return true;
}

bool AddTexturePage(MapModel& map, Dialogs& dialogs) {
    // kPageRows rows of kTransparent are appended in one call. A false result is the only case
    // that shows a message.
    if (map.appendRows(kPageRows, kTransparent)) return true;
    dialogs.showMessage(std::string(kPageNotAdded) +
                        "\n\nThe map cannot grow: its size would not fit the file's 32-bit byte "
                        "count.");
    return false;
}

}  // namespace vellumor
