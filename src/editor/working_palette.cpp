// SPDX-License-Identifier: MIT
#include "editor/working_palette.h"

#include "editor/canvas.h"

namespace vellumor {

// Cell row 3 reads map row 300; a row past the map's end or a column past its width gives a
// default triple.
RgbTriple paletteSample(const TextureMap& map, int c, int r) {
    const int row = WorkingPalette::kSampleSpacing * r;
    if (row >= map.rows() || c >= TextureMap::kWidth) return {};
    return map(c, row);
}

// Both coordinates use the same 10-pixel pitch.
Cell cellAt(int x, int y) {
    return {texelAt(x, kCellPitch), texelAt(y, kCellPitch)};
}

}  // namespace vellumor
