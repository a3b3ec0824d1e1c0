// SPDX-License-Identifier: MIT
#include "ui/map_panel.h"

#include <cmath>
#include <new>

#include <QCursor>
#include <QLabel>
#include <QLocale>
#include <QToolTip>

#include "base/number_text.h"
#include "base/rounding.h"
#include "document/texture_names.h"
#include "editor/object_use.h"
#include "editor/texture_editor.h"
#include "editor/texture_geometry.h"

#include "ui/panel_place.h"
#include "ui/toolkit/controls.h"
#include "ui/zoom_pan.h"

namespace vellumor {

using toolkit::BorderStyle;
using toolkit::makeFrame;
using toolkit::makeLabel;
using toolkit::makeScrollBar;
using toolkit::makeSurface;
using toolkit::makeValueLabel;

namespace {
// The map viewport, its scroll bar and the information frame at the opening size. The viewport
// and the bar take what the panel grows by; the frame keeps its place at the top right.
constexpr QRect kViewport(48, 24, 260, 495);
constexpr QRect kBar(312, 24, 17, 500);
// The bar across, below the viewport.
constexpr QRect kBarAcross(48, 519, 260, 16);
constexpr QRect kInformation(376, 32, 353, 489);
}  // namespace

MapPanel::MapPanel(QWidget* parent, MapModel& map, CurrentTexture& current, Notices& notices)
    : QGroupBox(parent), m_map(map), m_current(current), m_notices(notices) {
    placePanel(this, "Loaded Wad Images");

    Frame5 = makeFrame(this, "Wad File Information", kInformation.x(), kInformation.y(),
                       kInformation.width(), kInformation.height());
    Label19 = makeLabel(Frame5, "File Version:", 16, 40, 65, 17);
    Label21 = makeValueLabel(Frame5, "File Version", "Label21", 80, 40, 57, 17);
    Label14 = makeLabel(Frame5, "Number of Textures :", 16, 72, 113, 17);
    Label22 = makeValueLabel(Frame5, "Number of Textures", "Label22", 120, 72, 65, 17);
    Label16 = makeLabel(Frame5, "Size of Texture Map :", 16, 120, 121, 17);
    Label17 = makeLabel(Frame5, "X:", 16, 136, 25, 17);
    Label23 = makeValueLabel(Frame5, "Texture map width", "Label23", 32, 136, 49, 17);
    Label18 = makeLabel(Frame5, "Y:", 16, 152, 17, 17);
    Label24 = makeValueLabel(Frame5, "Texture map rows", "Label24", 32, 152, 49, 17);
    Label20 = makeLabel(Frame5, "Bytes:", 16, 168, 33, 17);
    Label25 = makeValueLabel(Frame5, "Texture map bytes", "Label25", 48, 168, 65, 17);

    Picture2 =
        makeSurface(this, "Map viewport", kViewport.x(), kViewport.y(), kViewport.width(),
                    kViewport.height(), BorderStyle::Sunken, toolkit::systemColor(QPalette::Window),
                    toolkit::PictureSurface::Image::None);
    Picture1 = makeSurface(Picture2->client(), "Map view", 0, 0, 258, 212, BorderStyle::Flat,
                           rgb(255, 255, 255));
    // The view shows the map surface itself: a copy would cost a pass over the whole map at
    // every load and as much memory again.
    Picture1->showPixelsOf([this] { return m_map.surfacePixels(); });
    VScroll1 = makeScrollBar(this, Qt::Vertical, "Map scroll bar", kBar.x(), kBar.y(), kBar.width(),
                             kBar.height(), 0, 200, 256);
    HScroll6 = makeScrollBar(this, Qt::Horizontal, "Map scroll bar across", kBarAcross.x(),
                             kBarAcross.y(), kBarAcross.width(), kBarAcross.height(), 0, 0, 64);
    HScroll6->hide();
    Label44 = makeValueLabel(Frame5, "Zoom", "Zoom 1x", 16, 248, 121, 17);
    Label41 = makeValueLabel(Frame5, "Free texels of the map", "", 16, 200, 329, 17);
    Label42 =
        makeValueLabel(Frame5, "Free texels of the page under the pointer", "", 16, 216, 329, 17);
    Label43 = makeValueLabel(Frame5, "Unused records", "", 16, 272, 329, 65);
    Label41->hide();
    Label42->hide();
    Label43->hide();
    toolkit::nameControls({{Frame5, "Frame5"},
                           {Picture2, "Picture2"},
                           {Picture1, "Picture1"},
                           {VScroll1, "VScroll1"},
                           {HScroll6, "HScroll6"},
                           {Label44, "Label44"},
                           {Label41, "Label41"},
                           {Label42, "Label42"},
                           {Label43, "Label43"}});
    VScroll1->onChange = [this] { VScroll1_Change(); };
    VScroll1->onScroll = [this] { VScroll1_Scroll(); };
    HScroll6->onChange = [this] { HScroll6_Change(); };
    HScroll6->onScroll = [this] { HScroll6_Change(); };
    // Finding textures needs memory for its index; without it the pointer finds none.
    Picture1->onMouseMove = [this](int buttons, double x, double y) {
        try {
            Picture1_MouseMove(buttons, x, y);
        } catch (const std::bad_alloc&) {
            Picture1->client()->setToolTip({});
        }
    };
    Picture1->onDoubleClick = [this](int button, double x, double y) {
        try {
            Picture1_DoubleClick(button, x, y);
        } catch (const std::bad_alloc&) {
        }
    };
    Picture1->onWheel = [this](int across, int down, Qt::KeyboardModifiers modifiers, double x,
                               double y) { Picture1_Wheel(across, down, modifiers, x, y); };
    m_map.addListener(this);
    m_current.addListener(this);
    setMarkedTexture(m_current.shown());
}

int MapPanel::mapPixel(double position) {
    return roundHalfEvenClamped(position, -1, 1 << 30);
}

QString MapPanel::pointerText(int x, int y) const {
    if (x < 0 || x >= kMapWidth || y < 0 || y >= m_map.image().rows()) return {};
    const std::vector<int> textures = m_map.texturesAt(x, y);
    QString text = QString("x %1, y %2: ").arg(x).arg(y);
    if (textures.empty()) return text + "no texture";
    text += textures.size() == 1 ? "texture " : "textures ";
    for (std::size_t i = 0; i < textures.size(); ++i) {
        if (i > 0) text += ", ";
        text += QString::fromStdString(textureLabel(m_map.document(), textures[i]));
    }
    // Counting reads the whole table, so only when the pointer reaches another texture.
    const int first = textures.front();
    if (first != m_sharingTexture) {
        m_sharingCount =
            countSharingRecords(m_map.document().Textures, first, m_map.image().rows());
        m_sharingTexture = first;
    }
    if (m_sharingCount > 0) {
        text += textures.size() == 1 ? QString(", ") : QString("; texture %1 is ").arg(first);
        text += QString("shared with %1 other record%2")
                    .arg(m_sharingCount)
                    .arg(m_sharingCount == 1 ? "" : "s");
    }
    const std::string users = recordUsersText(m_map.objects(), first);
    if (!users.empty()) {
        text += textures.size() == 1 ? QString("\n") : QString("\ntexture %1 is ").arg(first);
        text += QString::fromStdString(users);
    }
    return text;
}

void MapPanel::Picture1_MouseMove(int, double x, double y) {
    const int px = mapPixel(x), py = mapPixel(y);
    if (px >= 0 && px < kMapWidth && py >= 0 && py < m_map.image().rows() &&
        py / FreeTexels::kPageRows != m_pointedPage) {
        m_pointedPage = py / FreeTexels::kPageRows;
        if (m_overlay.options().freeSpace) Label42->setText(pageFreeText(m_pointedPage));
    }
    const QString text = pointerText(px, py);
    Picture1->client()->setToolTip(text);
    if (text.isEmpty())
        QToolTip::hideText();
    else if (QToolTip::isVisible())
        QToolTip::showText(QCursor::pos(), text, Picture1->client());
}

void MapPanel::Picture1_DoubleClick(int button, double x, double y) {
    const int px = mapPixel(x), py = mapPixel(y);
    if (button != 1 || px < 0 || px >= kMapWidth || py < 0 || py >= m_map.image().rows()) return;
    const std::vector<int> textures = m_map.texturesAt(px, py);
    if (!textures.empty() && textures.front() <= kLastReachableTexture && onOpenTexture)
        onOpenTexture(textures.front());
}

MapPanel::~MapPanel() {
    m_map.removeListener(this);
    m_current.removeListener(this);
}

void MapPanel::currentTextureChanged() {
    setMarkedTexture(m_current.shown());
}

// A hidden view is drawn whole when it shows again.
void MapPanel::mapPixelsChanged(const PixelRect& area) {
    if (!isHidden()) Picture1->imageChanged(area);
}

void MapPanel::recordChanged(int) {
    m_overlay.invalidate();
    m_sharingTexture = -1;
    if (isHidden()) return;
    showFreeCounts();
    showUnusedCounts();
    const MapOverlay::Options& options = m_overlay.options();
    if (options.outlines || options.unused || !m_overlay.objectRecords().empty()) {
        showOverlayChange();
    }
}

void MapPanel::mapReplaced() {
    m_overlay.invalidate();
    m_sharingTexture = -1;
    if (isHidden()) return;
    try {
        present();
    } catch (const std::bad_alloc&) {
        m_notices.post(kViewOutOfMemory);
    }
}

void MapPanel::present() {
    try {
        fitViewport();  // a hidden panel has its size, but its resize event comes as it shows
        ShowWadInfo();
        show();
        showUnusedCounts();
        installOverlay();
        ShowMapImage();
        scrollMarkedIntoView();
        showFreeCounts();
    } catch (...) {
        hide();
        throw;
    }
}

void MapPanel::ShowWadInfo() {
    showWadInfo(m_map.document());
}

void MapPanel::showWadInfo(const WadDocument& document) {
    Label21->setText(QString::number(document.WadVersion));
    Label22->setText(QString::number(document.NumTextures));
    Label23->setText(QString::number(kMapWidth));
    // Rows in real arithmetic: a whole number plainly, else up to 15 significant digits with the
    // user's decimal separator.
    const double rows = document.MapBytes / double(kMapRowBytes);
    QString text = rows == std::floor(rows) ? QString::number(static_cast<qint64>(rows))
                                            : QString::number(rows, 'g', 15);
    text.replace('.', QLocale::system().decimalPoint());
    Label24->setText(text);
    Label25->setText(QString::number(document.MapBytes));
}

// A view whose map changed height while the panel was hidden is made for it here, which may find
// no memory (present() does this before the panel shows).
void MapPanel::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    try {
        fitViewport();
    } catch (const std::bad_alloc&) {
        hide();
        m_notices.post(kViewOutOfMemory);
    }
}

