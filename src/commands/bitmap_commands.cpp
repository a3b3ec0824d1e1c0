// SPDX-License-Identifier: MIT
#include "commands/bitmap_commands.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "base/number_text.h"
#include "commands/messages.h"
#include "commands/wad_commands.h"
#include "editor/texture_geometry.h"
#include "imaging/bitmap_file.h"
#include "imaging/texture_image.h"

namespace vellumor {

FileRequest bitmapOpenRequest() {
    const std::string filter =
        std::string(kBitmapOrPngFilter) + "|Windows Bmp|*.bmp|PNG image|*.png";
    return {"load Bitmap", "bmp", filter, DialogMode::Open, {}};
}

FileRequest bitmapSaveRequest() {
    const std::string filter =
        std::string(kBitmapOrPngFilter) + "|Windows Bitmap|*.bmp|PNG image|*.png";
    return {"Save Bitmap", "bmp", filter, DialogMode::Save, {}};
}

namespace {

// Whether a map of `rows` rows may replace the document's: when textures that lie on the map now
// would lie off it, the user is asked first.
bool shortMapAccepted(const MapModel& map, Dialogs& dialogs, int rows) {
    // `now` is the current map's row count. A texture counts as cut only when its bottom lies past
    // the new `rows` but within `now`: it is on the map today and would fall off. A texture
    // already off the map stays as it is. Example: now 512, rows 256, TexTop 200, TexHeight 64
    // gives bottom 264, which is cut.
    const std::int64_t now = map.document().TextureMap.rows();
    int cut = 0;
    std::int64_t usedRows = 0;
    for (const TextureRecord& record : map.document().Textures) {
        const TextureRect rect = ComputeTextureRect(record);
        // The sum is taken in 64 bits so that TexTop plus TexHeight cannot overflow an int.
        const std::int64_t bottom = std::int64_t(rect.TexTop) + rect.TexHeight;
        if (bottom > rows && bottom <= now) {
            ++cut;
            // usedRows ends as the lowest row any cut texture reaches, and the question reports
            // it.
            usedRows = std::max(usedRows, bottom);
        }
    }
    // No texture would be lost, for example when the new bitmap is at least as tall, so the load
    // goes ahead without a question.
    if (cut == 0) return true;
    const std::string question = "The bitmap has " + countOf(rows, "row", "rows") + "; " +
                                 countOf(cut, "texture uses", "textures use") + " rows up to " +
                                 std::to_string(usedRows) +
                                 " and would lie off the map. Load it anyway?";
    // Only Yes accepts; per QuestionKind, No is YesNo's default and Escape's answer.
    return dialogs.ask(QuestionKind::YesNo, question) == Answer::Yes;
}

}  // namespace

FileResult LoadBitmap(MapModel& map, Dialogs& dialogs) {
    // An empty path is a cancelled dialog: it returns nothingChosen before reportOutcome, so
    // nothing is shown.
    const std::string path = ChooseFile(dialogs, inDocumentFolder(map, bitmapOpenRequest()));
    if (path.empty()) return FileResult::nothingChosen();
    TextureMap read;
    // The file is read into the local `read`, so the document stays untouched until replaceMap;
    // running out of memory while reading becomes a failure with kOutOfMemory as its reason.
    FileResult result = orOutOfMemory(path, [&] { return readMapBitmap(path, read); });
    if (!reportOutcome(dialogs, result, kNotLoaded)) return result;
    // A declined question returns nothingChosen without reportOutcome, so the user sees no further
    // message.
    if (!shortMapAccepted(map, dialogs, read.rows())) return FileResult::nothingChosen();
    // Only here is `read` moved into the document; withMapImage shows and returns a failure if
    // replaceMap throws, otherwise it passes on the read's own result.
    return withMapImage(dialogs, kNotLoaded, path, result,
                        [&] { map.replaceMap(std::move(read)); });
}

FileResult SaveAsBitmap(const MapModel& map, Dialogs& dialogs) {
    const std::string path = ChooseFile(dialogs, inDocumentFolder(map, bitmapSaveRequest()));
    // The result starts as nothingChosen so that a cancelled dialog still reaches reportOutcome
    // below, which then shows the kNotSaved headline alone.
    FileResult result = FileResult::nothingChosen();
    if (!path.empty()) {
        const Bitmap* surface = map.surfacePixels();
        const int rows = map.image().rows();
        // The name is checked before the surface, so an unusable name is reported even when there
        // is no texture map.
        if (std::string why = writableImageName(path); !why.empty()) {
            result = FileResult::failed(path, std::move(why));
        } else if (!surface) {
            result = FileResult::failed(path, "There is no texture map to save");
        } else {
            // A name with the PNG extension is written as PNG; every other name that passed the
            // check is written as a bitmap.
            result = hasPngExtension(path) ? saveMapPng(path, *surface, rows)
                                           : saveMapBitmap(path, *surface, rows);
        }
    }
    reportOutcome(dialogs, result, kNotSaved);
    return result;
}

}  // namespace vellumor
