// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

namespace vellumor {

// The arguments after the program's name, as Qt would give them, before any application object
// exists.
QStringList commandLineArguments(int argc, char* argv[]);

// The folder of the running program's binary, also before any application object exists.
QString programFolder(const char* argv0);

}  // namespace vellumor
