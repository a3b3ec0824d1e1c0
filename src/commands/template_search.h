// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace vellumor {

// Where the program looks for "template24.bmp", in order: the working folder, the folder of the
// program's binary, and the data folder an install puts beside it (../share/vellumor).
std::vector<std::string> templateSearchPaths();

}  // namespace vellumor
