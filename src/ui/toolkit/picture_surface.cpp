// SPDX-License-Identifier: MIT
#include "ui/toolkit/picture_surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include <QImage>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include "base/rounding.h"
#include "imaging/pixel_swap.h"

namespace vellumor::toolkit {

namespace {

// The nearest pixel, a half going to the even neighbour.
int toPixel(double value) {
    return roundHalfEvenClamped(value, -1000000000, 1000000000);
}

int buttonCode(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return 1;
        case Qt::RightButton:
            return 2;
        case Qt::MiddleButton:
            return 4;
        default:
            return 0;
    }
}

int buttonsCode(Qt::MouseButtons buttons) {
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

// To 1/1024 of a pixel: on a scaled screen a position is a ratio whose floating-point value can
// land a hair off a half, which must still round as a half.
double snapped(double value) {
    return roundHalfEven(value * 1024.0) / 1024.0;
}

// The pixel of `first` to `last` that device pixel `devicePixel` shows; the device pixels just
// past either end, which the platform may give the widget too, take the end pixel.
int shownPixel(double devicePixel, double origin, double scale, int first, int last) {
    return std::clamp(
        roundHalfEvenClamped(pixelPosition(devicePixel, origin, scale), first - 1, last + 1), first,
        last);
}

// The image pixel device pixel `devicePixel` shows, unclamped, for finding edges.
int imagePixel(double devicePixel, double origin, double scale) {
    return roundHalfEvenClamped(pixelPosition(devicePixel, origin, scale), -1000000000, 1000000000);
}

// For an overlay: what each device column and row of `pixels` shows, one more at each end.
void describeDevicePixels(DevicePixels& pixels, int left, int top) {
    pixels.columns.resize(std::size_t(pixels.width + 2));
    pixels.rows.resize(std::size_t(pixels.height + 2));
    const double originX = left + pixels.originX, originY = top + pixels.originY;
    if (pixels.scale == 1.0 && originX == std::floor(originX) && originY == std::floor(originY)) {
        for (int i = -1; i <= pixels.width; ++i)
            pixels.columns[std::size_t(i + 1)] = left + i - int(originX);
        for (int i = -1; i <= pixels.height; ++i)
            pixels.rows[std::size_t(i + 1)] = top + i - int(originY);
        return;
    }
    for (int i = -1; i <= pixels.width; ++i)
        pixels.columns[std::size_t(i + 1)] = imagePixel(left + i, originX, pixels.scale);
    for (int i = -1; i <= pixels.height; ++i)
        pixels.rows[std::size_t(i + 1)] = imagePixel(top + i, originY, pixels.scale);
}

// Paints `area` of the widget that `painter` paints, on any scale, one device pixel at a time:
// each device pixel shows the pixel of `source` under it (pixelPosition), never a blend, and
// every device pixel the platform gives the widget around `area` is painted. `source` holds BGR
// rows for the widget pixels `sourceArea`, which contains `area`, each source pixel `zoom` widget
// pixels a side. `overlay`, when given, draws over the device pixels before they show.
void paintDevicePixels(QPainter& painter, const QRect& area, const std::uint8_t* source,
                       qsizetype sourceRowBytes, const QRect& sourceArea, int zoom = 1,
                       const std::function<void(const DevicePixels&)>* overlay = nullptr) {
    if (area.isEmpty()) return;
    const QTransform device = painter.deviceTransform();
    const double ratio = device.m11(), originX = device.dx(), originY = device.dy();
    const double scale = ratio * zoom;
    const int left = int(std::floor(originX + area.left() * ratio)) - 1;
    const int top = int(std::floor(originY + area.top() * ratio)) - 1;
    const int right = int(std::ceil(originX + (area.right() + 1) * ratio)) + 1;
    const int bottom = int(std::ceil(originY + (area.bottom() + 1) * ratio)) + 1;
    std::vector<int> columns(std::size_t(right - left));
    for (int x = left; x < right; ++x) {
        columns[std::size_t(x - left)] =
            shownPixel(x, originX, scale, sourceArea.left(), sourceArea.right()) -
            sourceArea.left();
    }
    QImage pixels(right - left, bottom - top, QImage::Format_BGR888);
    int previous = -1;
    for (int y = top; y < bottom; ++y) {
        std::uint8_t* out = pixels.scanLine(y - top);
        const int row =
            shownPixel(y, originY, scale, sourceArea.top(), sourceArea.bottom()) - sourceArea.top();
        if (row == previous) {
            std::memcpy(out, pixels.constScanLine(y - top - 1), std::size_t(right - left) * 3);
            continue;
        }
        previous = row;
        const std::uint8_t* in = source + row * sourceRowBytes;
        for (const int column : columns) {
            std::memcpy(out, in + column * 3, 3);
            out += 3;
        }
    }
    if (overlay && *overlay) {
        DevicePixels shown;
        shown.bits = pixels.bits();
        shown.bytesPerLine = pixels.bytesPerLine();
        shown.pixelBytes = 3;
        shown.format = QImage::Format_BGR888;
        shown.width = right - left;
        shown.height = bottom - top;
        shown.deviceLeft = left - int(std::round(originX));
        shown.deviceTop = top - int(std::round(originY));
        shown.originX = originX - left;
        shown.originY = originY - top;
        shown.scale = scale;
        shown.devicePixelRatio = ratio;
        describeDevicePixels(shown, left, top);
        (*overlay)(shown);
    }
    painter.save();
    painter.setWorldTransform(QTransform::fromTranslate(left, top) * device.inverted());
    painter.drawImage(QPointF(0, 0), pixels);
    painter.restore();
}

// Sixteen pixels of one colour, B, G, R: rows are filled 48 bytes at a time, as fast as a
// memset, where a store per byte made a brush square at zoom 16 cost more than the whole move.
struct RowPattern {
    explicit RowPattern(Color color) {
        for (int i = 0; i < 48; i += 3) {
            bytes[i] = std::uint8_t(color >> 16);
            bytes[i + 1] = std::uint8_t(color >> 8);
            bytes[i + 2] = std::uint8_t(color);
        }
    }
    std::uint8_t bytes[48];
};

void fillRow(std::uint8_t* row, int from, int to, const RowPattern& pattern) {
    std::uint8_t* p = row + from * 3;
    std::uint8_t* const end = row + to * 3;
    for (; end - p >= 48; p += 48) std::memcpy(p, pattern.bytes, 48);
    if (p < end) std::memcpy(p, pattern.bytes, std::size_t(end - p));
}

// `area` of `image` converted into 32-bit rows at `bits`, in one fast pass: Qt draws a 24-bit
// image by converting it a pixel at a time, several times slower. `overlay`, when given, draws
// over them.
void convertArea(const Bitmap& image, const QRect& area, std::uint8_t* bits, qsizetype bytesPerLine,
                 const std::function<void(const DevicePixels&)>& overlay) {
    for (int y = 0; y < area.height(); ++y) {
        expandToRgb32(image.row(area.top() + y) + std::size_t(area.left()) * 3,
                      reinterpret_cast<std::uint32_t*>(bits + std::size_t(y) * bytesPerLine),
                      std::size_t(area.width()));
    }
    if (overlay) {
        DevicePixels shown;
        shown.bits = bits;
        shown.bytesPerLine = bytesPerLine;
        shown.width = area.width();
        shown.height = area.height();
        shown.deviceLeft = area.left();
        shown.deviceTop = area.top();
        shown.originX = -area.left();
        shown.originY = -area.top();
        describeDevicePixels(shown, area.left(), area.top());
        overlay(shown);
    }
}

// A 32-bit buffer of at least `size`, for pixels on their way to the screen. One serves every
// surface; the user-interface thread paints one at a time.
QImage& screenBuffer(QSize size) {
    static QImage buffer;
    if (buffer.width() < size.width() || buffer.height() < size.height()) {
        buffer = QImage(std::max(buffer.width(), size.width()),
                        std::max(buffer.height(), size.height()), QImage::Format_RGB32);
    }
    return buffer;
}

// `area`'s part of the buffer, as an image to draw.
QImage screenPart(const QImage& buffer, QSize area) {
    return QImage(buffer.constBits(), area.width(), area.height(), buffer.bytesPerLine(),
                  QImage::Format_RGB32);
}

// The pixels of `area` in the screen's 32-bit format, to be drawn.
QImage screenPixels(const Bitmap& image, const QRect& area,
                    const std::function<void(const DevicePixels&)>& overlay) {
    QImage& buffer = screenBuffer(area.size());
    convertArea(image, area, buffer.bits(), buffer.bytesPerLine(), overlay);
    return screenPart(buffer, area.size());
}

// Where `area` of the widget `painter` paints lies in the 32-bit image it really paints on, when
// pixels can be written there directly: a plain raster image one to one with the widget's
// pixels, and the area inside the painter's clip. A brush move then costs one conversion of its
// pixels instead of a conversion and a copy. Null otherwise: then the pixels are drawn.
struct DirectPixels {
    std::uint8_t* bits = nullptr;
    qsizetype bytesPerLine = 0;
};
DirectPixels directPixels(QPainter& painter, const QRect& area) {
    QPaintEngine* engine = painter.paintEngine();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster) return {};
    QPaintDevice* device = engine->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image) return {};
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied &&
        format != QImage::Format_ARGB32)
        return {};
    // Writing must not make the image a copy of its own that the painter does not paint on.
    if (!image->isDetached() || image->devicePixelRatio() != 1.0) return {};
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.opacity() != 1.0)
        return {};
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate ||
        transform.dx() != std::floor(transform.dx()) ||
        transform.dy() != std::floor(transform.dy()))
        return {};
    const QRect into = area.translated(int(transform.dx()), int(transform.dy()));
    const QRegion allowed = engine->systemClip();
    if (!image->rect().contains(into) ||
        !(allowed.isEmpty() || (QRegion(into) - allowed).isEmpty()))
        return {};
    return {image->bits() + std::size_t(into.top()) * image->bytesPerLine() +
                std::size_t(into.left()) * 4,
            image->bytesPerLine()};
}

