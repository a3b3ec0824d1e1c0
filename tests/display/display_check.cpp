// SPDX-License-Identifier: MIT
// Helper of the real-display test: writes the WADs it opens, tells where to click, and checks
// screenshots of the real X screen against what the program must show there, device pixel by
// device pixel.
//
// GEOMETRY is "X Y WIDTH HEIGHT SCALE": the program's X window in device pixels, as xwininfo
// gives it, and the scale factor it runs at. The window is the menu bar over the 793 x 554 client
// area, so the menu bar's height follows from the window's.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QScreen>

#include "base/rounding.h"
#include "editor/canvas.h"
#include "editor/texture_geometry.h"
#include "editor/working_palette.h"
#include "support/files.h"
#include "ui/map_scroll.h"
#include "ui/toolkit/picture_surface.h"

using namespace vellumor;

namespace {

// The textures of every WAD written here: 0 is 64 x 64 at (16, 16), 1 is 24 x 40 at (130, 276).
const std::vector<TextureRecord> kTextures = {{16, 16, 0, 255, 63, 255, 63},
                                              {130, 20, 1, 255, 23, 255, 39}};

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
    double scale = 1;
    int menu = 0;  // the menu bar's height in pixels

    // Window pixels (x, y) in the client area: window pixel coordinates.
    QPointF client(double cx, double cy) const { return {cx, menu + cy}; }
};

Geometry parseGeometry(char** arguments) {
    Geometry g{std::atoi(arguments[0]), std::atoi(arguments[1]), std::atoi(arguments[2]),
               std::atoi(arguments[3]), std::atof(arguments[4])};
    g.menu = int(roundHalfEven(g.height / g.scale)) - 554;
    return g;
}

QRgb rgbOf(RgbTriple c) {
    return qRgb(c.R, c.G, c.B) & 0xFFFFFF;
}

QRgb rgbOf(const QColor& c) {
    return c.rgb() & 0xFFFFFF;
}

// One painted surface: the window pixels it covers (already clipped by its parents), the window
// pixel its painting counts from, and its colour at each of its own pixels.
struct Layer {
    QRectF rect;
    QPointF origin;
    std::function<QRgb(int x, int y)> colour;
};

// The sunken border of a surface `w` x `h`: dark and shadow at the top and left, light and
// midlight at the bottom and right.
std::function<QRgb(int, int)> sunkenBorder(int w, int h) {
    const QPalette palette = QApplication::palette();
    const QRgb dark = rgbOf(palette.dark().color()), light = rgbOf(palette.light().color()),
               shadow = rgbOf(palette.shadow().color()),
               midlight = rgbOf(palette.midlight().color());
    return [=](int x, int y) -> QRgb {
        if (x == w - 1 || y == h - 1) return light;
        if (x == 0 || y == 0) return dark;
        if (x == w - 2 || y == h - 2) return midlight;
        return shadow;
    };
}

QRgb windowColour() {
    return rgbOf(QApplication::palette().color(QPalette::Active, QPalette::Window));
}

// What the screen must show over `area` (window pixels): the topmost layer under each device
// pixel's centre, at the pixel that device pixel shows.
struct Scene {
    QRectF area;
    std::vector<Layer> layers;
    std::vector<QRectF> covered = {};  // under other controls: not compared
};

// Whether a window pixel edge at `edge` runs through the device pixel `devicePixel`.
bool cutByEdge(int devicePixel, double edge, double scale) {
    const double at = edge * scale;
    return at > devicePixel + 1e-9 && at < devicePixel + 1 - 1e-9;
}

bool cutByAny(int devicePixel, const std::vector<double>& edges, double scale) {
    for (const double edge : edges)
        if (cutByEdge(devicePixel, edge, scale)) return true;
    return false;
}

std::optional<QRgb> expected(const Scene& scene, const Geometry& g, int dx, int dy) {
    const QPointF centre((dx + 0.5) / g.scale, (dy + 0.5) / g.scale);
    for (const QRectF& rect : scene.covered)
        if (rect.contains(centre)) return std::nullopt;
    for (auto layer = scene.layers.rbegin(); layer != scene.layers.rend(); ++layer) {
        if (!layer->rect.contains(centre)) continue;
        const int x = roundHalfEvenClamped(
            toolkit::pixelPosition(dx, layer->origin.x() * g.scale, g.scale), -1000000, 1000000);
        const int y = roundHalfEvenClamped(
            toolkit::pixelPosition(dy, layer->origin.y() * g.scale, g.scale), -1000000, 1000000);
        return layer->colour(x, y);
    }
    return std::nullopt;
}

QImage grabWindow(const Geometry& g) {
    return QGuiApplication::primaryScreen()->grabWindow(0, g.x, g.y, g.width, g.height).toImage();
}

