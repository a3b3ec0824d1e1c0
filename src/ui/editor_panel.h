// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include <QGroupBox>

#include "editor/map_model.h"
#include "editor/texture_editor.h"
#include "ui/canvas_view.h"
#include "ui/notices.h"
#include "ui/palette_view.h"
#include "ui/record_form.h"
#include "ui/toolkit/picture_surface.h"

namespace vellumor {

// Frame4, "Texture Editor": the texture editor's three views, the record form, the canvas view
// and the working palette, on one borderless container. Their controls are their own; the
// window and the tests reach them through the operations below, or find a control by its name.
class EditorPanel final : public QGroupBox {
    Q_OBJECT
public:
    EditorPanel(QWidget* parent, TextureEditor& editor, MapModel& map, Notices& notices);

    // Edit Textures, between ResetViews and EnableDocumentCommands: zoom 4, texture 0, palette.
    void open();
    // What "Texture :" does with a texture number it accepts.
    void openTexture(std::int16_t texture);
    // Shows the current texture at `zoom`.
    void showZoom(std::int16_t zoom);
    // How many other records overlap the shown texture's pixels; `onSharingChanged` hears when
    // that changes.
    int sharingRecords() const { return m_record.sharingRecords(); }
    void setOnSharingChanged(std::function<void()> heard) {
        m_record.onSharingChanged = std::move(heard);
    }
    // A click on the "used by" line: the texture whose users to list.
    void setOnShowUsers(std::function<void(int record)> heard) {
        m_record.onShowUsers = std::move(heard);
    }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Hidden, the panel offers no texture to give its own pixels, whatever it last showed.
    void hideEvent(QHideEvent* event) override;

private:
    TextureEditor& m_editor;
    EditorContext m_context;
    // Label15 ("Brush Size") is not built: the editor container covers it completely, and a
    // screen reader would announce it unseen.
    toolkit::PictureSurface* Picture7;  // borderless container of the editor
    // In the container's child order, which is the Tab order: the record form's controls first,
    // then the canvas view's, then the palette's.
    RecordForm m_record;
    CanvasView m_canvas;
    PaletteView m_palette;
};

}  // namespace vellumor
