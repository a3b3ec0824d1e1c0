#pragma once

#include <ostream>

#include <QStringList>

namespace vellumor {

// What a command line that is neither a window start nor a batch command prints on standard
// error before it exits with status 2.
inline constexpr const char* kCommandLineUsage =
    "usage: vellumor [FILE.wad]\n"
    "       vellumor COMMAND ARGUMENTS...   (vellumor --help lists the commands)";

// Whether the arguments (after the program's name) ask for a batch command, or for the help or
// the version, rather than the window. Decided before any application object exists, so that a
// batch run never needs a display.
bool isBatchCommandLine(const QStringList& arguments);

// Runs the batch command the arguments name; results go to `out`, messages to `err`. Returns the
// exit status: 0 when every file succeeded, 1 when one failed, 2 when the command line is wrong.
// Needs a QCoreApplication.
int runBatchCommandLine(const QStringList& arguments, std::ostream& out, std::ostream& err);

}  // namespace vellumor