// Compares the screen with the scene, again for a few seconds while the program still paints.
// On failure names the first differing device pixels and keeps the screenshot beside `report`.
bool compare(const Scene& scene, const Geometry& g, const std::string& what,
             const std::string& report) {
    const int left = int(std::floor(scene.area.left() * g.scale));
    const int top = int(std::floor(scene.area.top() * g.scale));
    const int right = int(std::ceil(scene.area.right() * g.scale));
    const int bottom = int(std::ceil(scene.area.bottom() * g.scale));
    // Device pixels cut by an edge of a surface or of a control lying over it belong to whichever
    // the platform gives them: not compared.
    std::vector<double> edgesX, edgesY;
    std::vector<QRectF> rects = scene.covered;
    for (const Layer& layer : scene.layers) rects.push_back(layer.rect);
    for (const QRectF& rect : rects) {
        edgesX.insert(edgesX.end(), {rect.left(), rect.right()});
        edgesY.insert(edgesY.end(), {rect.top(), rect.bottom()});
    }
    QImage shot;
    std::vector<std::string> differences;
    int compared = 0;
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        shot = grabWindow(g);
        differences.clear();
        compared = 0;
        for (int dy = top; dy < bottom; ++dy) {
            if (cutByAny(dy, edgesY, g.scale)) continue;
            for (int dx = left; dx < right; ++dx) {
                if (cutByAny(dx, edgesX, g.scale)) continue;
                const std::optional<QRgb> want = expected(scene, g, dx, dy);
                if (!want) continue;
                ++compared;
                const QRgb got = shot.pixel(dx, dy) & 0xFFFFFF;
                if (got != *want && differences.size() < 8) {
                    char line[120];
                    std::snprintf(line, sizeof line,
                                  "  device pixel %d,%d of the window: %06X, expected %06X", dx, dy,
                                  unsigned(got), unsigned(*want));
                    differences.push_back(line);
                }
            }
        }
        if (differences.empty()) break;
    }
    if (!differences.empty()) {
        shot.save(QString::fromStdString(report));
        std::fprintf(stderr, "%s differs from what must be there (screenshot %s):\n", what.c_str(),
                     report.c_str());
        for (const std::string& line : differences) std::fprintf(stderr, "%s\n", line.c_str());
        return false;
    }
    std::printf("%s: %d device pixels as they must be\n", what.c_str(), compared);
    return true;
}

// The map view of "Loaded Wad Images" for a coded map of `rows` rows with its bar at `value`.
Scene mapScene(const Geometry& g, int rows, int value) {
    const int top = mapScrollFor(rows).topFor(value);
    const QRectF viewport(g.client(56, 32), QSizeF(260, 495));
    const QRectF inner(g.client(58, 34), QSizeF(256, 491));
    const QPointF picture = inner.topLeft() + QPointF(0, top);
    Scene scene{viewport, {}};
    scene.layers.push_back({viewport, viewport.topLeft(), sunkenBorder(260, 495)});
    const QRgb background = windowColour();
    scene.layers.push_back({inner, inner.topLeft(), [=](int, int) { return background; }});
    scene.layers.push_back({QRectF(picture, QSizeF(258, rows + 2)) & inner, picture,
                            [](int, int) { return QRgb(0); }});
    scene.layers.push_back({QRectF(picture + QPointF(1, 1), QSizeF(256, rows)) & inner,
                            picture + QPointF(1, 1),
                            [](int x, int y) { return rgbOf(testing::codedColour(x, y)); }});
    return scene;
}

// Where the canvas of `texture` at `zoom` sits in the canvas viewport's inner area, scrolled to 0.
QPointF canvasOrigin(const Geometry& g, int texture, int zoom) {
    const CanvasGeometry canvas =
        canvasGeometry(ComputeTextureRect(kTextures[std::size_t(texture)]), zoom, kOpeningViewport);
    return g.client(210 + roundHalfEven(canvas.left), 50 + roundHalfEven(canvas.top));
}

// The canvas viewport of the texture editor showing `texture` at `zoom`.
Scene canvasScene(const Geometry& g, int texture, int zoom) {
    const TextureRect rect = ComputeTextureRect(kTextures[std::size_t(texture)]);
    const CanvasGeometry canvas = canvasGeometry(rect, zoom, kOpeningViewport);
    const QRectF viewport(g.client(208, 48), QSizeF(545, 385));
    const QRectF inner(g.client(210, 50), QSizeF(541, 381));
    const QPointF origin = canvasOrigin(g, texture, zoom);
    // The canvas scroll bars lie over the viewport's right and bottom edges.
    Scene scene{
        viewport,
        {},
        {QRectF(g.client(752, 48), QSizeF(17, 385)), QRectF(g.client(208, 432), QSizeF(545, 17))}};
    scene.layers.push_back({viewport, viewport.topLeft(), sunkenBorder(545, 385)});
    const QRgb background = windowColour();
    scene.layers.push_back({inner, inner.topLeft(), [=](int, int) { return background; }});
    scene.layers.push_back(
        {QRectF(origin, QSizeF(canvas.canvasWidth, canvas.canvasHeight)) & inner, origin,
         [=](int x, int y) {
             if (x >= rect.TexWidth * zoom || y >= rect.TexHeight * zoom)
                 return qRgb(255, 255, 255) & 0xFFFFFFu;
             return rgbOf(testing::codedColour(rect.TexLeft + x / zoom, rect.TexTop + y / zoom));
         }});
    return scene;
}

