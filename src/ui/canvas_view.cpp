// SPDX-License-Identifier: MIT
#include "ui/canvas_view.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include <QApplication>
#include <QLabel>

#include "ui/artwork.h"
#include "ui/toolkit/controls.h"

namespace vellumor {

using toolkit::BorderStyle;

namespace {

constexpr Color kWhite = rgb(255, 255, 255);
// The brush square's colour: value 1, near black, so it is never taken for the background.
constexpr Color kBrushSquare = 1;

// The canvas viewport and its two scroll bars at the opening size; they take what the editor
// grows by, the bars staying along the viewport's right and bottom edges.
constexpr QRect kViewport(192, 24, 545, 385);
constexpr QRect kAcrossBar(192, 408, 545, 17);
constexpr QRect kDownBar(736, 24, 17, 385);

}  // namespace

CanvasView::CanvasView(QWidget* container, const EditorContext& context,
                       std::function<void()> picked)
    : m_context(context), m_editor(context.editor), m_picked(std::move(picked)) {
    build(container);
    connectHandlers();
    m_context.map.addListener(this);
}

CanvasView::~CanvasView() {
    m_context.map.removeListener(this);
}

void CanvasView::build(QWidget* container) {
    using namespace toolkit;
    // "Window background" is the classic system colour of text and document areas: Qt's Base.
    const Color windowBackground = systemColor(QPalette::Base);
    Picture6 = makeSurface(container, "Texture preview", 72, 208, 60, 60, BorderStyle::Flat,
                           windowBackground);
    Picture6->setCursor(magnifierCursor());
    Picture4 = makeSurface(container, "Brush size preview", 72, 344, 49, 49, BorderStyle::Flat,
                           windowBackground);
    HScroll2 = makeScrollBar(container, Qt::Horizontal, "Brush size", 72, 392, 49, 17,
                             kMinBrushSize, kMaxBrushSize, 1);
    HScroll2->setValue(std::int16_t(m_editor.BrushSize()));
    Picture3 = makeSurface(container, "Canvas viewport", kViewport.x(), kViewport.y(),
                           kViewport.width(), kViewport.height(), BorderStyle::Sunken,
                           systemColor(QPalette::Window), PictureSurface::Image::None);
    Picture5 =
        makeSurface(Picture3->client(), "Zoomed canvas", 0, 0, 320, 320, BorderStyle::None, kWhite);
    Picture5->setCursor(pencilCursor());
    HScroll1 =
        makeScrollBar(container, Qt::Horizontal, "Canvas horizontal scroll bar", kAcrossBar.x(),
                      kAcrossBar.y(), kAcrossBar.width(), kAcrossBar.height(), 0, 32767, 64);
    VScroll2 = makeScrollBar(container, Qt::Vertical, "Canvas vertical scroll bar", kDownBar.x(),
                             kDownBar.y(), kDownBar.width(), kDownBar.height(), 0, 32767, 64);
    // Where no other control lies: above the preview, below the record fields, and right of the
    // brush size bar.
    m_zoomLabel = makeValueLabel(container, "Zoom", "", 72, 194, 100, 13);
    m_brushLabel = makeValueLabel(container, "Brush", "", 124, 394, 60, 13);
    // A large texture's preview reaches under it: with a ground of its own its text stays
    // legible, and a change of the preview beneath does not repaint it.
    m_brushLabel->setAutoFillBackground(true);
    showZoomAndBrush();
    Picture6->client()->setToolTip(
        "The texture at full size. Click: zoom in; right click: zoom out; Ctrl+wheel: zoom.");
    Picture4->client()->setToolTip("The brush's size");
    HScroll2->setToolTip("Brush size: 1 to 20 texels a side");
    Picture3->client()->setToolTip("Wheel: scroll down; Shift+wheel: across; Ctrl+wheel: zoom");
    Picture5->client()->setToolTip(
        "Drag: paint with the brush in the selected colour; right click: take the colour under "
        "the pointer into the selected palette cell");
    HScroll1->setToolTip("Scroll the canvas across");
    VScroll2->setToolTip("Scroll the canvas down");
    // A press takes the keyboard, so that Ctrl+Z undoes the stroke, not typing in a field.
    Picture5->client()->setFocusPolicy(Qt::ClickFocus);
    Picture6->client()->setFocusPolicy(Qt::ClickFocus);
    nameControls({{m_zoomLabel, "ZoomLabel"},
                  {m_brushLabel, "BrushLabel"},
                  {Picture6, "Picture6"},
                  {Picture4, "Picture4"},
                  {HScroll2, "HScroll2"},
                  {Picture3, "Picture3"},
                  {Picture5, "Picture5"},
                  {HScroll1, "HScroll1"},
                  {VScroll2, "VScroll2"}});
}

void CanvasView::connectHandlers() {
    Picture6->onMouseDown = [this](int button, double x, double y) {
        guarded(m_context, [&] { Picture6_MouseDown(button, x, y); });
    };
    Picture5->onMouseDown = [this](int button, double x, double y) {
        guarded(m_context, [&] { Picture5_MouseDown(button, x, y); });
    };
    Picture5->onMouseMove = [this](int buttons, double x, double y) {
        guarded(m_context, [&] { Picture5_MouseMove(buttons, x, y); });
    };
    Picture5->onMouseUp = [this](int button, double x, double y) {
        guarded(m_context, [&] { Picture5_MouseUp(button, x, y); });
    };
    HScroll1->onChange = [this] { guarded(m_context, [this] { HScroll1_Change(); }); };
    VScroll2->onChange = [this] { guarded(m_context, [this] { VScroll2_Change(); }); };
    HScroll2->onChange = [this] { guarded(m_context, [this] { HScroll2_Change(); }); };
    Picture3->onWheel = [this](int across, int down, Qt::KeyboardModifiers keys, double x,
                               double y) {
        guarded(m_context, [&] { viewportWheel(across, down, keys, x, y); });
    };
    // Over the canvas, in the viewport's pixels: the canvas sits at its place in the viewport.
    Picture5->onWheel = [this](int across, int down, Qt::KeyboardModifiers keys, double x,
                               double y) {
        guarded(m_context, [&] {
            viewportWheel(across, down, keys, x + Picture5->left(), y + Picture5->top());
        });
    };
    Picture6->onWheel = [this](int, int down, Qt::KeyboardModifiers keys, double, double) {
        guarded(m_context, [&] { previewWheel(down, keys); });
    };
}

// ---- The transform ----

Texel CanvasView::texelAtPointer(double x, double y) const {
    return texelUnder(mousePixel(x), mousePixel(y), m_editor.Zoom());
}

PixelRect CanvasView::canvasPixels(const PixelRect& texels) const {
    const int zoom = m_shownZoom;
    return {texels.left * zoom, texels.top * zoom, texels.right * zoom, texels.bottom * zoom};
}

// ---- Showing the texture ----

void CanvasView::SelectTexture(std::int16_t index, std::int16_t zoom) {
    m_editor.selectTexture(index);
    try {
        ShowTexture(zoom);
    } catch (const std::bad_alloc&) {
        // Nothing shown has changed: the editor stays on the texture and zoom it shows.
        if (m_shown) {
            m_editor.selectTexture(m_shownTexture);
            m_editor.setZoom(std::int16_t(m_shownZoom));
        }
        throw;
    }
}

void CanvasView::placeCanvas(double left, double top) {
    const bool placing = std::exchange(m_placing, true);
    const auto across = std::int16_t(roundHalfEvenClamped(-left, -32768, 32767));
    const auto down = std::int16_t(roundHalfEvenClamped(-top, -32768, 32767));
    HScroll1->setValue(across);
    VScroll2->setValue(down);
    m_placing = placing;
    // A bar keeps to its range: a centred canvas just lower or narrower than the viewport can lie
    // a pixel past it (at an even viewport size), and then goes where its bar says, inside.
    if (HScroll1->Value() != across) left = -HScroll1->Value();
    if (VScroll2->Value() != down) top = -VScroll2->Value();
    m_editor.setCanvasOrigin(left, top);
    Picture5->moveTo(left, top);
}

Viewport CanvasView::viewport() const {
    return {Picture3->outerWidth(), Picture3->outerHeight(), Picture3->innerHeight()};
}

void CanvasView::fitViewport(QSize grown) {
    const int across = grown.width(), down = grown.height();
    Picture3->resizeOuter(kViewport.width() + across, kViewport.height() + down);
    HScroll1->setGeometry(kAcrossBar.adjusted(0, down, across, down));
    VScroll2->setGeometry(kDownBar.adjusted(across, 0, across, down));
    if (!m_shown) return;  // shown for the viewport's size when it next shows
    // The canvas and its pixels stay as they are: the bars' ranges follow the viewport, the
    // canvas is centred where it is smaller, and elsewhere keeps its place within the new range.
    const Viewport now = viewport();
    const CanvasGeometry geometry = canvasGeometry(m_shownRect, m_shownZoom, now);
    {
        const bool placing = std::exchange(m_placing, true);
        VScroll2->setMax(geometry.verticalMax);
        HScroll1->setMax(geometry.horizontalMax);
        m_placing = placing;
    }
    placeCanvas(centredAcross(geometry, now) ? geometry.left : -HScroll1->Value(),
                centredDown(geometry, now) ? geometry.top : -VScroll2->Value());
}

void CanvasView::takeKeyboard() {
    Picture5->client()->setFocus(Qt::OtherFocusReason);
}

void CanvasView::ShowTexture(std::int16_t zoom) {
    const TextureRect rect = m_editor.TextureRect();
    const CanvasGeometry geometry = canvasGeometry(rect, zoom, viewport());
    // The preview's pixels are all that showing a texture allocates: made first, so that without
    // memory nothing shown changes.
    Picture6->resizeOuter(geometry.previewOuterWidth, geometry.previewOuterHeight);
    m_shown = false;
    // The canvas keeps no pixels of its own: it shows the preview's, each as zoom x zoom, and
    // its extra last column and row, outside every texel, in its white background.
    Picture5->magnify(Picture6, zoom);
    Picture5->resizeOuter(geometry.canvasWidth, geometry.canvasHeight);
    {
        const bool placing = std::exchange(m_placing, true);
        VScroll2->setMax(geometry.verticalMax);
        HScroll1->setMax(geometry.horizontalMax);
        m_placing = placing;
    }
    placeCanvas(geometry.left, geometry.top);
    // Texels off the map keep the preview's background, on the canvas as on the preview.
    Picture6->Cls();
    m_shownRect = rect;
    m_shownTexture = m_editor.CurrentTexture();
    m_shownZoom = zoom;
    m_shown = true;
    drawTexels({0, 0, rect.TexWidth, rect.TexHeight});
    Picture6->Refresh();
    Picture5->Refresh();
    showZoomAndBrush();
    m_context.panel->repaint();
}

void CanvasView::drawTexels(PixelRect texels) {
    const TextureRect& rect = m_shownRect;
    texels = {std::max(texels.left, 0), std::max(texels.top, 0),
              std::min(texels.right, int(rect.TexWidth)),
              std::min(texels.bottom, int(rect.TexHeight))};
    if (texels.empty()) return;
    Bitmap& preview = Picture6->image();
    if (preview.width() < texels.right || preview.height() < texels.bottom)
        return;  // not built for this texture

    // Where the texels lie on the map, in map pixels.
    if (const Bitmap* map = m_context.map.surfacePixels()) {
        const std::int64_t left =
            std::max<std::int64_t>(std::int64_t(rect.TexLeft) + texels.left, 0);
        const std::int64_t right =
            std::min<std::int64_t>(std::int64_t(rect.TexLeft) + texels.right, map->width());
        for (int r = texels.top; r < texels.bottom && left < right; ++r) {
            const std::int64_t y = std::int64_t(rect.TexTop) + r;
            if (y < 0 || y >= map->height()) continue;
            std::memcpy(preview.row(r) + (left - rect.TexLeft) * 3, map->row(int(y)) + left * 3,
                        std::size_t(right - left) * 3);
        }
    }
    if (m_changed) {
        if (m_changed->count < int(m_changed->parts.size()))
            m_changed->parts[std::size_t(m_changed->count)] = texels;
        ++m_changed->count;
        m_changed->bounds = m_changed->bounds.united(texels);
        return;
    }
    Picture6->imageChanged(texels);
    Picture5->imageChanged(canvasPixels(texels));
}

// The canvas magnifies the preview, so drawing the preview over it again, as a scroll once did,
// changes nothing: a repaint shows it.
void CanvasView::RedrawCanvas() {
    if (!m_shown) return;
    Picture5->Refresh();
}

void CanvasView::showAfresh() {
    const std::size_t textures = m_context.map.document().Textures.size();
    if (m_editor.CurrentTexture() < 0 || std::size_t(m_editor.CurrentTexture()) >= textures) {
        m_shown = false;  // a table without the texture: the editor opens anew on texture 0
        m_context.panel->hide();
        return;
    }
    try {
        ShowTexture(m_editor.Zoom());
    } catch (const std::bad_alloc&) {
        m_shown = false;
        m_context.panel->hide();
        m_context.notices.post(kViewOutOfMemory);
    }
}

// ---- Following the model ----

void CanvasView::mapReplaced() {
    if (!m_context.shown()) {
        m_shown = false;  // shown afresh when the editor opens
        return;
    }
    showAfresh();
}

void CanvasView::mapPixelsChanged(const PixelRect& area) {
    if (!m_shown) return;
    if (!m_context.shown()) {
        m_shown = false;
        return;
    }
    const TextureRect& rect = m_shownRect;
    auto within = [](std::int64_t v, int size) {
        return int(std::clamp<std::int64_t>(v, 0, size));
    };
    drawTexels({within(std::int64_t(area.left) - rect.TexLeft, rect.TexWidth),
                within(std::int64_t(area.top) - rect.TexTop, rect.TexHeight),
                within(std::int64_t(area.right) - rect.TexLeft, rect.TexWidth),
                within(std::int64_t(area.bottom) - rect.TexTop, rect.TexHeight)});
}

void CanvasView::recordChanged(int index) {
    if (index != m_editor.CurrentTexture()) return;
    if (!m_context.shown()) {
        m_shown = false;
        return;
    }
    if (m_shown && m_editor.TextureRect() == m_shownRect) return;  // the same texels
    showAfresh();
}

// ---- Scrolling, painting, picking, zooming ----

void CanvasView::HScroll1_Change() {
    if (m_placing) return;
    m_editor.setCanvasOrigin(-HScroll1->Value(), m_editor.canvasTop());
    Picture5->moveTo(m_editor.canvasLeft(), m_editor.canvasTop());
    RedrawCanvas();
}

void CanvasView::VScroll2_Change() {
    if (m_placing) return;
    m_editor.setCanvasOrigin(m_editor.canvasLeft(), -VScroll2->Value());
    Picture5->moveTo(m_editor.canvasLeft(), m_editor.canvasTop());
    RedrawCanvas();
}

// The model writes the texels of the square that lie inside the texture and the map; preview
// and canvas show what it wrote as it tells them.
void CanvasView::PaintBrush(Texel at) {
    m_editor.paint(at);
}

// The texel may lie just right of or below the texture (the canvas's extra column and row); a
// position off the map leaves the entry as it was.
void CanvasView::PickColor(Texel at) {
    m_editor.pick(at);
    m_picked();
}

void CanvasView::Picture6_MouseDown(int button, double, double) {
    if ((button == 1 && m_editor.zoomIn()) || (button == 2 && m_editor.zoomOut())) {
        SelectTexture(m_editor.CurrentTexture(), m_editor.Zoom());
    }
}

void CanvasView::Picture5_MouseDown(int button, double x, double y) {
    const Texel at = texelAtPointer(x, y);
    m_dragAt.reset();
    m_editor.beginStroke();  // the press starts the stroke its first square belongs to
    if (button == 1) {
        PaintBrush(at);
        m_dragAt = at;
    } else if (button == 2) {
        PickColor(at);
    }
}

void CanvasView::Picture5_MouseMove(int buttons, double x, double y) {
    if (m_editor.Painting() && buttons == 1) paintTo(texelAtPointer(x, y));
}

void CanvasView::Picture5_MouseUp(int, double, double) {
    m_dragAt.reset();
    m_editor.endStroke();
}

void CanvasView::paintTo(Texel to) {
    if (!m_dragAt) {
        PaintBrush(to);
        m_dragAt = to;
        return;
    }
    const Texel from = std::exchange(m_dragAt, to).value();
    m_changed = Changed{};
    try {
        walkBrushLine(from, to, m_editor.BrushSize(), m_editor.TextureRect(),
                      [this](Texel at) { PaintBrush(at); });
    } catch (...) {
        repaintChanged();
        throw;
    }
    repaintChanged();
}

// The parts the brush changed, in one repaint of each surface: the strips of a square as
// they are, a long line as its bounds (a repaint asked for each of its squares cost more than
// painting them).
void CanvasView::repaintChanged() {
    const std::optional<Changed> changed = std::exchange(m_changed, std::nullopt);
    if (!changed || changed->count == 0) return;
    if (changed->count > int(changed->parts.size())) {
        Picture6->imageChanged(changed->bounds);
        Picture5->imageChanged(canvasPixels(changed->bounds));
        return;
    }
    std::array<PixelRect, 4> canvas;
    for (int i = 0; i < changed->count; ++i)
        canvas[std::size_t(i)] = canvasPixels(changed->parts[std::size_t(i)]);
    const std::size_t count = std::size_t(changed->count);
    Picture6->imageChanged(std::span<const PixelRect>(changed->parts.data(), count));
    Picture5->imageChanged(std::span<const PixelRect>(canvas.data(), count));
}

void CanvasView::HScroll2_Change() {
    m_editor.setBrushSize(HScroll2->Value());
    DrawBrushPreview();
    showZoomAndBrush();
}

void CanvasView::showZoomAndBrush() {
    m_zoomLabel->setText(QString("Zoom %1x").arg(m_editor.Zoom()));
    m_brushLabel->setText(QString("Brush %1").arg(m_editor.BrushSize()));
}

void CanvasView::viewportWheel(int across, int down, Qt::KeyboardModifiers modifiers, double x,
                               double y) {
    if (modifiers & Qt::ControlModifier) {
        if (down != 0) stepZoom(down > 0 ? 1 : -1, QPointF(x, y));
        return;
    }
    // As many texels as the platform scrolls lines for a notch, for each notch turned.
    const int pixels = QApplication::wheelScrollLines() * m_editor.Zoom();
    auto scroll = [pixels](toolkit::ScrollBar* bar, int steps) {
        if (steps == 0 || bar->Max() <= bar->Min()) return;  // the canvas fits: nothing to scroll
        const int value = bar->Value() - steps * pixels / 120;
        bar->setValue(std::int16_t(std::clamp<int>(value, bar->Min(), bar->Max())));
    };
    scroll(VScroll2, down);
    scroll(HScroll1, across);
}

void CanvasView::previewWheel(int down, Qt::KeyboardModifiers modifiers) {
    if ((modifiers & Qt::ControlModifier) && down != 0) stepZoom(down > 0 ? 1 : -1, std::nullopt);
}

void CanvasView::stepZoom(int step, std::optional<QPointF> anchor) {
    const int before = m_editor.Zoom();
    // The texel position under the anchor, in texels, before the zoom changes.
    std::optional<QPointF> texel;
    if (anchor) {
        texel = QPointF((anchor->x() - m_editor.canvasLeft()) / before,
                        (anchor->y() - m_editor.canvasTop()) / before);
    }
    if (!(step > 0 ? m_editor.zoomIn() : m_editor.zoomOut())) return;
    SelectTexture(m_editor.CurrentTexture(), m_editor.Zoom());
    if (!texel) return;
    // Where the canvas is larger than the viewport it moves so the texel stays under the
    // pointer, within the range of its bar.
    const int zoom = m_editor.Zoom();
    auto keep = [](double home, double wanted, const toolkit::ScrollBar* bar) {
        if (bar->Max() <= 0) return home;
        return std::clamp(std::round(wanted), -double(bar->Max()), 0.0);
    };
    placeCanvas(keep(m_editor.canvasLeft(), anchor->x() - texel->x() * zoom, HScroll1),
                keep(m_editor.canvasTop(), anchor->y() - texel->y() * zoom, VScroll2));
}

void CanvasView::DrawBrushPreview() {
    Picture4->fillBox(0, 0, Picture4->outerWidth(), Picture4->outerHeight(), kWhite);
    drawBrushSquare();
}

// The brush-size square, centred on the preview's outer size in real arithmetic.
void CanvasView::drawBrushSquare() {
    const double w = Picture4->outerWidth(), h = Picture4->outerHeight();
    const int b = m_editor.BrushSize();
    const double left = (w - b) / 2 - 1, top = (h - b) / 2 - 1;
    Picture4->fillBox(left, top, left + b, top + b, kBrushSquare);
}

}  // namespace vellumor
