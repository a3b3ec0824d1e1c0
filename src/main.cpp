#include <algorithm>
#include <cstdio>
#include <iostream>

#include <QApplication>
#include <QCoreApplication>

#include "cli/command_line.h"
#include "ui/application.h"

namespace {

QStringList argumentsOf(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

}  // namespace

int main(int argc, char* argv[]) {
    // A batch command runs on the core application alone: no display, no window system, no
    // widget, so it works over SSH and in CI.
    if (vellumor::isBatchCommandLine(argumentsOf(argc, argv))) {
        QCoreApplication app(argc, argv);
        return vellumor::runBatchCommandLine(QCoreApplication::arguments().mid(1), std::cout,
                                             std::cerr);
    }
    // A command line without options that still is no start request is refused before the window
    // system is asked for a display.
    const QStringList given = argumentsOf(argc, argv);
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