// The one place the viewport's size follows the panel's: the viewport and its bar take what the
// panel has grown by, and the map's scroll range follows the rows it shows.
void MapPanel::fitViewport() {
    const QSize grown = panelGrowth(size());
    Picture2->setOuterGeometry(kViewport.x(), kViewport.y(), kViewport.width() + grown.width(),
                               kViewport.height() + grown.height());
    VScroll1->setGeometry(kBar.adjusted(grown.width(), 0, grown.width(), grown.height()));
    HScroll6->setGeometry(kBarAcross.adjusted(0, grown.height(), grown.width(), grown.height()));
    Frame5->move(kInformation.topLeft() + QPoint(grown.width(), 0));
    if (m_map.hasDocument()) applyMapGeometry();
}

// Sizes the view to the map at its zoom and sets the scroll range; a new maximum may move the
// value, which moves the view through VScroll1_Change.
void MapPanel::applyMapGeometry() {
    const int zoom = shownZoom();
    Label44->setText(QString("Zoom %1x").arg(zoom));
    Picture1->setZoom(zoom);
    Picture1->fitToSource();
    const MapScroll bar = scroll();
    VScroll1->setMax(bar.maximum);
    // Zoomed, a click on the track moves the view by its height.
    VScroll1->setLargeChange(zoom == 1 ? std::int16_t(256)
                                       : std::max<std::int16_t>(1, bar.valueFor(viewRows())));
    placePicture();
}

