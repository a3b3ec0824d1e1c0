// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include <QImage>
#include <QPointer>
#include <QWidget>

#include "imaging/surface.h"

class QPainter;

namespace vellumor::toolkit {

enum class BorderStyle {
    None,    // no border
    Flat,    // one black line, 1 pixel
    Sunken,  // the classic 3-D well, 2 pixels
};

// Width in pixels of a border on each side.
int borderWidth(BorderStyle style);

// On a scaled screen (`scale` device pixels to a pixel), where the device pixel `devicePixel`
// lies in a widget whose origin is at device position `origin`: the position, in the widget's
// pixels, of that device pixel's centre, less half a pixel. Rounded (half to even) it gives the
// pixel the device pixel shows, and a pointer on it points at: a device pixel split half and
// half between two pixels shows the even one. At scale 1 it is the device pixel itself.
double pixelPosition(double devicePixel, double origin, double scale);

// The device pixels of one paint of a surface, in the screen's format, before they reach the
// screen: the surface's owner may draw over them what must stay one device pixel thin at any zoom
// and scale, and never belongs in the image.
struct DevicePixels {
    std::uint8_t* bits = nullptr;  // each pixel B, G, R first
    qsizetype bytesPerLine = 0;
    int pixelBytes = 4;  // 4 (QImage::Format_RGB32) or 3 (QImage::Format_BGR888)
    QImage::Format format = QImage::Format_RGB32;
    int width = 0, height = 0;
    // The image pixel each device column and row shows, one more at each end: device column i
    // (0 to width - 1) shows columns[i + 1]. Not clamped to the image, so an edge is where
    // neighbours differ.
    std::vector<int> columns, rows;
    // The first device pixel counted from the inner area's origin, for patterns that must not
    // move with the part repainted.
    int deviceLeft = 0, deviceTop = 0;
    double originX = 0, originY = 0;  // the image's origin in these device pixels
    double scale = 1;                 // device pixels to an image pixel
    double devicePixelRatio = 1;      // device pixels to a widget pixel

    std::uint8_t* at(int x, int y) const { return bits + y * bytesPerLine + x * pixelBytes; }
    // The first device column (row) that shows image column `x` (row `y`) or one beyond it, in
    // these pixels; it may lie outside them.
    int firstColumnShowing(int x) const;
    int firstRowShowing(int y) const;
    // The pixels as an image over the same memory, for a painter.
    QImage wrap() const { return QImage(bits, width, height, bytesPerLine, format); }
};

// A picture surface: a persistent image of its inner area that every drawing call changes, shown
// whenever the surface repaints, inside an optional border.
//
// Coordinates are pixels from the top-left of the inner area. The outer size includes the border
// (outer = inner + 2 * border). Children are placed on client(), whose origin is the inner area's
// top-left and which clips them to it, so a child's position is in the surface's own pixels.
class PictureSurface : public QWidget, public DrawingTarget {
    Q_OBJECT
public:
    // Whether the surface keeps a persistent image. A surface that only holds and clips other
    // controls (a viewport, a container) keeps none: its inner area shows its background colour,
    // and a resize costs no pixels.
    enum class Image { Persistent, None };

    explicit PictureSurface(QWidget* parent, BorderStyle border = BorderStyle::None,
                            Color background = rgb(255, 255, 255), Image image = Image::Persistent);
    ~PictureSurface() override;

    // The container for child controls: the inner area.
    QWidget* client() const { return m_client; }

    // Size and place, in the container's pixels; the inner size is the image's, in image pixels.
    int outerWidth() const { return width(); }
    int outerHeight() const { return height(); }
    // A surface keeping no image measures its inner area; one that does, its image.
    int innerWidth() const {
        return m_keepsImage && !m_magnified
                   ? shownImage().width()
                   : std::max(0, width() - 2 * borderWidth(m_border)) / m_zoom;
    }
    int innerHeight() const {
        return m_keepsImage && !m_magnified
                   ? shownImage().height()
                   : std::max(0, height() - 2 * borderWidth(m_border)) / m_zoom;
    }
    int left() const { return x(); }
    int top() const { return y(); }
    // Moves the surface; real positions go to the nearest pixel, a half to the even one.
    void moveTo(double left, double top);
    // Resizes by the outer size; the image keeps what overlaps, the rest is background. Throws
    // std::bad_alloc, with the surface unchanged, when there is no memory for the new image.
    void resizeOuter(int outerWidth, int outerHeight);
    void setOuterWidth(int outerWidth) { resizeOuter(outerWidth, height()); }
    void setOuterHeight(int outerHeight) { resizeOuter(width(), outerHeight); }
    void setOuterGeometry(int left, int top, int outerWidth, int outerHeight);

