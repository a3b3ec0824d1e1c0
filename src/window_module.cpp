// SPDX-License-Identifier: MIT
// The window and the map commands: everything that needs QtGui or QtWidgets, loaded by the
// program only when a command line asks for it.
#include <algorithm>
#include <cstdio>
#include <iostream>

#include <QApplication>
#include <QCoreApplication>

#include "cli/command_line.h"
#include "cli/map_commands.h"
#include "cli/program_location.h"
#include "ui/application.h"

extern "C" Q_DECL_EXPORT int vellumorModuleMain(int argc, char* argv[]) {
    const QStringList given = vellumor::commandLineArguments(argc, argv);
    if (vellumor::isBatchCommandLine(given)) {
        // The map commands need images, not a display: the core application does.
        QCoreApplication app(argc, argv);
        return vellumor::runBatchCommandLine(QCoreApplication::arguments().mid(1), std::cout,
                                             std::cerr, &vellumor::runMapCommand);
    }
    // A command line without options that still is no start request is refused before the window
    // system is asked for a display.
    const bool anyOption =
        std::any_of(given.begin(), given.end(), [](const QString& a) { return a.startsWith('-'); });
    if (!anyOption && !vellumor::parseArguments(given)) {
        std::fprintf(stderr, "%s\n", vellumor::kCommandLineUsage);
        return 2;
    }
    QApplication app(argc, argv);
    const std::optional<vellumor::StartRequest> request =
        vellumor::parseArguments(QCoreApplication::arguments().mid(1));
    if (!request) {
        std::fprintf(stderr, "%s\n", vellumor::kCommandLineUsage);
        return 2;
    }
    vellumor::Application vellumorApp;
    vellumorApp.start(*request);
    return app.exec();
}
