#include "ui/toolkit/picture_surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <qdrawutil.h>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "base/rounding.h"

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

void fillRow(std::uint8_t* row, int from, int to, Color color) {
    const std::uint8_t b = std::uint8_t(color >> 16), g = std::uint8_t(color >> 8),
                       r = std::uint8_t(color);
    for (std::uint8_t* p = row + from * 3; p < row + to * 3; p += 3) {
        p[0] = b;
        p[1] = g;
        p[2] = r;
    }
}

}  // namespace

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
    // Only the exposed rectangle: the rows it covers are wrapped in place, never the whole image.
    void paintEvent(QPaintEvent* event) override {
        const Bitmap& image = m_owner->m_image;
        // Only what shows: a repaint of the whole surface may still be asked for a map view
        // thousands of rows high, of which a few hundred lie inside its clipping parent.
        QRect area = event->rect() & QRect(0, 0, image.width(), image.height());
        const QRect shown = visibleRegion().boundingRect();
        if (!shown.isEmpty()) area &= shown;  // empty when rendered off screen, as by grab()
        if (area.isEmpty()) return;
        const QImage rows(image.row(area.top()), image.width(), area.height(), image.widthBytes(),
                          QImage::Format_BGR888);
        QPainter painter(this);
        painter.drawImage(area.topLeft(), rows, QRect(area.left(), 0, area.width(), area.height()));
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (m_owner->onMouseDown)
            m_owner->onMouseDown(buttonCode(event->button()), event->position().x(),
                                 event->position().y());
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (m_owner->onMouseMove)
            m_owner->onMouseMove(buttonsCode(event->buttons()), event->position().x(),
                                 event->position().y());
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        // The second press of a double click is a press as well, as the classic toolkit has it.
        mousePressEvent(event);
        if (m_owner->onDoubleClick)
            m_owner->onDoubleClick(buttonCode(event->button()), event->position().x(),
                                   event->position().y());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (m_owner->onMouseUp)
            m_owner->onMouseUp(buttonCode(event->button()), event->position().x(),
                               event->position().y());
    }

private:
    PictureSurface* m_owner;
};

PictureSurface::PictureSurface(QWidget* parent, BorderStyle border, Color background)
    : QWidget(parent), m_client(new Inner(this)), m_border(border), m_background(background) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    syncInner();
}

PictureSurface::~PictureSurface() = default;

void PictureSurface::moveTo(double left, double top) {
    move(toPixel(left), toPixel(top));
}

void PictureSurface::resizeOuter(int outerWidth, int outerHeight) {
    resize(std::max(0, outerWidth), std::max(0, outerHeight));
    syncInner();  // at once: a hidden widget gets its resize event only when shown
}

void PictureSurface::setOuterGeometry(int left, int top, int outerWidth, int outerHeight) {
    move(left, top);
    resizeOuter(outerWidth, outerHeight);
}

void PictureSurface::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    syncInner();
}

// Keeps the inner area and the image at the outer size less the border.
void PictureSurface::syncInner() {
    const int b = borderWidth(m_border);
    const int innerW = std::max(0, width() - 2 * b);
    const int innerH = std::max(0, height() - 2 * b);
    m_client->setGeometry(b, b, innerW, innerH);
    if (innerW == m_image.width() && innerH == m_image.height()) return;

    Bitmap resized = Bitmap::uninitialized(innerW, innerH);  // every byte is set below
    const int keepW = std::min(innerW, m_image.width());
    const int keepH = std::min(innerH, m_image.height());
    for (int y = 0; y < innerH; ++y) {
        std::uint8_t* row = resized.row(y);
        int from = 0;
        if (y < keepH) {
            std::memcpy(row, m_image.row(y), std::size_t(keepW) * 3);
            from = keepW;
        }
        fillRow(row, from, innerW, m_background);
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
    for (int y = top; y <= bottom; ++y) fillRow(m_image.row(y), left, right + 1, color);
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
    if (x < 0 || y < 0 || x >= m_image.width() || y >= m_image.height()) return 0;
    const std::uint8_t* p = m_image.row(y) + x * 3;
    return rgb(p[2], p[1], p[0]);
}

void PictureSurface::imageChanged(const PixelRect& area) {
    if (area.empty()) return;
    m_client->update(QRect(area.left, area.top, area.right - area.left, area.bottom - area.top));
}

void PictureSurface::Refresh() {
    repaint();
}

void PictureSurface::setAccessibleName(const QString& name) {
    QWidget::setAccessibleName(name);
    m_client->setAccessibleName(name);
}

// The border only: the inner area paints the image over everything inside it.
void PictureSurface::paintEvent(QPaintEvent* event) {
    if (m_border == BorderStyle::None) return;
    QPainter painter(this);
    if (m_border == BorderStyle::Flat) {
        // Four filled edges, each cut to the exposed area: a surface may be thousands of
        // pixels high while only a few hundred show.
        const QRect exposed = event->rect();
        const int w = width(), h = height();
        for (const QRect& edge :
             {QRect(0, 0, w, 1), QRect(0, h - 1, w, 1), QRect(0, 0, 1, h), QRect(w - 1, 0, 1, h)}) {
            const QRect part = edge & exposed;
            if (!part.isEmpty()) painter.fillRect(part, Qt::black);
        }
    } else {
        qDrawWinPanel(&painter, rect(), palette(), /*sunken=*/true);
    }
}

}  // namespace vellumor::toolkit
