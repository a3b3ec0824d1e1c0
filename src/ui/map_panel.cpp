#include "ui/map_panel.h"

#include <cmath>
#include <new>

#include <QCursor>
#include <QLabel>
#include <QLocale>
#include <QToolTip>

#include "base/rounding.h"
#include "document/texture_names.h"
#include "editor/texture_editor.h"

#include "ui/map_scroll.h"
#include "ui/panel_place.h"
#include "ui/toolkit/controls.h"

namespace vellumor {

using toolkit::BorderStyle;
using toolkit::makeFrame;
using toolkit::makeLabel;
using toolkit::makeScrollBar;
using toolkit::makeSurface;

namespace {
// The map viewport, its scroll bar and the information frame at the opening size. The viewport
// and the bar take what the panel grows by; the frame keeps its place at the top right.
constexpr QRect kViewport(48, 24, 260, 495);
constexpr QRect kBar(312, 24, 17, 500);
constexpr QRect kInformation(376, 32, 353, 489);
}  // namespace

MapPanel::MapPanel(QWidget* parent, MapModel& map, Notices& notices)
    : QGroupBox(parent), m_map(map), m_notices(notices) {
    placePanel(this, "Loaded Wad Images");

    Frame5 = makeFrame(this, "Wad File Information", kInformation.x(), kInformation.y(),
                       kInformation.width(), kInformation.height());
    Label19 = makeLabel(Frame5, "File Version:", 16, 40, 65, 17);
    Label21 = makeLabel(Frame5, "Label21", 80, 40, 57, 17);
    Label14 = makeLabel(Frame5, "Number of Textures :", 16, 72, 113, 17);
    Label22 = makeLabel(Frame5, "Label22", 120, 72, 65, 17);
    Label16 = makeLabel(Frame5, "Size of Texture Map :", 16, 120, 121, 17);
    Label17 = makeLabel(Frame5, "X:", 16, 136, 25, 17);
    Label23 = makeLabel(Frame5, "Label23", 32, 136, 49, 17);
    Label18 = makeLabel(Frame5, "Y:", 16, 152, 17, 17);
    Label24 = makeLabel(Frame5, "Label24", 32, 152, 49, 17);
    Label20 = makeLabel(Frame5, "Bytes:", 16, 168, 33, 17);
    Label25 = makeLabel(Frame5, "Label25", 48, 168, 65, 17);

    Picture2 =
        makeSurface(this, "Map viewport", kViewport.x(), kViewport.y(), kViewport.width(),
                    kViewport.height(), BorderStyle::Sunken, toolkit::systemColor(QPalette::Window),
                    toolkit::PictureSurface::Image::None);
    Picture1 = makeSurface(Picture2->client(), "Map view", 0, 0, 258, 212, BorderStyle::Flat,
                           rgb(255, 255, 255));
    VScroll1 = makeScrollBar(this, Qt::Vertical, "Map scroll bar", kBar.x(), kBar.y(), kBar.width(),
                             kBar.height(), 0, 200, 256);
    toolkit::nameControls({{Frame5, "Frame5"},
                           {Picture2, "Picture2"},
                           {Picture1, "Picture1"},
                           {VScroll1, "VScroll1"}});
    VScroll1->onChange = [this] { VScroll1_Change(); };
    VScroll1->onScroll = [this] { VScroll1_Scroll(); };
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
    m_map.addListener(this);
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
    return text;
}

void MapPanel::Picture1_MouseMove(int, double x, double y) {
    const QString text = pointerText(mapPixel(x), mapPixel(y));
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
}

// A hidden view is drawn whole when it shows again.
void MapPanel::mapPixelsChanged(const PixelRect& area) {
    if (isHidden() || Picture1->deviceContext() == 0) return;
    m_map.gdi().BitBlt(Picture1->deviceContext(), area.left, area.top, area.right - area.left,
                       area.bottom - area.top, m_map.MapSurface(), area.left, area.top, SRCCOPY);
}

void MapPanel::mapReplaced() {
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
        ShowMapImage();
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

// The view's device context, made the first time the map is drawn into it.
Handle MapPanel::mapViewDc() {
    if (Picture1->deviceContext() == 0) {
        Picture1->setDeviceContext(m_map.gdi().attachWindowSurface(*Picture1));
    }
    return Picture1->deviceContext();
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
    Frame5->move(kInformation.topLeft() + QPoint(grown.width(), 0));
    if (m_map.hasDocument()) applyMapGeometry();
}

// The map rows the viewport shows below the picture's 1-pixel border.
int MapPanel::viewRows() const {
    return Picture2->innerHeight() - 1;
}

// Sizes the view to the map and sets the scroll range; a new maximum may move the value, which
// moves the view through VScroll1_Change.
void MapPanel::applyMapGeometry() {
    const MapViewGeometry geometry = mapViewGeometry(m_map.image().rows(), viewRows());
    Picture1->setOuterHeight(geometry.viewHeight);
    VScroll1->setMax(geometry.scroll.maximum);
    Picture1->moveTo(Picture1->left(), geometry.scroll.topFor(VScroll1->Value()));
}

void MapPanel::ShowMapImage() {
    m_map.image().ShowMapImage(m_map.gdi(), mapViewDc());
    Picture1->Refresh();
}

void MapPanel::VScroll1_Change() {
    Picture1->moveTo(Picture1->left(),
                     mapScrollFor(m_map.image().rows(), viewRows()).topFor(VScroll1->Value()));
}

void MapPanel::VScroll1_Scroll() {
    VScroll1_Change();
}

}  // namespace vellumor