void MapPanel::ShowMapImage() {
    Picture1->Refresh();
}

void MapPanel::VScroll1_Change() {
    placePicture();
}

void MapPanel::VScroll1_Scroll() {
    VScroll1_Change();
}

// ---- What is drawn over the map, and the zoom ----

int MapPanel::shownZoom() const {
    const std::int64_t rows = std::max(m_map.image().rows(), 0);
    int zoom = 1;
    for (int z = 1; z <= m_zoom; ++z) {
        if (rows * z + 2 <= QWIDGETSIZE_MAX) zoom = z;
    }
    return zoom;
}

int MapPanel::viewRows() const {
    return Picture2->innerHeight() - toolkit::borderWidth(Picture1->borderStyle());
}

int MapPanel::viewColumns() const {
    return Picture2->innerWidth() - toolkit::borderWidth(Picture1->borderStyle());
}

MapScroll MapPanel::scroll() const {
    return mapScrollFor(m_map.image().rows(), shownZoom(), viewRows());
}

void MapPanel::placePicture() {
    const MapAcross across{Picture1->zoom(), Picture2->innerWidth()};
    const int hidden = across.hidden();
    m_left = std::clamp(m_left, 0, hidden);
    HScroll6->setVisible(hidden > 0);
    if (hidden > 0) {
        HScroll6->setMax(std::int16_t(hidden));
        HScroll6->setLargeChange(std::int16_t(std::max(1, viewColumns())));
        HScroll6->setValue(std::int16_t(m_left));  // a change comes back here with the same left
    }
    Picture1->moveTo(across.pictureLeft(m_left), scroll().topFor(VScroll1->Value()));
}