// Pixels `left` to `left + width` of row `y` of a view showing `source` with each pixel as
// `scale` x `scale`, B, G, R, into `out`: the background past the source.
void magnifiedRow(const Bitmap& source, int scale, const RowPattern& background, int y, int left,
                  int width, std::uint8_t* out) {
    const int end = left + width;
    int x = left;
    if (y / scale < source.height()) {
        const std::uint8_t* in = source.row(y / scale);
        const int stop = std::min(end, source.width() * scale);
        while (x < stop) {
            const int column = x / scale;
            const int run = std::min(stop, (column + 1) * scale) - x;
            const std::uint8_t* pixel = in + column * 3;
            for (int k = 0; k < run; ++k, out += 3) std::memcpy(out, pixel, 3);
            x += run;
        }
    }
    fillRow(out, 0, end - x, background);
}

// A B, G, R pixel in the screen's 32-bit format.
inline std::uint32_t opaque(const std::uint8_t* p) {
    return 0xFF000000u | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

template <int Scale>
std::uint32_t* widenBy(const std::uint8_t* in, int count, std::uint32_t* out) {
    for (int i = 0; i < count; ++i, in += 3) {
        const std::uint32_t pixel = opaque(in);
        for (int k = 0; k < Scale; ++k) *out++ = pixel;
    }
    return out;
}

// `count` pixels, each written `scale` times; the editor's zooms get a loop of their own, which
// the compiler turns into a few wide stores a pixel.
std::uint32_t* widenRow(const std::uint8_t* in, int count, int scale, std::uint32_t* out) {
    switch (scale) {
        case 1:
            expandToRgb32(in, out, std::size_t(count));
            return out + count;
        case 2:
            return widenBy<2>(in, count, out);
        case 3:
            return widenBy<3>(in, count, out);
        case 4:
            return widenBy<4>(in, count, out);
        case 8:
            return widenBy<8>(in, count, out);
        case 16:
            return widenBy<16>(in, count, out);
        default:
            for (int i = 0; i < count; ++i, in += 3) out = std::fill_n(out, scale, opaque(in));
            return out;
    }
}

// `area` of such a view in 32-bit rows at `bits`: each row of the source made once, straight
// in the screen's format, and the rows that repeat it copied.
void magnifyArea(const Bitmap& source, int scale, Color background, const QRect& area,
                 std::uint8_t* bits, qsizetype bytesPerLine) {
    const std::uint32_t fill = 0xFF000000u | (background & 0xFFu) << 16 | (background & 0xFF00u) |
                               (background >> 16 & 0xFFu);
    const int end = area.left() + area.width();
    const int sourceEnd = std::min(end, source.width() * scale);
    const std::size_t rowBytes = std::size_t(area.width()) * 4;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        std::uint8_t* const rowStart = bits + std::size_t(y - area.top()) * bytesPerLine;
        const int sourceRow = y / scale < source.height() ? y / scale : -1;
        if (y > area.top() &&
            sourceRow == ((y - 1) / scale < source.height() ? (y - 1) / scale : -1)) {
            std::memcpy(rowStart, rowStart - bytesPerLine, rowBytes);
            continue;
        }
        auto* out = reinterpret_cast<std::uint32_t*>(rowStart);
        int x = area.left();
        if (sourceRow >= 0 && x < sourceEnd) {
            const std::uint8_t* in = source.row(sourceRow);
            // A part of a pixel at either end, whole pixels between.
            const int first = x / scale, last = (sourceEnd - 1) / scale;
            const int head = std::min(sourceEnd, (first + 1) * scale) - x;
            out = std::fill_n(out, head, opaque(in + first * 3));
            x += head;
            if (first < last) {
                const int whole = (sourceEnd - x) / scale;
                out = widenRow(in + (first + 1) * 3, whole, scale, out);
                x += whole * scale;
                out = std::fill_n(out, sourceEnd - x, opaque(in + last * 3));
                x = sourceEnd;
            }
        }
        std::fill_n(out, end - x, fill);
    }
}

