#include "commands/bitmap_commands.h"

#include <utility>

#include "commands/messages.h"
#include "imaging/bitmap_file.h"
#include "imaging/texture_image.h"

namespace vellumor {

FileRequest bitmapOpenRequest() {
    return {"load Bitmap", "bmp", "Windows Bmp|*.bmp|PNG Image|*.png", DialogMode::Open, {}};
}

FileRequest bitmapSaveRequest() {
    return {"Save Bitmap", "bmp", "Windows Bitmap|*.bmp|PNG Image|*.png", DialogMode::Save, {}};
}

FileResult LoadBitmap(MapModel& map, Dialogs& dialogs) {
    const std::string path = ChooseFile(dialogs, bitmapOpenRequest());
    if (path.empty()) return FileResult::nothingChosen();
    TextureMap read;
    FileResult result = orOutOfMemory(path, [&] { return readMapBitmap(path, read); });
    if (!reportOutcome(dialogs, result, kNotLoaded)) return result;
    return withMapImage(dialogs, kNotLoaded, path, result,
                        [&] { map.replaceMap(std::move(read)); });
}

FileResult SaveAsBitmap(const MapModel& map, Dialogs& dialogs) {
    const std::string path = ChooseFile(dialogs, bitmapSaveRequest());
    FileResult result = FileResult::nothingChosen();
    if (!path.empty()) {
        const Bitmap* surface = map.surfacePixels();
        const int rows = map.image().rows();
        if (!surface) {
            result = FileResult::failed(path, "There is no texture map to save");
        } else {
            result = hasPngExtension(path) ? saveMapPng(path, *surface, rows)
                                           : saveMapBitmap(path, *surface, rows);
        }
    }
    reportOutcome(dialogs, result, kNotSaved);
    return result;
}

}  // namespace vellumor
