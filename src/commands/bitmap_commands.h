// SPDX-License-Identifier: MIT
#pragma once

#include "commands/dialogs.h"
#include "document/file_result.h"
#include "editor/map_model.h"

namespace vellumor {

// The dialog requests of the two bitmap commands.
FileRequest bitmapOpenRequest();
FileRequest bitmapSaveRequest();

// Load Bitmap: asks for a ".bmp" (or ".png") file and makes its pixels the map (MapBytes = 768 x
// height). A file of another width, one that cannot be read, or a map image that cannot be made is
// reported and changes nothing; a cancelled dialog says nothing. A bitmap with fewer rows than
// the textures on the map use is loaded only when the user says so.
FileResult LoadBitmap(MapModel& map, Dialogs& dialogs);

// Save As Bitmap: asks for a file name and writes the map there as a 24-bit Windows bitmap when
// the name ends in ".bmp", as a PNG file when it ends in ".png"; any other name is refused.
// Nothing chosen writes nothing; a failure leaves any old file as it was; both are reported.
FileResult SaveAsBitmap(const MapModel& map, Dialogs& dialogs);

}  // namespace vellumor
