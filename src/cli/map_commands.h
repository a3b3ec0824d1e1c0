// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>

#include "cli/command_line.h"

namespace vellumor {

// Runs a map command with the window's own commands on the whole program's models, without a
// window: the file dialogs take the command's files, the messages go to `err`.
int runMapCommand(const MapCommand& command, std::ostream& out, std::ostream& err);

}  // namespace vellumor
