// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "editor/canvas.h"
#include "editor/map_model.h"
#include "ui/editor_views.h"
#include "ui/toolkit/picture_surface.h"
#include "ui/toolkit/scroll_bar.h"
#include "ui/toolkit/value_label.h"

namespace vellumor {

// The texture editor's canvas view: the 1:1 preview with its zoom clicks, the zoomed canvas in
// its viewport with the two scroll bars, and the brush size with its preview. Preview and canvas
// follow the model: whatever changes the map, a record or the whole map, they show what showing
// the texture afresh would show.
class CanvasView final : private MapModel::Listener {
public:
    // `picked` shows the selected palette cell after a pick changed its colour.
    CanvasView(QWidget* container, const EditorContext& context, std::function<void()> picked);
    ~CanvasView() override;
    CanvasView(const CanvasView&) = delete;
    CanvasView& operator=(const CanvasView&) = delete;

    // Makes `index` current and shows it at `zoom`, the canvas at its home place (centred where
    // it is smaller than the viewport, else at its top-left).
    void SelectTexture(std::int16_t index, std::int16_t zoom);
    // The brush-size square alone, without its white background, as the editor opens.
    void drawBrushSquare();
    // The viewport and its bars take what the editor has `grown` by past its opening size; the
    // canvas shown is placed for the viewport's new size without being drawn again.
    void fitViewport(QSize grown);
    // Gives the keyboard to the canvas, as a press on it does.
    void takeKeyboard();

private:
    void build(QWidget* container);
    void connectHandlers();
    void ShowTexture(std::int16_t zoom);
    void RedrawCanvas();
    void PaintBrush(Texel at);
    // The brush square at every texel of the line from the drag's last texel to `to`.
    void paintTo(Texel to);
    void PickColor(Texel at);
    void DrawBrushPreview();
    void Picture6_MouseDown(int button, double x, double y);
    void Picture5_MouseDown(int button, double x, double y);
    void Picture5_MouseMove(int buttons, double x, double y);
    void Picture5_MouseUp(int button, double x, double y);
    void HScroll1_Change();
    void VScroll2_Change();
    void HScroll2_Change();
    // The wheel over the viewport scrolls the canvas as its bars would; with Ctrl, over the
    // viewport or the preview, it steps the zoom, keeping the texel under the pointer in place.
    void viewportWheel(int across, int down, Qt::KeyboardModifiers modifiers, double x, double y);
    void previewWheel(int down, Qt::KeyboardModifiers modifiers);
    // One zoom step in (+1) or out (-1); `anchor`, in the viewport's pixels, stays over the same
    // texel where the canvas is larger than the viewport.
    void stepZoom(int step, std::optional<QPointF> anchor);
    void showZoomAndBrush();
    // The canvas viewport at its real size.
    Viewport viewport() const;

    // The canvas's one transform: the texel under a pointer position, and the canvas pixels of
    // texels.
    Texel texelAtPointer(double x, double y) const;
    PixelRect canvasPixels(const PixelRect& texels) const;
    // Puts the canvas at (left, top) in its viewport; the scroll bars follow.
    void placeCanvas(double left, double top);
    // Copies texels (of the texture, in texels) from the map into the preview, where they lie on
    // the map, and has preview and canvas show them.
    void drawTexels(PixelRect texels);
    // Shows the texture afresh after a change the view cannot follow piece by piece; without
    // memory for it the editor hides and the user is told.
    void showAfresh();

    void mapReplaced() override;
    void mapPixelsChanged(const PixelRect& area) override;
    void recordChanged(int index) override;

    EditorContext m_context;
    TextureEditor& m_editor;
    std::function<void()> m_picked;
    // What preview and canvas were last built for; m_shown is false while they show nothing.
    bool m_shown = false;
    TextureRect m_shownRect;
    std::int16_t m_shownTexture = 0;
    int m_shownZoom = kOpeningZoom;
    bool m_placing = false;  // the scroll bars follow the canvas, they do not move it
    // Where the drag's last brush square went: the next move paints the line from there.
    std::optional<Texel> m_dragAt;
    // While the brush paints: the texels changed, repainted together once it is done; a few
    // parts as they are, more (a long line) as their bounds.
    struct Changed {
        std::array<PixelRect, 4> parts;
        int count = 0;
        PixelRect bounds;
    };
    std::optional<Changed> m_changed;
    void repaintChanged();

    toolkit::PictureSurface* Picture6;  // 1:1 texture preview, zoom clicks
    toolkit::PictureSurface* Picture4;  // brush size preview
    toolkit::ScrollBar* HScroll2;       // brush size
    toolkit::PictureSurface* Picture3;  // canvas viewport, clips Picture5
    toolkit::PictureSurface* Picture5;  // zoomed canvas: the preview magnified
    toolkit::ScrollBar* HScroll1;       // canvas scroll, across
    toolkit::ScrollBar* VScroll2;       // canvas scroll, down
    toolkit::ValueLabel* m_zoomLabel;   // "Zoom 4x"
    toolkit::ValueLabel* m_brushLabel;  // "Brush 3"
};

}  // namespace vellumor