// The part of a widget inside each of its ancestors up to its window, in its own pixels: what
// can show. visibleRegion() says the same but also subtracts every sibling, which cost a brush
// move as much as drawing its pixels.
QRect insideAncestors(const QWidget* widget) {
    QRect shown = widget->rect();
    QPoint origin;  // the widget's top-left in the ancestor's pixels
    for (const QWidget* w = widget; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        origin += w->pos();
        shown &= w->parentWidget()->rect().translated(-origin);
    }
    return shown;
}

// Whether Qt paints every pixel of `widget` itself, so that nothing beneath it ever shows.
bool hidesBeneath(const QWidget* widget) {
    return widget->testAttribute(Qt::WA_OpaquePaintEvent) ||
           (widget->autoFillBackground() &&
            widget->palette().brush(widget->backgroundRole()).isOpaque());
}

// The part of `area` of a widget, in its own pixels, that no opaque sibling stacked above the
// widget (or above one of its ancestors) hides. A change beneath a control must not repaint the
// control: a stroke across a texture preview reaching under the palette's frame repainted the
// frame's caption and scroll bars on every move.
QRegion uncovered(const QWidget* widget, const QRegion& region) {
    QRegion part = region;
    const QRect area = region.boundingRect();
    QPoint origin;  // the widget's top-left in the ancestor's pixels
    for (const QWidget* w = widget; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        origin += w->pos();
        const QObjectList& siblings = w->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
            if (!siblings[i]->isWidgetType()) continue;
            const auto* sibling = static_cast<const QWidget*>(siblings[i]);
            const QRect over = sibling->geometry().translated(-origin);
            if (!over.intersects(area) || sibling->isHidden() || sibling->isWindow() ||
                !hidesBeneath(sibling))
                continue;
            part -= over;
        }
    }
    return part;
}

}  // namespace

