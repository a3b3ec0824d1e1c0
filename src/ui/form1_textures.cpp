// SPDX-License-Identifier: MIT
// The Textures list and the folder round trip in the window.
#include "commands/messages.h"
#include "commands/texture_folder.h"
#include "editor/texture_editor.h"
#include "ui/form1.h"
#include "ui/progress_dialog.h"
#include "ui/textures_dock.h"

namespace vellumor {

void Form1::connectTexturesDock() {
    m_texturesDock->onPicked = [this](int record) { makeCurrentTexture(record); };
    m_texturesDock->onOpenRecord = [this](int record) {
        if (record <= kLastReachableTexture) openTexture(record);
    };
}

// The one place a list makes a texture current.
void Form1::makeCurrentTexture(int texture) {
    if (texture < 0 || texture > kLastReachableTexture || !m_state.map.hasDocument()) return;
    runCommand(kNotLoaded, [&] {
        if (!Frame4->isHidden()) {
            if (texture != m_state.editor.CurrentTexture())
                Frame4->openTexture(std::int16_t(texture));
            return;
        }
        // The map's mark, the Objects dock and the Model view follow the current texture.
        m_state.editor.selectTexture(std::int16_t(texture));
        m_state.editor.current().markShown();
        Frame3->setObjectRecords({texture});
    });
}

void Form1::EXTEXTURES_Click() {
    if (!m_state.map.hasDocument()) return;
    const std::vector<int> selected =
        m_texturesDock->isHidden() ? std::vector<int>{} : m_texturesDock->selectedRecords();
    runCommand(kNotExported, [&] {
        ProgressDialog progress(this);
        ExportTexturesToFolder(m_state.map, selected, m_dialogs, progress);
    });
}

void Form1::IMTEXTURES_Click() {
    if (!m_state.map.hasDocument()) return;
    runCommand(kNotImported, [&] {
        ProgressDialog progress(this);
        ImportTexturesFromFolder(m_state.map, m_dialogs, progress);
    });
}

}  // namespace vellumor
