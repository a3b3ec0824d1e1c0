// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <QStringList>

namespace vellumor {

// What a command line that is neither a window start nor a batch command prints on standard
// error before it exits with status 2.
inline constexpr const char* kCommandLineUsage =
    "usage: vellumor [FILE.wad]\n"
    "       vellumor COMMAND ARGUMENTS...   (vellumor --help lists the commands)";

// A batch command that works on a WAD's map, checked and ready to run. These need the imaging
// and editing code; info and check need QtCore alone.
struct MapCommand {
    enum class Kind {
        ExportMap,
        ImportMap,
        ExportTexture,
        ImportTexture,
        Extract,
        Import,
        ExportTextures,
        ImportTextures,
        Model
    };
    Kind kind = Kind::ExportMap;
    std::vector<std::string> files;  // the WADs; for the image commands the WAD, then the image
    long long texture = 0;
    std::string target;  // where a changed WAD is written
    bool yes = false;    // the answer to a question: load an image shorter than the textures

    // export-textures: the records to write, empty for all.
    std::vector<int> records;
    // import-textures: images of another size than their textures are scaled to fit.
    bool scale = false;
    std::string object;  // model: "movable 12" or "static 3"; files are the WAD and the OBJ
};

// Runs a map command; returns its exit status.
using MapCommandRunner = int (*)(const MapCommand& command, std::ostream& out, std::ostream& err);

// Whether the arguments (after the program's name) ask for a batch command, or for the help or
// the version, rather than the window. Decided before any application object exists, so that a
// batch run never needs a display.
bool isBatchCommandLine(const QStringList& arguments);
// For arguments that ask for the window but do not name one WAD to open it with: writes what is
// wrong (an unknown command by its name) and the usage to `err`, and returns the exit status, 2.
int refuseWindowStart(const QStringList& arguments, std::ostream& err);
// Whether they name a map command that can run (the command line is right).
bool namesMapCommand(const QStringList& arguments);

// Runs the batch command the arguments name; results go to `out`, messages to `err`. Returns the
// exit status: 0 when every file succeeded, 1 when one failed, 2 when the command line is wrong.
// Map commands go to `runMapCommand`. Needs a QCoreApplication.
int runBatchCommandLine(const QStringList& arguments, std::ostream& out, std::ostream& err,
                        MapCommandRunner runMapCommand);

}  // namespace vellumor