double pixelPosition(double devicePixel, double origin, double scale) {
    return snapped((devicePixel - origin + 0.5) / scale - 0.5);
}

namespace {
// The first device pixel at or after which every one shows `pixel` or a later one.
int firstShowing(int pixel, double origin, double scale) {
    int device = int(std::floor(origin + pixel * scale)) - 2;
    while (imagePixel(device, origin, scale) < pixel) ++device;
    while (imagePixel(device - 1, origin, scale) >= pixel) --device;
    return device;
}
}  // namespace

int DevicePixels::firstColumnShowing(int x) const {
    return firstShowing(x, originX, scale);
}

int DevicePixels::firstRowShowing(int y) const {
    return firstShowing(y, originY, scale);
}

int borderWidth(BorderStyle style) {
    switch (style) {
        case BorderStyle::None:
            return 0;
        case BorderStyle::Flat:
            return 1;
        case BorderStyle::Sunken:
            return 2;
    }
    return 0;
}

// The inner area: shows the persistent image, receives the mouse and holds the child controls.
class PictureSurface::Inner final : public QWidget {
public:
    explicit Inner(PictureSurface* owner) : QWidget(owner), m_owner(owner) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);  // moves without a button held are events too
    }

protected:
    // Only the exposed rectangles, converted for the screen; never the whole image. A paint
    // that finds no memory paints nothing, and the next one tries again: an exception must not
    // unwind through the toolkit's painting.
    void paintEvent(QPaintEvent* event) override try {
        QPainter painter(this);
        if (m_owner->m_magnified) {
            paintMagnified(painter, event->region());
            return;
        }
        if (!m_owner->m_keepsImage) {
            // A pixel wider all round: on a scaled screen the device pixels at the edge are
            // painted too, as far as the widget reaches.
            const Color c = m_owner->m_background;
            painter.fillRect(event->rect().adjusted(-1, -1, 1, 1),
                             QColor(int(c & 255), int(c >> 8 & 255), int(c >> 16 & 255)));
            return;
        }
        const Bitmap& image = m_owner->shownImage();
        const int zoom = m_owner->m_zoom;
        const QRect whole(0, 0, image.width() * zoom, image.height() * zoom);
        // Only what shows: a repaint of the whole surface may still be asked for a map view
        // thousands of rows high, of which a few hundred lie inside its clipping parent.
        const QRect shown = isVisible() ? insideAncestors(this) : QRect();
        // Rectangle by rectangle: a brush step is an L of two thin strips, not their bounds.
        // Each is drawn clipped to itself, as a plain copy: under the L-shaped clip Qt blends
        // pixel by pixel on its thread pool.
        for (QRect area : event->region()) {
            area &= whole;
            if (!shown.isEmpty()) area &= shown;  // none when rendered off screen, as by grab()
            if (area.isEmpty()) continue;
            if (devicePixelRatioF() != 1.0 || zoom != 1) {
                paintDevicePixels(painter, area, image.bits(), image.widthBytes(),
                                  QRect(0, 0, image.width(), image.height()), zoom,
                                  &m_owner->onOverlay);
                continue;
            }
            if (const DirectPixels direct = directPixels(painter, area); direct.bits) {
                convertArea(image, area, direct.bits, direct.bytesPerLine, m_owner->onOverlay);
                continue;
            }
            painter.setClipRect(area);
            painter.drawImage(area.topLeft(), screenPixels(image, area, m_owner->onOverlay));
        }
    } catch (const std::bad_alloc&) {
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (m_owner->onMouseDown) {
            const QPointF at = pointer(event->position());
            m_owner->onMouseDown(buttonCode(event->button()), at.x(), at.y());
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (m_owner->onMouseMove) {
            const QPointF at = pointer(event->position());
            m_owner->onMouseMove(buttonsCode(event->buttons()), at.x(), at.y());
        }
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        // The second press of a double click is a press as well, as the classic toolkit has it.
        mousePressEvent(event);
        if (m_owner->onDoubleClick) {
            const QPointF at = pointer(event->position());
            m_owner->onDoubleClick(buttonCode(event->button()), at.x(), at.y());
        }
    }
    void wheelEvent(QWheelEvent* event) override {
        if (!m_owner->onWheel) {
            event->ignore();  // to the control beneath
            return;
        }
        const QPointF at = pointer(event->position());
        QPoint steps = event->angleDelta();
        // Shift turns the wheel across, as the platform's scroll areas do; where the platform
        // already swapped the axes it is across already.
        if ((event->modifiers() & Qt::ShiftModifier) && steps.x() == 0) steps = {steps.y(), 0};
        m_owner->onWheel(steps.x(), steps.y(), event->modifiers(), at.x(), at.y());
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (m_owner->onMouseUp) {
            const QPointF at = pointer(event->position());
            m_owner->onMouseUp(buttonCode(event->button()), at.x(), at.y());
        }
    }

private:
    void paintMagnified(QPainter& painter, const QRegion& region) {
        const Bitmap& source = m_owner->m_magnified->image();
        const int scale = m_owner->m_scale;
        const QRect shown = isVisible() ? insideAncestors(this) : QRect();
        const double ratio = devicePixelRatioF();
        for (QRect area : region) {
            area &= rect();
            if (!shown.isEmpty()) area &= shown;
            if (area.isEmpty()) continue;
            if (ratio != 1.0) {
                // The widget pixels around the part as well, for the device pixels at its edge.
                const QRect around = area.adjusted(-1, -1, 1, 1) & rect();
                const RowPattern background(m_owner->m_background);
                QImage pixels(around.size(), QImage::Format_BGR888);
                for (int y = around.top(); y <= around.bottom(); ++y) {
                    magnifiedRow(source, scale, background, y, around.left(), around.width(),
                                 pixels.scanLine(y - around.top()));
                }
                paintDevicePixels(painter, area, pixels.constBits(), pixels.bytesPerLine(), around);
                continue;
            }
            if (const DirectPixels direct = directPixels(painter, area); direct.bits) {
                magnifyArea(source, scale, m_owner->m_background, area, direct.bits,
                            direct.bytesPerLine);
                continue;
            }
            QImage& buffer = screenBuffer(area.size());
            magnifyArea(source, scale, m_owner->m_background, area, buffer.bits(),
                        buffer.bytesPerLine());
            painter.setClipRect(area);
            painter.drawImage(area.topLeft(), screenPart(buffer, area.size()));
        }
    }

    // An event's position as pixelPosition gives it for the device pixel under the pointer, in
    // image pixels: the surface's one transform from the screen to its image.
    QPointF pointer(QPointF position) const {
        const double ratio = devicePixelRatioF();
        const double scale = ratio * m_owner->m_zoom;
        if (scale == 1.0) return position;
        const QPointF origin = QPointF(mapTo(window(), QPoint(0, 0))) * ratio;
        auto axis = [ratio, scale](double position, double from) {
            const double device = std::floor(snapped(position * ratio + from));
            return pixelPosition(device, from, scale);
        };
        return {axis(position.x(), origin.x()), axis(position.y(), origin.y())};
    }

    PictureSurface* m_owner;
};