// The map row the view shows on its bottom device row, read from the screen.
void printBottomRow(const Geometry& g) {
    const QImage shot = grabWindow(g);
    const QRgb c = shot.pixel(int(std::ceil((58 + 128) * g.scale)),
                              int(std::floor((g.menu + 34 + 491) * g.scale)) - 1);
    std::printf("%d\n", qGreen(c) + 256 * (qBlue(c) - 64));
}

// A device pixel of the canvas, near its middle, that lies half on one texel and half on the
// next where the scale makes such pixels: the pixel a click there must pick, in coded colour.
void printClickPoint(const Geometry& g, int texture, int zoom) {
    const TextureRect rect = ComputeTextureRect(kTextures[std::size_t(texture)]);
    const QPointF origin = canvasOrigin(g, texture, zoom);
    // A texel edge half way through a device pixel; else the pixel just right of an edge.
    auto pick = [&](double from, int size) {
        for (int k = size / 2; k < size / 2 + 4; ++k) {
            const double edge = (from + k * zoom) * g.scale;
            if (edge - std::floor(edge) == 0.5) return int(std::floor(edge));
        }
        return int(std::floor((from + size / 2 * zoom) * g.scale)) + 1;
    };
    const int dx = pick(origin.x(), rect.TexWidth), dy = pick(origin.y(), rect.TexHeight);
    auto texel = [&](int d, double from) {
        return roundHalfEvenClamped(toolkit::pixelPosition(d, from * g.scale, g.scale), 0,
                                    1 << 20) /
               zoom;
    };
    const RgbTriple c = testing::codedColour(rect.TexLeft + texel(dx, origin.x()),
                                             rect.TexTop + texel(dy, origin.y()));
    std::printf("%d %d %06X\n", g.x + dx, g.y + dy, unsigned(rgbOf(c)));
}

// The selected palette cell, (0, 0), filled with `colour`.
bool checkPaletteCell(const Geometry& g, QRgb colour) {
    const PixelBox box = cellBox(0, 0);
    const QPointF inner = g.client(26, 466);
    const QRectF cell(inner + QPointF(box.x1, box.y1),
                      QSizeF(box.x2 - box.x1 + 1, box.y2 - box.y1 + 1));
    Scene scene{cell, {{cell, cell.topLeft(), [=](int, int) { return colour; }}}};
    return compare(scene, g, "the selected palette cell", "/dev/null");
}

int usage() {
    std::fprintf(stderr,
                 "usage: vellumor-display-check make-wad PATH ROWS\n"
                 "       vellumor-display-check map GEOMETRY ROWS VALUE REPORT.png\n"
                 "       vellumor-display-check bottom-row GEOMETRY\n"
                 "       vellumor-display-check canvas GEOMETRY TEXTURE ZOOM REPORT.png\n"
                 "       vellumor-display-check click-point GEOMETRY TEXTURE ZOOM\n"
                 "       vellumor-display-check palette-cell GEOMETRY RRGGBB\n"
                 "GEOMETRY: X Y WIDTH HEIGHT SCALE of the program's window\n");
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    if (command == "make-wad" && argc == 4) {
        testing::writeFile(argv[2], testing::codedWad(std::atoi(argv[3]), kTextures));
        return 0;
    }
    QApplication app(argc, argv);
    if (argc < 7) return usage();
    const Geometry g = parseGeometry(argv + 2);
    char** rest = argv + 7;
    const int more = argc - 7;
    if (command == "map" && more == 3)
        return compare(mapScene(g, std::atoi(rest[0]), std::atoi(rest[1])), g, "the map view",
                       rest[2])
                   ? 0
                   : 1;
    if (command == "bottom-row" && more == 0) {
        printBottomRow(g);
        return 0;
    }
    if (command == "canvas" && more == 3)
        return compare(canvasScene(g, std::atoi(rest[0]), std::atoi(rest[1])), g,
                       "the canvas viewport", rest[2])
                   ? 0
                   : 1;
    if (command == "click-point" && more == 2) {
        printClickPoint(g, std::atoi(rest[0]), std::atoi(rest[1]));
        return 0;
    }
    if (command == "palette-cell" && more == 1)
        return checkPaletteCell(g, QRgb(std::strtoul(rest[0], nullptr, 16))) ? 0 : 1;
    return usage();
}