void MapPanel::HScroll6_Change() {
    if (HScroll6->Value() == m_left) return;
    m_left = HScroll6->Value();
    placePicture();
}

void MapPanel::scrollTo(std::int64_t left, std::int64_t top) {
    m_left = int(std::clamp<std::int64_t>(left, 0, std::int64_t(kMapWidth) * kZooms[3]));
    VScroll1->setValue(scroll().valueFor(top));
    placePicture();
}

void MapPanel::zoomAround(int zoom, double x, double y, double atX, double atY) {
    m_zoom = zoom;
    if (isHidden()) return;
    applyMapGeometry();
    const int z = Picture1->zoom();
    const int border = toolkit::borderWidth(Picture1->borderStyle());
    scrollTo(std::llround(border + x * z - atX), std::llround(border + y * z - atY));
}

void MapPanel::setZoom(int zoom) {
    zoom = std::clamp(zoom, kZooms[0], kZooms[3]);
    const int z = Picture1->zoom();
    const int border = toolkit::borderWidth(Picture1->borderStyle());
    // The map position at the viewport's centre stays there.
    const double atX = Picture2->innerWidth() / 2.0, atY = Picture2->innerHeight() / 2.0;
    zoomAround(zoom, (atX - Picture1->left() - border) / z, (atY - Picture1->top() - border) / z,
               atX, atY);
}

namespace {
// The next zoom in or out from `zoom`, or `zoom` at either end.
int nextZoom(int zoom, bool in) {
    int next = zoom;
    for (const int z : MapPanel::kZooms) {
        if (in && z > zoom) return z;
        if (!in && z < zoom) next = z;
    }
    return next;
}
}  // namespace

void MapPanel::zoomIn() {
    setZoom(nextZoom(m_zoom, true));
}

void MapPanel::zoomOut() {
    setZoom(nextZoom(m_zoom, false));
}

void MapPanel::fitWidth() {
    setZoom(MapAcross::fitting(Picture2->innerWidth(), kZooms[3]));
}

void MapPanel::Picture1_Wheel(int across, int down, Qt::KeyboardModifiers modifiers, double x,
                              double y) {
    const int z = Picture1->zoom();
    const int border = toolkit::borderWidth(Picture1->borderStyle());
    if (modifiers & Qt::ControlModifier) {
        const int zoom = nextZoom(m_zoom, down > 0);
        if (down == 0 || zoom == m_zoom) return;
        // The map pixel under the pointer stays under it.
        const double mx = x + 0.5, my = y + 0.5;
        zoomAround(zoom, mx, my, Picture1->left() + border + mx * z,
                   Picture1->top() + border + my * z);
        return;
    }
    constexpr int kNotch = 120, kStep = 64;  // picture pixels a notch scrolls
    scrollTo(std::int64_t(m_left) - std::int64_t(across) * kStep / kNotch,
             -std::int64_t(Picture1->top()) - std::int64_t(down) * kStep / kNotch);
}

void MapPanel::setOverlay(const MapOverlay::Options& options) {
    m_overlay.setOptions(options);
    showUnusedCounts();
    showOverlayChange();
    if (isHidden()) return;
    showFreeCounts();
}

void MapPanel::setObjectRecords(std::vector<int> records) {
    const int first = records.empty() ? -1 : records.front();
    m_overlay.setObjectRecords(std::move(records));
    showOverlayChange();
    if (!isHidden() && first >= 0) scrollRecordIntoView(first);
}

void MapPanel::showOverlayChange() {
    installOverlay();
    if (!isHidden()) Picture1->client()->update();
}

void MapPanel::installOverlay() {
    // Without anything to draw the view paints as fast as ever. Drawing over the map needs memory
    // for its index; without it the map shows plain.
    if (!m_overlay.drawsAnything()) {
        Picture1->onOverlay = nullptr;
    } else if (!Picture1->onOverlay) {
        Picture1->onOverlay = [this](const toolkit::DevicePixels& pixels) {
            if (!m_map.hasDocument()) return;
            try {
                m_overlay.draw(pixels, m_map.document(), m_map.image().rows());
            } catch (const std::bad_alloc&) {
            }
        };
    }
}