    // The surface shows the pixels `source` gives whenever it paints, instead of an image of its
    // own, which it lets go: a view of a large bitmap that another owner keeps current needs no
    // copy of it. While `source` gives null the surface shows its own image, its background. The
    // inner size is the source's; call fitToSource() when that changes.
    void showPixelsOf(std::function<const Bitmap*()> source);
    void fitToSource();

    // The surface shows `source`'s image with each pixel as `scale` x `scale` of its own, and
    // keeps no image: a zoomed view of a small picture needs no copy `scale`² times its size.
    // Sizes, positions, the mouse and pixel() stay in the surface's own pixels, and those past
    // the source's image show the background. Whoever changes the source's image says so to both.
    void magnify(PictureSurface* source, int scale);

    // Each image pixel shows as `zoom` x `zoom` pixels of the surface (1 to 64); the image stays as
    // it is and the outer size follows. Mouse positions stay in image pixels.
    void setZoom(int zoom);
    int zoom() const { return m_zoom; }

    BorderStyle borderStyle() const { return m_border; }
    Color backColor() const { return m_background; }

    // Drawing on the persistent image. Corners may be real numbers (nearest pixel, a half to the
    // even one) and in either order; both corners are included; pixels outside the image are
    // dropped. Colours are R + 256 * G + 65536 * B.
    void Cls();  // fills the image with the background colour
    void fillBox(double x1, double y1, double x2, double y2, Color color);
    void outlineBox(double x1, double y1, double x2, double y2, Color color);
    Color pixel(int x, int y) const;

    // Repaints the surface on screen before returning.
    void Refresh();

    // DrawingTarget: the persistent image, and a note of which part of it changed.
    Bitmap& image() override { return m_image; }
    const Bitmap& image() const { return m_image; }
    void imageChanged(const PixelRect& area) override;
    // Several parts that changed together, repainted as one region.
    void imageChanged(std::span<const PixelRect> areas);

    // The handle the surface layer gave this surface's image; this layer only holds it.
    Handle deviceContext() const { return m_deviceContext; }
    void setDeviceContext(Handle handle) { m_deviceContext = handle; }

    // Names the surface and its inner area for assistive technology.
    void setAccessibleName(const QString& name);

    // Mouse events on the inner area: button 1 left, 2 right, 4 middle (on move, the sum of the
    // buttons held) and the position in inner-area pixels, of the pixel shown under the pointer
    // on a scaled screen too (pixelPosition). While a button is held the surface keeps the mouse,
    // so moves and the release arrive even outside it.
    using MouseHandler = std::function<void(int button, double x, double y)>;
    MouseHandler onMouseDown;
    MouseHandler onMouseMove;
    MouseHandler onMouseUp;
    MouseHandler onDoubleClick;
    // The wheel over the inner area: the steps turned (120 to a notch; `across` with a tilt or
    // Shift), the keyboard modifiers held, and the pointer as for the buttons. A surface without
    // this handler leaves the wheel to the control beneath it.
    using WheelHandler = std::function<void(int across, int down, Qt::KeyboardModifiers modifiers,
                                            double x, double y)>;
    WheelHandler onWheel;
    // Draws over the device pixels of each part painted, after the image and before the screen.
    std::function<void(const DevicePixels& pixels)> onOverlay;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Inner;
    friend class Inner;

    void syncInner();
    // What shows: the source's pixels, or the surface's own image.
    const Bitmap& shownImage() const;
    // Whether the surface's own image shows, and so follows its size.
    bool ownImage() const { return m_keepsImage && !m_magnified && !(m_source && m_source()); }
    void drawBorder(QPainter& painter) const;
    void resizeImage(int innerWidth, int innerHeight);                       // keeps what overlaps
    void fillPixels(int left, int top, int right, int bottom, Color color);  // inclusive, clipped

    QWidget* m_client;
    BorderStyle m_border;
    Color m_background;
    bool m_keepsImage;
    Bitmap m_image;  // the inner area's pixels; empty when the surface keeps no image
    std::function<const Bitmap*()> m_source;
    Handle m_deviceContext = 0;
    int m_zoom = 1;
    QPointer<PictureSurface> m_magnified;  // the surface whose image this one magnifies
    int m_scale = 1;
};

}  // namespace vellumor::toolkit