PictureSurface::PictureSurface(QWidget* parent, BorderStyle border, Color background, Image image)
    : QWidget(parent),
      m_client(new Inner(this)),
      m_border(border),
      m_background(background),
      m_keepsImage(image == Image::Persistent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    syncInner();
}

PictureSurface::~PictureSurface() = default;

void PictureSurface::moveTo(double left, double top) {
    move(toPixel(left), toPixel(top));
}

void PictureSurface::resizeOuter(int outerWidth, int outerHeight) {
    outerWidth = std::max(0, outerWidth);
    outerHeight = std::max(0, outerHeight);
    // The image first: when there is no memory for it (std::bad_alloc), the surface stays as it
    // was, size and pixels.
    const int b = borderWidth(m_border);
    if (ownImage()) {
        resizeImage(std::max(0, outerWidth - 2 * b) / m_zoom,
                    std::max(0, outerHeight - 2 * b) / m_zoom);
    }
    resize(outerWidth, outerHeight);
    syncInner();  // at once: a hidden widget gets its resize event only when shown
}

void PictureSurface::setZoom(int zoom) {
    zoom = std::clamp(zoom, 1, 64);
    if (zoom == m_zoom) return;
    const int b = borderWidth(m_border);
    m_zoom = zoom;
    resize(innerWidth() * zoom + 2 * b, innerHeight() * zoom + 2 * b);
    syncInner();
    m_client->update();
}

