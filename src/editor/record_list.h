// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vellumor {

// In a file of its own: the command line checks a list before it loads the imaging code, and
// the Textures list filters by one.
// Record numbers as a list "0-99,120" gives them, ascending, each once; nothing, with `why` set,
// when the text is no such list. Ranges are checked against no table here.
std::optional<std::vector<int>> parseRecordList(const std::string& text, std::string& why);

}  // namespace vellumor
