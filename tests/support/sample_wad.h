// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "support/files.h"

namespace vellumor::testing {

// A WAD that looks like a level's: two pages of recognisable textures (bricks, planks, tiles,
// grass, water, stone, a sky, a door, a lamp) with free magenta space between them, and one
// record that shares the bricks' pixels. For pictures of the window and for trying the program.
Bytes sampleWad();
// Its names file: a group and a name for each texture.
std::string sampleWadNames();

}  // namespace vellumor::testing