void PictureSurface::setOuterGeometry(int left, int top, int outerWidth, int outerHeight) {
    move(left, top);
    resizeOuter(outerWidth, outerHeight);
}

void PictureSurface::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    syncInner();
}

// Keeps the inner area at the outer size less the border, and the image at the inner area's
// size in image pixels.
void PictureSurface::syncInner() {
    const int b = borderWidth(m_border);
    const int innerW = std::max(0, width() - 2 * b);
    const int innerH = std::max(0, height() - 2 * b);
    m_client->setGeometry(b, b, innerW, innerH);
    if (ownImage()) resizeImage(innerW / m_zoom, innerH / m_zoom);
}

const Bitmap& PictureSurface::shownImage() const {
    if (m_source) {
        if (const Bitmap* source = m_source()) return *source;
    }
    return m_image;
}

void PictureSurface::showPixelsOf(std::function<const Bitmap*()> source) {
    m_source = std::move(source);
    fitToSource();
    m_client->update();
}

void PictureSurface::magnify(PictureSurface* source, int scale) {
    m_magnified = source;
    m_scale = std::max(scale, 1);
    if (m_image.width() != 0) m_image = Bitmap();  // of no use while the source shows
    m_client->update();
}

void PictureSurface::fitToSource() {
    const Bitmap* source = m_source ? m_source() : nullptr;
    if (!source) {
        syncInner();
        return;
    }
    // The surface's own image is of no use while the source shows.
    if (m_image.width() != 0) m_image = Bitmap();
    const int b = borderWidth(m_border);
    resize(source->width() * m_zoom + 2 * b, source->height() * m_zoom + 2 * b);
}

