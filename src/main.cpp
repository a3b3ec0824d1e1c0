// SPDX-License-Identifier: MIT
#include <cstdio>
#include <iostream>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

#include "cli/command_line.h"
#include "cli/program_location.h"

namespace {

// The window and the map commands live in a module of their own, with QtGui and QtWidgets, so
// that the program starts as fast as any QtCore program when it needs neither (info, check, the
// help). The module lies beside the binary in a build, and in its library folder once installed.
int runModule(int argc, char* argv[]) {
    const QString folder = vellumor::programFolder(argv[0]);
    const QString places[] = {folder, folder + "/" VELLUMOR_MODULE_FROM_BINARY};
    QString reason = QStringLiteral("no ") + VELLUMOR_MODULE_NAME + " in " + places[0] + " or " +
                     QFileInfo(places[1]).absoluteFilePath();
    for (const QString& place : places) {
        QLibrary module(place + "/" VELLUMOR_MODULE_NAME);
        if (!QFileInfo::exists(module.fileName())) continue;
        using ModuleMain = int (*)(int, char**);
        const auto moduleMain = reinterpret_cast<ModuleMain>(module.resolve("vellumorModuleMain"));
        if (moduleMain) return moduleMain(argc, argv);
        reason = module.errorString();
        break;
    }
    std::fprintf(stderr, "vellumor: %s\n", qPrintable(reason));
    return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    const QStringList arguments = vellumor::commandLineArguments(argc, argv);
    if (vellumor::isBatchCommandLine(arguments) && !vellumor::namesMapCommand(arguments)) {
        // No display, no window system, no widget: this works over SSH and in CI.
        QCoreApplication app(argc, argv);
        return vellumor::runBatchCommandLine(QCoreApplication::arguments().mid(1), std::cout,
                                             std::cerr, nullptr);
    }
    return runModule(argc, argv);
}
