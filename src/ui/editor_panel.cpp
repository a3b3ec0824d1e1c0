// SPDX-License-Identifier: MIT
#include "ui/editor_panel.h"

#include "ui/panel_place.h"
#include "ui/toolkit/controls.h"

namespace vellumor {

namespace {

// The container's place at the opening size: it takes what the panel grows by.
constexpr QRect kContainer(8, 16, 761, 513);

// The editor's borderless container, made before the views that place their controls on it.
toolkit::PictureSurface* makeContainer(QGroupBox* panel) {
    placePanel(panel, "Texture Editor");
    auto* container = toolkit::makeSurface(
        panel, "Texture editor", kContainer.x(), kContainer.y(), kContainer.width(),
        kContainer.height(), toolkit::BorderStyle::None, toolkit::systemColor(QPalette::Window),
        toolkit::PictureSurface::Image::None);
    container->setObjectName("Picture7");
    return container;
}

}  // namespace

EditorPanel::EditorPanel(QWidget* parent, TextureEditor& editor, MapModel& map, Notices& notices)
    : QGroupBox(parent),
      m_editor(editor),
      m_context{editor, map, this, notices},
      Picture7(makeContainer(this)),
      m_record(Picture7->client(), m_context,
               [this](std::int16_t index) { m_canvas.SelectTexture(index, m_editor.Zoom()); }),
      m_canvas(Picture7->client(), m_context, [this] { m_palette.showSelectedColour(); }),
      m_palette(Picture7->client(), m_context) {
    m_record.onNumberEntered = [this] { m_canvas.takeKeyboard(); };
}

void EditorPanel::open() {
    const Notices::Handling handling(m_context.notices);
    m_editor.setZoom(kOpeningZoom);
    m_record.open();
    show();
    m_canvas.drawBrushSquare();
    m_canvas.SelectTexture(0, m_editor.Zoom());
    m_palette.FillPalette();
}

// The canvas viewport and its bars take what the panel grows by past its opening size, the texture
// bar its height; the record form stays at the top left and the palette at the bottom left.
// The container and the viewport keep no image, so this needs no memory.
void EditorPanel::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    const QSize grown = panelGrowth(size());
    Picture7->resizeOuter(kContainer.width() + grown.width(), kContainer.height() + grown.height());
    m_canvas.fitViewport(grown);
    m_record.keepPlace(grown);
    m_palette.keepPlace(grown);
}

void EditorPanel::hideEvent(QHideEvent* event) {
    QGroupBox::hideEvent(event);
    if (m_record.onSharingChanged) m_record.onSharingChanged();
}

void EditorPanel::openTexture(std::int16_t texture) {
    guarded(m_context, [&] { m_record.goToTexture(texture); });
}

void EditorPanel::showZoom(std::int16_t zoom) {
    guarded(m_context, [&] {
        m_editor.setZoom(zoom);
        m_canvas.SelectTexture(m_editor.CurrentTexture(), m_editor.Zoom());
    });
}

}  // namespace vellumor
