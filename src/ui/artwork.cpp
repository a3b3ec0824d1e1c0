// SPDX-License-Identifier: MIT
#include "ui/artwork.h"

#include <cmath>
#include <cstdlib>
#include <functional>

#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace vellumor {

namespace {

enum Ink { Clear = 0, White = 1, Black = 2 };

// A 32 x 32 two-colour cursor from a shape function. Every clear pixel next to a black one turns
// white, so the cursor shows on dark and light backgrounds alike.
QCursor twoColourCursor(const std::function<Ink(int x, int y)>& shape, int hotX, int hotY) {
    constexpr int kSize = 32;
    Ink ink[kSize][kSize];
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) ink[y][x] = shape(x, y);
    Ink outlined[kSize][kSize];
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            outlined[y][x] = ink[y][x];
            if (ink[y][x] != Clear) continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < kSize && ny < kSize && ink[ny][nx] == Black)
                        outlined[y][x] = White;
                }
        }
    }
    // QCursor's monochrome form: bitmap 1 = black, mask 1 = drawn.
    QImage bits(kSize, kSize, QImage::Format_RGB32);
    QImage mask(kSize, kSize, QImage::Format_RGB32);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            bits.setPixel(x, y, outlined[y][x] == Black ? 0xFF000000u : 0xFFFFFFFFu);
            mask.setPixel(x, y, outlined[y][x] != Clear ? 0xFF000000u : 0xFFFFFFFFu);
        }
    return QCursor(QBitmap::fromImage(bits), QBitmap::fromImage(mask), hotX, hotY);
}

}  // namespace

QCursor pencilCursor() {
    // Along the diagonal from the tip at (0, 0): d runs along the pencil, e across it.
    return twoColourCursor(
        [](int x, int y) {
            const int d = x + y, e = std::abs(x - y);
            if (d <= 2) return Black;                                                 // lead
            if (d <= 8) return e > d / 2 ? Clear : (e >= d / 2 - 1 ? Black : White);  // wood
            if (d <= 30) return e > 4 ? Clear : (e >= 3 || d == 9 ? Black : White);   // body
            if (d <= 36) return e > 4 ? Clear : Black;                                // eraser
            return Clear;
        },
        0, 0);
}

QCursor magnifierCursor() {
    return twoColourCursor(
        [](int x, int y) {
            const double r = std::hypot(x - 9, y - 8);
            if (r <= 5.0) return x == 9 && y == 8 ? Black : White;  // glass, centre marked
            if (r <= 7.0) return Black;                             // rim
            const int along = (x - 9) + (y - 8), across = std::abs((x - 9) - (y - 8));
            if (along >= 10 && along <= 26 && across <= 2) return Black;  // handle
            return Clear;
        },
        9, 8);
}

QCursor dropperCursor() {
    // Along the diagonal from the tip at (0, 31): a runs along the dropper, c across it.
    return twoColourCursor(
        [](int x, int y) {
            const int a = x + (31 - y), c = std::abs(x - (31 - y));
            if (a <= 2) return c <= a ? Black : Clear;                     // tip
            if (a <= 20) return c > 2 ? Clear : (c == 2 ? Black : White);  // glass tube
            if (a <= 23) return c <= 5 ? Black : Clear;                    // collar
            if (a <= 34) return c <= 4 ? Black : Clear;                    // bulb
            return Clear;
        },
        0, 31);
}

QIcon makeWindowIcon() {
    // A leaf of vellum carrying four texture tiles, in colours of the 16-colour palette.
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QColor(0, 0, 0));
    painter.setBrush(QColor(255, 255, 255));
    painter.drawRect(1, 0, 13, 15);
    painter.fillRect(11, 1, 3, 3, QColor(192, 192, 192));  // turned corner
    painter.setPen(QColor(128, 128, 128));
    painter.drawLine(11, 1, 11, 3);
    painter.drawLine(11, 3, 13, 3);
    painter.fillRect(3, 4, 4, 4, QColor(255, 0, 0));
    painter.fillRect(8, 4, 4, 4, QColor(0, 128, 0));
    painter.fillRect(3, 9, 4, 4, QColor(0, 0, 255));
    painter.fillRect(8, 9, 4, 4, QColor(255, 255, 0));
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}

}  // namespace vellumor
