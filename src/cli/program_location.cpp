// SPDX-License-Identifier: MIT
#include "cli/program_location.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vellumor {

QStringList commandLineArguments(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

QString programFolder(const char* argv0) {
    // Linux names the binary itself, whatever the program was started as.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    if (self.exists()) return QFileInfo(self.canonicalFilePath()).absolutePath();
    QString path = QString::fromLocal8Bit(argv0);
    if (!path.contains('/') && !path.contains('\\')) path = QStandardPaths::findExecutable(path);
    return QFileInfo(path).absoluteDir().canonicalPath();
}

}  // namespace vellumor