void PictureSurface::resizeImage(int innerW, int innerH) {
    if (innerW == m_image.width() && innerH == m_image.height()) return;

    Bitmap resized = Bitmap::uninitialized(innerW, innerH);  // every byte is set below
    const int keepW = std::min(innerW, m_image.width());
    const int keepH = std::min(innerH, m_image.height());
    const RowPattern background(m_background);
    for (int y = 0; y < innerH; ++y) {
        std::uint8_t* row = resized.row(y);
        int from = 0;
        if (y < keepH) {
            std::memcpy(row, m_image.row(y), std::size_t(keepW) * 3);
            from = keepW;
        }
        fillRow(row, from, innerW, background);
        std::memset(row + innerW * 3, 0, std::size_t(resized.widthBytes() - innerW * 3));
    }
    m_image = std::move(resized);
    m_client->update();
}

void PictureSurface::fillPixels(int left, int top, int right, int bottom, Color color) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, m_image.width() - 1);
    bottom = std::min(bottom, m_image.height() - 1);
    if (left > right || top > bottom) return;
    const RowPattern pattern(color);
    for (int y = top; y <= bottom; ++y) fillRow(m_image.row(y), left, right + 1, pattern);
    imageChanged(PixelRect{left, top, right + 1, bottom + 1});
}

void PictureSurface::Cls() {
    fillPixels(0, 0, m_image.width() - 1, m_image.height() - 1, m_background);
}

void PictureSurface::fillBox(double x1, double y1, double x2, double y2, Color color) {
    const int ax = toPixel(x1), ay = toPixel(y1), bx = toPixel(x2), by = toPixel(y2);
    fillPixels(std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by), color);
}

void PictureSurface::outlineBox(double x1, double y1, double x2, double y2, Color color) {
    const int ax = toPixel(x1), ay = toPixel(y1), bx = toPixel(x2), by = toPixel(y2);
    const int l = std::min(ax, bx), t = std::min(ay, by), r = std::max(ax, bx),
              b = std::max(ay, by);
    fillPixels(l, t, r, t, color);
    fillPixels(l, b, r, b, color);
    fillPixels(l, t, l, b, color);
    fillPixels(r, t, r, b, color);
}

Color PictureSurface::pixel(int x, int y) const {
    if (m_magnified) {
        if (x < 0 || y < 0 || x >= innerWidth() || y >= innerHeight()) return 0;
        const Bitmap& source = m_magnified->image();
        if (x / m_scale >= source.width() || y / m_scale >= source.height()) return m_background;
        const std::uint8_t* p = source.row(y / m_scale) + x / m_scale * 3;
        return rgb(p[2], p[1], p[0]);
    }
    const Bitmap& image = shownImage();
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return 0;
    const std::uint8_t* p = image.row(y) + x * 3;
    return rgb(p[2], p[1], p[0]);
}

void PictureSurface::imageChanged(const PixelRect& area) {
    imageChanged(std::span<const PixelRect>(&area, 1));
}

void PictureSurface::imageChanged(std::span<const PixelRect> areas) {
    QRegion changed;
    for (const PixelRect& area : areas) {
        if (!area.empty())
            changed += QRect(area.left * m_zoom, area.top * m_zoom,
                             (area.right - area.left) * m_zoom, (area.bottom - area.top) * m_zoom);
    }
    if (changed.isEmpty()) return;
    const QRegion shown = uncovered(m_client, changed);
    if (!shown.isEmpty()) m_client->update(shown);
}

