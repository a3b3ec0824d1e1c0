// SPDX-License-Identifier: MIT
// The window coming back to the front after another program changed the document's file.
#include <QApplication>

#include "commands/disk_change.h"
#include "commands/messages.h"
#include "ui/form1.h"

namespace vellumor {

// Asked from the event loop once the window is in front, never inside a command or while a
// dialog is up: closing the dialog brings the window to the front again, and it asks then.
void Form1::noticeDiskChange() {
    if (m_notices.handling() || QApplication::activeModalWidget() || !isActiveWindow()) return;
    std::optional<FileStamp> disk;
    runCommand(kNotLoaded, [&] { disk = unseenDiskChange(m_state.map); });
    if (!disk) return;
    runReplacingCommand(kNotLoaded, [&] {
        if (reloadOrKeep(m_state.map, m_dialogs, *disk)) showMapView();
    });
}

}  // namespace vellumor
