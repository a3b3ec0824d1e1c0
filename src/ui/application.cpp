// SPDX-License-Identifier: MIT
#include "ui/application.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSettings>

namespace vellumor {

std::optional<StartRequest> parseArguments(const QStringList& arguments) {
    if (arguments.isEmpty()) return StartRequest{};
    if (arguments.size() > 1) return std::nullopt;
    const QString& path = arguments.first();
    // An option is never a file here; "./-name.wad" still opens a file named so.
    if (path.startsWith('-') || !path.endsWith(".wad", Qt::CaseInsensitive)) return std::nullopt;
    return StartRequest{QFileInfo(path).absoluteFilePath().toStdString()};
}

Application::Application() : m_window(std::make_unique<Form1>(m_state, m_dialogs)) {
    m_dialogs.setParent(m_window.get());
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, m_window.get(),
                     [this](QSessionManager& manager) { m_window->commitSession(manager); });
}

// The window's size is kept for the next run.
Application::~Application() {
    QSettings settings("Vellumor", "Vellumor");
    m_window->saveSize(settings);
}

void Application::start(const StartRequest& request) {
    m_window->restoreSize(QSettings("Vellumor", "Vellumor"));
    m_window->Form_Load();
    m_window->show();
    if (!request.wad) {
        // Changes a run before did not save, offered once the window is up.
        QMetaObject::invokeMethod(
            m_window.get(), [this] { m_window->offerRecovery(); }, Qt::QueuedConnection);
    }
    if (request.wad) {
        // From the event loop, so a message about the file opens over the shown window.
        QMetaObject::invokeMethod(
            m_window.get(), [this, path = *request.wad] { m_window->openWad(path); },
            Qt::QueuedConnection);
    }
}

}  // namespace vellumor
