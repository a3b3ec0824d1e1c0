// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include <QSize>

#include "editor/working_palette.h"
#include "ui/editor_views.h"
#include "ui/toolkit/picture_surface.h"
#include "ui/toolkit/scroll_bar.h"
#include "ui/toolkit/value_label.h"

class QGroupBox;
class QLabel;

namespace vellumor {

// The working palette of the texture editor: the "Working Palette" frame with its grid of cells,
// the selected cell's outline, and the colour sliders and values of the selected cell.
class PaletteView {
public:
    PaletteView(QWidget* container, const EditorContext& context);

    // Samples the grid from the map and selects cell (0, 0).
    void FillPalette();
    // The selected cell and its sliders and values, after its colour changed elsewhere (a pick).
    void showSelectedColour();
    // The palette stays at the editor's bottom left when the editor has `grown` past its opening
    // size.
    void keepPlace(QSize grown);

private:
    void build(QWidget* container);
    void connectHandlers();
    void SelectPaletteCell(Cell cell);
    void CopyToPaletteCell(Cell cell);
    void SetPaletteRed();
    void SetPaletteGreen();
    void SetPaletteBlue();
    void ShowPaletteColor();
    void Picture8_MouseDown(int button, double x, double y);
    void drawCell(int c, int r);
    void setComponent(std::uint8_t RgbTriple::*component, const toolkit::ScrollBar* slider);
    // The cell under a pointer position on the grid.
    static Cell cellAtPointer(double x, double y);

    EditorContext m_context;
    TextureEditor& m_editor;

    QGroupBox* Frame6;                  // "Working Palette"
    toolkit::PictureSurface* Picture8;  // working palette grid
    toolkit::ScrollBar* HScroll3;       // red slider
    toolkit::ScrollBar* HScroll4;       // green slider
    toolkit::ScrollBar* HScroll5;       // blue slider
    QLabel* Label26;                    // "R"
    QLabel* Label27;                    // "G"
    QLabel* Label28;                    // "B"
    toolkit::ValueLabel* Label29;       // red value
    toolkit::ValueLabel* Label30;       // green value
    toolkit::ValueLabel* Label31;       // blue value
};

}  // namespace vellumor
