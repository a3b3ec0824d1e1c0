// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>

#include "base/pixels.h"

namespace vellumor {

// The map view across: a picture of the map at a whole zoom, with a 1-pixel border each side, in
// a viewport `inner` pixels wide. One place for what the bar across, the centring and Fit Width
// each need.
struct MapAcross {
    int zoom = 1;
    int inner = 0;  // the viewport's inner width

    // Map columns the view shows beside the picture's left border.
    int viewColumns() const { return inner - 1; }
    int pictureWidth() const { return kMapWidth * zoom + 2; }
    // Picture pixels the view cannot show, the bar's range: none at zoom 1, where the layout
    // keeps the picture at the left.
    int hidden() const { return zoom == 1 ? 0 : std::max(0, kMapWidth * zoom - viewColumns()); }
    // The picture's left in the viewport: scrolled by `left` while it is wider than the view
    // (`left` taken into the bar's range), else centred.
    int pictureLeft(int left) const {
        return hidden() > 0 ? -std::clamp(left, 0, hidden())
                            : std::max(0, (inner - pictureWidth()) / 2);
    }
    // The largest whole zoom, 1 to `largest`, at which every map column shows.
    static int fitting(int inner, int largest) {
        return std::clamp((inner - 1) / kMapWidth, 1, largest);
    }
};

}  // namespace vellumor
