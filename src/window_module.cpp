// SPDX-License-Identifier: MIT
// The window and the map commands: everything that needs QtGui or QtWidgets, loaded by the
// program only when a command line asks for it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QCoreApplication>

#include "cli/command_line.h"
#include "cli/map_commands.h"
#include "cli/program_location.h"
#include "ui/application.h"

namespace {

constexpr const char* kNoDisplay =
    "vellumor: no display to open the window on; the commands in vellumor --help work without one";

[[noreturn]] void endWithoutDisplay() {
    std::fprintf(stderr, "%s\n", kNoDisplay);
    std::fflush(stderr);
    std::_Exit(1);
}

// Where nothing names a window system, the one Qt picks needs a display named in the environment.
bool noDisplayNamed(const QStringList& arguments) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const bool platformGiven =
        !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
        std::any_of(arguments.begin(), arguments.end(), [](const QString& argument) {
            return argument == "-platform" || argument == "--platform";
        });
    return !platformGiven && qEnvironmentVariableIsEmpty("DISPLAY") &&
           qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    Q_UNUSED(arguments);
    return false;
#endif
}

// While the window system starts, Qt's messages are held: when it cannot start (a display named
// but not there), Qt ends the program with a fatal message, which becomes the one plain line.
struct HeldMessage {
    QtMsgType type;
    std::string file, function, category;
    int line;
    QString text;
};
std::vector<HeldMessage> g_held;

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) endWithoutDisplay();
    const auto copy = [](const char* text) { return std::string(text ? text : ""); };
    g_held.push_back({type, copy(context.file), copy(context.function), copy(context.category),
                      context.line, text});
}

void showHeldMessages(QtMessageHandler handler) {
    for (const HeldMessage& held : g_held) {
        const QMessageLogContext context(held.file.c_str(), held.line, held.function.c_str(),
                                         held.category.c_str());
        handler(held.type, context, held.text);
    }
    g_held.clear();
}

}  // namespace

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
        return vellumor::refuseWindowStart(given, std::cerr);
    }
    if (noDisplayNamed(given)) endWithoutDisplay();
    const QtMessageHandler shown = qInstallMessageHandler(holdMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(shown);
    showHeldMessages(shown);
    const std::optional<vellumor::StartRequest> request =
        vellumor::parseArguments(QCoreApplication::arguments().mid(1));
    if (!request)
        return vellumor::refuseWindowStart(QCoreApplication::arguments().mid(1), std::cerr);
    vellumor::Application vellumorApp;
    vellumorApp.start(*request);
    return app.exec();
}
