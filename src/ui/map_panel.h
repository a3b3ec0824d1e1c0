// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

#include <QGroupBox>

#include "editor/current_texture.h"
#include "editor/map_model.h"
#include "ui/map_overlay.h"
#include "ui/map_scroll.h"
#include "ui/notices.h"
#include "ui/toolkit/picture_surface.h"
#include "ui/toolkit/scroll_bar.h"
#include "ui/toolkit/value_label.h"

class QLabel;

namespace vellumor {

// Frame3, "Loaded Wad Images": the map view with its scroll bar, and the WAD's numbers. While
// it shows, it follows the model: painted pixels reach the view at once, and a replaced map
// brings its height, its numbers and its pixels.
class MapPanel final : public QGroupBox,
                       private MapModel::Listener,
                       private CurrentTexture::Listener {
    Q_OBJECT
public:
    // The mark follows `current`: the texture the editor has shown on the map held.
    MapPanel(QWidget* parent, MapModel& map, CurrentTexture& current, Notices& notices);
    ~MapPanel() override;

    // Shows the panel with the map and its numbers, the view's geometry first. Throws
    // std::bad_alloc when there is no memory for the view; the panel then stays hidden.
    void present();
    void ShowWadInfo();  // fill the information labels of Frame5 from the document
    void showWadInfo(const WadDocument& document);
    void ShowMapImage();      // the map view drawn again at once
    void applyMapGeometry();  // view height and scroll range for the present map
    void VScroll1_Change();
    void VScroll1_Scroll();
    // Pointing at the map: the tooltip names the position and the textures that cover it; a
    // double click asks for the lowest-numbered of them that the editor reaches to be opened.
    void Picture1_MouseMove(int buttons, double x, double y);
    void Picture1_DoubleClick(int button, double x, double y);
    // The tooltip's text for map pixel (x, y): "x 40, y 300: textures 12 (stone / wall), 13", each
    // texture with its group and name where it has them, and how many other records share the
    // first one's pixels ("; texture 12 is shared with 3 other records"), or empty off the map.
    QString pointerText(int x, int y) const;
    std::function<void(int texture)> onOpenTexture;

    // What is drawn over the map: outlines, free space and the page grid. Drawing only; the map
    // stays as it is.
    void setOverlay(const MapOverlay::Options& options);
    const MapOverlay::Options& overlay() const { return m_overlay.options(); }
    // The texture the outlines draw distinctly, and which the view scrolls into sight when it
    // shows; -1 for none.
    void setMarkedTexture(int texture);
    int markedTexture() const { return m_overlay.marked(); }
    // The records of the object chosen in the objects list: outlined in their own colour, the
    // first brought into sight. Empty for none.
    void setObjectRecords(std::vector<int> records);
    const std::vector<int>& objectRecords() const { return m_overlay.objectRecords(); }

    // Map zoom: each map pixel as 1, 2, 4 or 8 pixels a side. A change keeps the map pixel at
    // the viewport's centre in place; the zoom lasts for the run.
    static constexpr int kZooms[] = {1, 2, 4, 8};
    int zoom() const { return m_zoom; }
    void setZoom(int zoom);
    void zoomIn();
    void zoomOut();
    // Fit Width: the largest whole zoom, 1 to 8, at which the map's width fits the viewport.
    void fitWidth();
    // The scroll bar's figures for the present map, zoom and viewport.
    MapScroll scroll() const;
    // The wheel over the map: Ctrl zooms around the pointer, else it scrolls (across with Shift).
    void Picture1_Wheel(int across, int down, Qt::KeyboardModifiers modifiers, double x, double y);
    // The free-space figures: the whole map's, and the page's under the pointer.
    QString freeText();
    QString pageFreeText(int page);

    QGroupBox* Frame5;                  // "Wad File Information"
    QLabel* Label19;                    // "File Version:"
    toolkit::ValueLabel* Label21;       // WadVersion
    QLabel* Label14;                    // "Number of Textures :"
    toolkit::ValueLabel* Label22;       // NumTextures
    QLabel* Label16;                    // "Size of Texture Map :"
    QLabel* Label17;                    // "X:"
    toolkit::ValueLabel* Label23;       // map width, "256"
    QLabel* Label18;                    // "Y:"
    toolkit::ValueLabel* Label24;       // map rows
    QLabel* Label20;                    // "Bytes:"
    toolkit::ValueLabel* Label25;       // MapBytes
    toolkit::PictureSurface* Picture2;  // map viewport, clips Picture1
    toolkit::PictureSurface* Picture1;  // map view
    toolkit::ScrollBar* VScroll1;       // map scroll
    toolkit::ScrollBar* HScroll6;       // map scroll across, while the zoomed map is wider
    toolkit::ValueLabel* Label44;       // "Zoom 2x"
    toolkit::ValueLabel* Label41;       // free texels of the map, with Free Space
    toolkit::ValueLabel* Label42;       // free texels of the page under the pointer
    toolkit::ValueLabel* Label43;       // unused records and their texels, with Unused Textures

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitViewport();
    // The map pixel under a pointer position: the view's one transform, for the tooltip and the
    // double click alike.
    static int mapPixel(double position);
    // Pixels painted into the map reach the view at once, only the rectangle that changed.
    void mapPixelsChanged(const PixelRect& area) override;
    void mapReplaced() override;
    void currentTextureChanged() override;
    void recordChanged(int index) override;
    // The zoom that applies to the present map: the one asked for, or the largest below it whose
    // picture the window system can hold.
    int shownZoom() const;
    int viewRows() const;     // map view rows below the picture's top border
    int viewColumns() const;  // map view columns beside the picture's left border
    // Puts the picture where the scroll bars say; a map narrower than the viewport is centred.
    void placePicture();
    void HScroll6_Change();
    // Shows the map from picture pixel (left, top) at the viewport's top-left.
    void scrollTo(std::int64_t left, std::int64_t top);
    // Zooms so that map position (x, y) stays at viewport pixel (atX, atY).
    void zoomAround(int zoom, double x, double y, double atX, double atY);
    void scrollMarkedIntoView();
    void scrollRecordIntoView(int record);
    void showFreeCounts();
    // The unused records outlined and counted, worked out again from the model.
    void showUnusedCounts();
    // The view draws what the overlay holds: its drawing hook set or taken away, and a repaint.
    void showOverlayChange();
    void installOverlay();

    MapModel& m_map;
    CurrentTexture& m_current;
    Notices& m_notices;
    MapOverlay m_overlay;
    int m_zoom = 1;
    int m_left = 0;          // picture pixels hidden at the left, when zoomed
    int m_pointedPage = -1;  // the page under the pointer, for its free count
    // The last texture whose sharing the tooltip counted, and the count.
    mutable int m_sharingTexture = -1;
    mutable int m_sharingCount = 0;
};

}  // namespace vellumor
