// SPDX-License-Identifier: MIT
// A batch command run in the test's process, with what it printed and its exit status.
#pragma once

#include <QStringList>

#include <sstream>
#include <string>

#include "cli/command_line.h"

namespace vellumor::testing {

struct BatchOutcome {
    int status;
    std::string out;
    std::string err;
};

// `runner` runs the commands that work on a map; a test of the others may pass none.
inline BatchOutcome runBatch(const QStringList& arguments, MapCommandRunner runner) {
    std::ostringstream out, err;
    const int status = runBatchCommandLine(arguments, out, err, runner);
    return {status, out.str(), err.str()};
}

}  // namespace vellumor::testing