void PictureSurface::Refresh() {
    repaint();
}

void PictureSurface::setAccessibleName(const QString& name) {
    QWidget::setAccessibleName(name);
    m_client->setAccessibleName(name);
}

// The border, and any pixel of the inner area that the platform gives this widget rather than the
// inner one (the edge device pixels on a scaled screen): the inner area paints the rest. Without
// memory it paints nothing, as the inner area.
void PictureSurface::paintEvent(QPaintEvent* event) try {
    // A surface may be thousands of pixels high while only a few hundred show.
    QRegion exposed = event->region() & rect();
    const QRect shown = visibleRegion().boundingRect();
    if (!shown.isEmpty()) exposed &= shown;
    if (exposed.isEmpty()) return;
    QPainter painter(this);
    const int b = borderWidth(m_border);
    const QRect innerArea = rect().adjusted(b, b, -b, -b);
    if (devicePixelRatioF() == 1.0) {
        // One to one, the inner area covers all of itself: what is left is border, drawn as
        // lines. Building each strip as an image first cost a resize as much as a control.
        QRegion border;
        for (const QRect& part : exposed) {
            if (!part.intersects(innerArea)) border += part;
        }
        if (!border.isEmpty()) {
            painter.save();
            painter.setClipRegion(border);
            drawBorder(painter);
            painter.restore();
            exposed -= border;
        }
    }
    for (const QRect& part : exposed) {
        // A pixel wider all round, for the device pixels at the edge of the part.
        const QRect area = part.adjusted(-1, -1, 1, 1) & rect();
        QImage pixels(area.size(), QImage::Format_BGR888);
        const Bitmap& image = shownImage();
        const QRect inner(b, b, image.width() * m_zoom, image.height() * m_zoom);
        if (inner.isEmpty())
            pixels.fill(QColor(int(m_background & 255), int(m_background >> 8 & 255),
                               int(m_background >> 16 & 255)));
        for (int y = area.top(); y <= area.bottom() && !inner.isEmpty(); ++y) {
            std::uint8_t* out = pixels.scanLine(y - area.top());
            const std::uint8_t* in =
                image.row((std::clamp(y, inner.top(), inner.bottom()) - b) / m_zoom);
            for (int x = area.left(); x <= area.right(); ++x, out += 3)
                std::memcpy(out, in + (std::clamp(x, inner.left(), inner.right()) - b) / m_zoom * 3,
                            3);
        }
        if (m_border != BorderStyle::None) {
            QPainter onPixels(&pixels);
            onPixels.translate(-area.topLeft());
            drawBorder(onPixels);
        }
        paintDevicePixels(painter, part, pixels.constBits(), pixels.bytesPerLine(), area);
    }
} catch (const std::bad_alloc&) {
}

// The border's lines, in the widget's pixels.
void PictureSurface::drawBorder(QPainter& painter) const {
    if (m_border == BorderStyle::None) return;
    const int w = width(), h = height();
    auto line = [&painter](int x1, int y1, int x2, int y2, const QColor& color) {
        painter.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), color);
    };
    if (m_border == BorderStyle::Flat) {
        line(0, 0, w - 1, 0, Qt::black);
        line(0, h - 1, w - 1, h - 1, Qt::black);
        line(0, 0, 0, h - 1, Qt::black);
        line(w - 1, 0, w - 1, h - 1, Qt::black);
        return;
    }
    // The classic sunken well: dark outside and shadow inside at the top and left, light outside
    // and midlight inside at the bottom and right.
    const QPalette& colors = palette();
    line(0, 0, 0, h - 2, colors.dark().color());
    line(0, 0, w - 2, 0, colors.dark().color());
    line(0, h - 1, w - 1, h - 1, colors.light().color());
    line(w - 1, 0, w - 1, h - 1, colors.light().color());
    if (w > 4 && h > 4) {
        line(1, 1, 1, h - 3, colors.shadow().color());
        line(1, 1, w - 3, 1, colors.shadow().color());
        line(1, h - 2, w - 2, h - 2, colors.midlight().color());
        line(w - 2, 1, w - 2, h - 2, colors.midlight().color());
    }
}

}  // namespace vellumor::toolkit