void MapPanel::setMarkedTexture(int texture) {
    m_overlay.setMarked(texture);
    if (!isHidden() && m_overlay.options().outlines) Picture1->client()->update();
}

// The marked texture, where it is on the map and not all in sight, comes to the view's centre.
void MapPanel::scrollMarkedIntoView() {
    if (m_overlay.options().outlines) scrollRecordIntoView(m_overlay.marked());
}

void MapPanel::scrollRecordIntoView(int marked) {
    const WadDocument& document = m_map.document();
    const int rows = m_map.image().rows();
    if (marked < 0 || std::size_t(marked) >= document.Textures.size()) return;
    const TextureRect rect = ComputeTextureRect(document.Textures[std::size_t(marked)]);
    const int top = std::max(rect.TexTop, 0), bottom = std::min(rect.TexTop + rect.TexHeight, rows);
    const int left = std::max(rect.TexLeft, 0),
              right = std::min(rect.TexLeft + rect.TexWidth, kMapWidth);
    if (top >= bottom || left >= right) return;
    const int z = Picture1->zoom();
    const int border = toolkit::borderWidth(Picture1->borderStyle());
    const int width = Picture2->innerWidth(), height = Picture2->innerHeight();
    auto inSight = [](std::int64_t from, std::int64_t to, std::int64_t shownFrom, int shown) {
        return from >= shownFrom && to <= shownFrom + shown;
    };
    std::int64_t x = m_left, y = -std::int64_t(Picture1->top());
    if (!inSight(border + std::int64_t(left) * z, border + std::int64_t(right) * z, x, width))
        x = border + std::int64_t(left + right) * z / 2 - width / 2;
    if (!inSight(border + std::int64_t(top) * z, border + std::int64_t(bottom) * z, y, height))
        y = border + std::int64_t(top + bottom) * z / 2 - height / 2;
    scrollTo(x, y);
}

namespace {
// "55 377 texels, 7.7 %" of `total`.
QString freeFigures(std::int64_t free, std::int64_t total) {
    QString percent =
        QString::number(total > 0 ? 100.0 * double(free) / double(total) : 0.0, 'f', 1);
    percent.replace('.', QLocale::system().decimalPoint());
    return QString::fromStdString(groupedDigits(free)) + " texels, " + percent + " %";
}
}  // namespace

QString MapPanel::freeText() {
    const int rows = m_map.image().rows();
    const FreeTexels& free = m_overlay.freeTexels(m_map.document(), rows);
    return "free: " + freeFigures(free.count(), std::int64_t(std::max(rows, 0)) * kMapWidth);
}

QString MapPanel::pageFreeText(int page) {
    const int rows = m_map.image().rows();
    const FreeTexels& free = m_overlay.freeTexels(m_map.document(), rows);
    const int top = page * FreeTexels::kPageRows;
    const int pageRows = std::clamp(rows - top, 0, FreeTexels::kPageRows);
    return QString("page %1 free: ").arg(page) +
           freeFigures(free.countOnPage(page), std::int64_t(pageRows) * kMapWidth);
}

// Counting needs memory for a map of its own; without it the counts are not shown, and the
// next change tries again.
void MapPanel::showFreeCounts() {
    bool shown = m_overlay.options().freeSpace && m_map.hasDocument();
    if (shown) {
        if (m_pointedPage * FreeTexels::kPageRows >= m_map.image().rows()) m_pointedPage = -1;
        try {
            Label41->setText(freeText());
            Label42->setText(m_pointedPage >= 0 ? pageFreeText(m_pointedPage) : QString());
        } catch (const std::bad_alloc&) {
            shown = false;
        }
    }
    Label41->setVisible(shown);
    Label42->setVisible(shown);
}

// Counting needs memory for two maps of bits; without it the count is not shown.
void MapPanel::showUnusedCounts() {
    bool shown = m_overlay.options().unused && m_map.hasDocument();
    std::vector<int> records;
    if (shown) {
        const WadObjects& objects = m_map.objects();
        try {
            if (objects.readable()) {
                UnusedRecords unused = unusedRecords(m_map.document(), objects);
                Label43->setText(QString::fromStdString(unusedText(unused)));
                records = std::move(unused.records);
            } else {
                Label43->setText(
                    "The objects after the map cannot be read, so no texture is "
                    "known to be unused: " +
                    QString::fromStdString(objects.reason()));
            }
        } catch (const std::bad_alloc&) {
            shown = false;
        }
    }
    m_overlay.setUnusedRecords(std::move(records));
    Label43->setVisible(shown);
}

}  // namespace vellumor
