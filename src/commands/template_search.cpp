// SPDX-License-Identifier: MIT
#include "commands/template_search.h"

#include <QCoreApplication>
#include <QDir>

#include "imaging/map_image.h"

namespace vellumor {

// An empty working folder path is never returned; the list always starts with kTemplatePath as
// given, which is resolved against whatever folder is current when it is loaded.
std::vector<std::string> templateSearchPaths() {
    std::vector<std::string> paths{kTemplatePath};  // relative: the working folder at each load
    // Without a QCoreApplication there is no binary folder to ask for, so only the relative path
    // is offered.
    if (!QCoreApplication::instance()) return paths;
    const QDir binary(QCoreApplication::applicationDirPath());
    paths.push_back(binary.filePath(QString::fromStdString(kTemplatePath)).toStdString());
    const QString installed =
        QStringLiteral(VELLUMOR_DATA_FROM_BINARY "/") + QString::fromStdString(kTemplatePath);
    // cleanPath folds any "." and ".." steps of the joined path, so the listed path is a plain
    // one.
    paths.push_back(QDir::cleanPath(binary.filePath(installed)).toStdString());
    return paths;
}

}  // namespace vellumor
