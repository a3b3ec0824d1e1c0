#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <QGroupBox>

#include "editor/map_model.h"
#include "editor/texture_editor.h"
#include "ui/toolkit/picture_surface.h"
#include "ui/toolkit/scroll_bar.h"
#include "ui/toolkit/text_field.h"

class QLabel;
class QPushButton;

namespace vellumor {

// Frame4, "Texture Editor": the view of the texture editor. Its handlers turn pointer positions
// into texels and cells, let the editor model act, and draw what changed.
class EditorPanel final : public QGroupBox {
    Q_OBJECT
public:
    EditorPanel(QWidget* parent, TextureEditor& editor, MapModel& map);

    // Edit Textures, between ResetViews and EnableDocumentCommands: zoom 4, texture 0, palette.
    void open();

    // Texture selection, preview and canvas.
    void SelectTexture(std::int16_t index, std::int16_t zoom);
    void ShowTexture(std::int16_t zoom);
    void RedrawCanvas(std::int16_t zoom);
    void PaintBrush(Texel at);
    void PickColor(Texel at);
    void DrawBrushPreview();
    void Picture6_MouseDown(int button, double x, double y);
    void Picture5_MouseDown(int button, double x, double y);
    void Picture5_MouseMove(int buttons, double x, double y);
    void Picture5_MouseUp(int button, double x, double y);
    void HScroll1_Change();
    void VScroll2_Change();
    void HScroll2_Change();
    // Texture navigation and record fields.
    void ShowTextureRecord(std::int16_t index);
    void VScroll3_Change();
    void Command2_Click();  // "Texture :"
    // What "Texture :" does with a texture number it accepts.
    void goToTexture(std::int16_t texture);
    // Preview and canvas drawn again from the map, in place.
    void redrawTexture();
    // Shows what an undo or redo brought back: a step on another texture selects it first.
    void showStep(Step::Kind kind, int texture);
    void Command3_Click();  // "Update"
    void Text9_Change();
    void Text10_Change();
    // Working palette.
    void FillPalette();
    void SelectPaletteCell(Cell cell);
    void CopyToPaletteCell(Cell cell);
    void SetPaletteRed();
    void SetPaletteGreen();
    void SetPaletteBlue();
    void ShowPaletteColor();
    void Picture8_MouseDown(int button, double x, double y);
    Handle previewDc();  // Picture6's device context
    Handle canvasDc();   // Picture5's device context

    // Shows a message box; the window sets it. The panel tells through it when memory runs out.
    std::function<void(const std::string&)> showMessage;

    // Label15 ("Brush Size") is not built: the editor container covers it completely, and a
    // screen reader would announce it unseen.
    toolkit::PictureSurface* Picture7;  // borderless container of the editor
    QPushButton* Command2;              // "Texture :": go to the typed texture number
    toolkit::TextField* Text1;          // texture number
    QLabel* Label39;                    // "Texture Group and Name:"
    toolkit::TextField* Text9;          // texture group
    toolkit::TextField* Text10;         // texture name
    QGroupBox* Frame7;                  // the record fields
    QLabel* Label32;                    // "XCoord:"
    toolkit::TextField* Text2;          // XCoord
    QLabel* Label33;                    // "YCoord:"
    toolkit::TextField* Text3;          // YCoord
    QLabel* Label34;                    // "Tile Ref:"
    toolkit::TextField* Text4;          // TileRef
    QLabel* Label35;                    // "FlipX:"
    toolkit::TextField* Text5;          // FlipX
    QLabel* Label36;                    // "Width:"
    toolkit::TextField* Text6;          // Width
    QLabel* Label37;                    // "FlipY:"
    toolkit::TextField* Text7;          // FlipY
    QLabel* Label38;                    // "Height:"
    toolkit::TextField* Text8;          // Height
    QPushButton* Command3;              // "Update": store the record fields
    toolkit::ScrollBar* VScroll3;       // texture scroll
    toolkit::PictureSurface* Picture6;  // 1:1 texture preview, zoom clicks
    toolkit::PictureSurface* Picture4;  // brush size preview
    toolkit::ScrollBar* HScroll2;       // brush size
    toolkit::PictureSurface* Picture3;  // canvas viewport, clips Picture5
    toolkit::PictureSurface* Picture5;  // zoomed canvas
    toolkit::ScrollBar* HScroll1;       // canvas scroll, across
    toolkit::ScrollBar* VScroll2;       // canvas scroll, down
    QGroupBox* Frame6;                  // "Working Palette"
    toolkit::PictureSurface* Picture8;  // working palette grid
    toolkit::ScrollBar* HScroll3;       // red slider
    toolkit::ScrollBar* HScroll4;       // green slider
    toolkit::ScrollBar* HScroll5;       // blue slider
    QLabel* Label26;                    // "R"
    QLabel* Label27;                    // "G"
    QLabel* Label28;                    // "B"
    QLabel* Label29;                    // red value
    QLabel* Label30;                    // green value
    QLabel* Label31;                    // blue value

private:
    void build();
    void connectHandlers();
    template <typename Handler>
    void guarded(Handler&& handler);
    void drawBrushSquare();
    void placeCanvas();
    void drawCell(int c, int r);
    void setPaletteComponent(std::uint8_t RgbTriple::*component, const toolkit::ScrollBar* slider);
    void fillCanvasSquare(const PixelRect& square, Color drawn);

    TextureEditor& m_editor;
    MapModel& m_map;
    // The canvas square the last brush move of the stroke under way drew, and in what colour;
    // forgotten whenever the canvas is drawn otherwise.
    std::optional<PixelRect> m_lastSquare;
    Color m_lastColour = 0;
};

}  // namespace vellumor
