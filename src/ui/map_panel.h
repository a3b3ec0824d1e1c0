#pragma once

#include <functional>

#include <QGroupBox>

#include "editor/map_model.h"
#include "ui/notices.h"
#include "ui/toolkit/picture_surface.h"
#include "ui/toolkit/scroll_bar.h"

class QLabel;

namespace vellumor {

// Frame3, "Loaded Wad Images": the map view with its scroll bar, and the WAD's numbers. While
// it shows, it follows the model: painted pixels reach the view at once, and a replaced map
// brings its height, its numbers and its pixels.
class MapPanel final : public QGroupBox, private MapModel::Listener {
    Q_OBJECT
public:
    MapPanel(QWidget* parent, MapModel& map, Notices& notices);
    ~MapPanel() override;

    // Shows the panel with the map and its numbers, the view's geometry first. Throws
    // std::bad_alloc when there is no memory for the view; the panel then stays hidden.
    void present();
    void ShowWadInfo();  // fill the information labels of Frame5 from the document
    void showWadInfo(const WadDocument& document);
    void ShowMapImage();      // MapSurface into the map view, shown at once
    void applyMapGeometry();  // view height and scroll range for the present map
    void VScroll1_Change();
    void VScroll1_Scroll();
    Handle mapViewDc();  // the map view's device context
    // Pointing at the map: the tooltip names the position and the textures that cover it; a
    // double click asks for the lowest-numbered of them that the editor reaches to be opened.
    void Picture1_MouseMove(int buttons, double x, double y);
    void Picture1_DoubleClick(int button, double x, double y);
    // The tooltip's text for map pixel (x, y): "x 40, y 300: textures 12 (stone / wall), 13", each
    // texture with its group and name where it has them, or empty off the map.
    QString pointerText(int x, int y) const;
    std::function<void(int texture)> onOpenTexture;

    QGroupBox* Frame5;                  // "Wad File Information"
    QLabel* Label19;                    // "File Version:"
    QLabel* Label21;                    // WadVersion
    QLabel* Label14;                    // "Number of Textures :"
    QLabel* Label22;                    // NumTextures
    QLabel* Label16;                    // "Size of Texture Map :"
    QLabel* Label17;                    // "X:"
    QLabel* Label23;                    // map width, "256"
    QLabel* Label18;                    // "Y:"
    QLabel* Label24;                    // map rows
    QLabel* Label20;                    // "Bytes:"
    QLabel* Label25;                    // MapBytes
    toolkit::PictureSurface* Picture2;  // map viewport, clips Picture1
    toolkit::PictureSurface* Picture1;  // map view
    toolkit::ScrollBar* VScroll1;       // map scroll

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitViewport();
    int viewRows() const;
    // The map pixel under a pointer position: the view's one transform, for the tooltip and the
    // double click alike.
    static int mapPixel(double position);
    // Pixels painted into the map reach the view at once, only the rectangle that changed.
    void mapPixelsChanged(const PixelRect& area) override;
    void mapReplaced() override;

    MapModel& m_map;
    Notices& m_notices;
};

}  // namespace vellumor
