#pragma once

#include <cstdint>
#include <functional>

#include <QMainWindow>

#include "ui/program_state.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/picture_surface.h"
#include "ui/toolkit/scroll_bar.h"
#include "ui/toolkit/text_field.h"

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;

namespace vellumor {

// The main window: the menu bar, the four panels of which at most one shows, and every control of
// the layout, at its exact place and size. Controls keep the program's names; their handlers live
// in one file per subject (form1_map.cpp, form1_raw.cpp, form1_editor.cpp).
class Form1 : public QMainWindow {
    Q_OBJECT
public:
    Form1(ProgramState& state, Dialogs& dialogs);
    ~Form1() override;

    ProgramState& state() { return m_state; }
    Dialogs& dialogs() { return m_dialogs; }

    // The size of the client area below the menu bar at the opening size.
    static constexpr int kClientWidth = 760;
    static constexpr int kClientHeight = 554;

    // Operations of the shell.
    void Form_Load();               // centre on the screen, then ResetViews
    void ResetViews();              // hide every panel, disable the document commands
    void ShowWadInfo();             // fill the information labels of Frame5
    void EnableDocumentCommands();  // enable the document commands

    // Commands of the shell.
    void SVWAD_Click();  // Save Wad File
    void EXIT_Click();   // ends the program at once

    // The texture-map image (form1_map.cpp).
    void LDWAD_Click();
    void VWbitmap_Click();
    void SVBITMAP_Click();
    void LDBITMAP_Click();
    void VScroll1_Change();
    void VScroll1_Scroll();
    void ShowMapImage();      // MapSurface into the map view, shown at once
    void applyMapGeometry();  // view height and scroll range for the present map
    Handle mapViewDc();       // the map view's device context

    // RAW export and import (form1_raw.cpp).
    void XTIMAGE_Click();
    void IMIMAGE_Click();
    void Command1_Click();

    // ---- The texture editor (form1_editor.cpp) ----
    void ED_TEXTURE_Click();  // Edit Textures: opens the editor on texture 0
    // Texture selection, preview and canvas.
    void SelectTexture(std::int16_t index, std::int16_t zoom);
    void ShowTexture(std::int16_t zoom);
    void RedrawCanvas(std::int16_t zoom);
    void PaintBrush(std::int16_t x, std::int16_t y, std::int16_t zoom);
    void PickColor(std::int16_t x, std::int16_t y, std::int16_t zoom);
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
    void Command3_Click();  // "Update"
    void Text9_Change();
    void Text10_Change();
    // Working palette.
    void FillPalette();
    void SelectPaletteCell(std::int16_t x, std::int16_t y);
    void CopyToPaletteCell(std::int16_t x, std::int16_t y);
    void SetPaletteRed();
    void SetPaletteGreen();
    void SetPaletteBlue();
    void ShowPaletteColor();
    void Picture8_MouseDown(int button, double x, double y);
    Handle previewDc();     // Picture6's device context
    Handle canvasDc();      // Picture5's device context
    bool Painting = false;  // a button went down on the canvas and has not come up
    // ---- end of the texture editor ----

    // What ending the program does; tests replace it to watch Exit without leaving.
    std::function<void()> endProgram;

    // Menus, in menu-bar order.
    QMenu* FILEMENU;      // File
    QAction* XTIMAGE;     // Extract Image Data
    QAction* IMIMAGE;     // Import Image Data
    QAction* LDWAD;       // Load Wad File
    QAction* SVWAD;       // Save Wad File (document command)
    QAction* SVBITMAP;    // Save As Bitmap (document command)
    QAction* LDBITMAP;    // Load Bitmap (document command)
    QAction* EXIT;        // Exit
    QMenu* EDITMENU;      // Edit (document command, switched through its menuAction())
    QAction* ED_TEXTURE;  // Edit Textures
    QAction* VWbitmap;    // View Bitmap

    // Frame1: "PSP Raw Import Info", the export panel.
    QGroupBox* Frame1;
    QLabel* Label11;  // "EXPORT OPERATION COMPLETED SUCCESSFULY" heading
    QLabel* Label10;  // "File to Load : "
    QLabel* Label9;   // the exported WAD's path
    QLabel* Label5;   // "No of Columns :"
    QLabel* Label6;   // "256"
    QLabel* Label4;   // "No of Rows :"
    QLabel* Label3;   // the exported map's rows
    QLabel* Label7;   // "Byte Ordering :"
    QLabel* Label8;   // "RGB"
    QLabel* Label2;   // "HOW to use the RAW Data Extract" heading
    QLabel* Label1;   // export help text

    // Frame2: "RAW Import Information", the import panel.
    QGroupBox* Frame2;
    QLabel* Label13;        // "Import RAW Data" heading
    QLabel* Label12;        // import help text
    QPushButton* Command1;  // "Continue": RawImport

    // Frame3: "Loaded Wad Images", the map view and WAD information.
    QGroupBox* Frame3;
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

    // Frame4: "Texture Editor". Label15 ("Brush Size") is not built: the
    // editor container covers it completely, and a screen reader would announce it unseen.
    QGroupBox* Frame4;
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

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildFrame1(QWidget* client);
    void buildFrame2(QWidget* client);
    void buildFrame3(QWidget* client);
    void buildFrame4(QWidget* client);
    void connectHandlers();
    void connectEditorHandlers();
    void drawBrushSquare();
    void setPaletteComponent(std::uint8_t RgbTriple::*component, const toolkit::ScrollBar* slider);

    ProgramState& m_state;
    Dialogs& m_dialogs;
};

}  // namespace vellumor
