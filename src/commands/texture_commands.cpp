#include "commands/texture_commands.h"

#include <vector>

#include "commands/messages.h"
#include "commands/wad_commands.h"
#include "imaging/texture_image.h"

namespace vellumor {

FileRequest textureExportRequest() {
    return {"Export Texture", "png", "PNG Image|*.png|Windows Bitmap|*.bmp", DialogMode::Save, {}};
}

FileRequest textureImportRequest() {
    return {"Import Texture", "png", "Images|" + readableImagePatterns(), DialogMode::Open, {}};
}

FileResult ExportTexture(const MapModel& map, const TextureEditor& editor, Dialogs& dialogs) {
    const std::string path = ChooseFile(dialogs, inDocumentFolder(map, textureExportRequest()));
    if (path.empty()) return FileResult::nothingChosen();
    const TextureRect& rect = editor.TextureRect();
    const TextureMap& pixels = map.document().TextureMap;
    std::vector<RgbTriple> image;
    image.reserve(std::size_t(rect.TexWidth) * std::size_t(rect.TexHeight));
    for (int r = 0; r < rect.TexHeight; ++r) {
        for (int c = 0; c < rect.TexWidth; ++c) {
            const RgbTriple* texel = texelColour(pixels, rect, {c, r});
            image.push_back(texel ? *texel : kTransparent);
        }
    }
    const FileResult result = writeTextureImage(path, rect.TexWidth, rect.TexHeight, image);
    reportOutcome(dialogs, result, kNotSaved);
    return result;
}

FileResult ImportTexture(MapModel& map, const TextureEditor& editor, Dialogs& dialogs) {
    const std::string path = ChooseFile(dialogs, inDocumentFolder(map, textureImportRequest()));
    if (path.empty()) return FileResult::nothingChosen();
    const TextureRect& rect = editor.TextureRect();
    std::vector<RgbTriple> pixels;
    const FileResult result = readTextureImage(path, rect.TexWidth, rect.TexHeight, pixels);
    if (!reportOutcome(dialogs, result, kNotImported)) return result;
    // The map is at most 256 wide and its rows fit an int: a rectangle off it writes nothing.
    const std::int64_t left = rect.TexLeft, top = rect.TexTop;
    if (left + rect.TexWidth <= 0 || left >= kMapWidth || top + rect.TexHeight <= 0 ||
        top >= map.document().TextureMap.rows()) {
        return result;
    }
    map.putBlock({int(left), int(top), int(left) + rect.TexWidth, int(top) + rect.TexHeight},
                 pixels, editor.CurrentTexture());
    return result;
}

}  // namespace vellumor
