// SPDX-License-Identifier: MIT
#include "ui/palette_view.h"

#include <QGroupBox>
#include <QLabel>

#include "ui/artwork.h"
#include "ui/toolkit/controls.h"

namespace vellumor {

using toolkit::BorderStyle;

namespace {
// White draws the outline of a cell that is not selected and black the selected one. FillPalette
// and SelectPaletteCell draw white before black.
constexpr Color kWhite = rgb(255, 255, 255);
constexpr Color kBlack = rgb(0, 0, 0);
// The palette's frame at the opening size: it keeps its place at the editor's bottom left.
constexpr QRect kPaletteFrame(0, 424, 761, 89);
}  // namespace

// Widgets are built before the handlers are connected, because the handlers are set on those
// widgets.
PaletteView::PaletteView(QWidget* container, const EditorContext& context)
    : m_context(context), m_editor(context.editor) {
    build(container);
    connectHandlers();
}

void PaletteView::build(QWidget* container) {
    using namespace toolkit;
    // The frame starts at kPaletteFrame, and keepPlace later moves it down by the window's growth.
    Frame6 = makeFrame(container, "Working Palette", kPaletteFrame.x(), kPaletteFrame.y(),
                       kPaletteFrame.width(), kPaletteFrame.height());
    Picture8 = makeSurface(Frame6, "Working palette", 8, 16, 473, 65, BorderStyle::Sunken,
                           systemColor(QPalette::Base));
    Picture8->setCursor(dropperCursor());
    HScroll3 = makeScrollBar(Frame6, Qt::Horizontal, "Red slider", 488, 16, 217, 17, 0, 255, 5);
    HScroll4 = makeScrollBar(Frame6, Qt::Horizontal, "Green slider", 488, 40, 217, 17, 0, 255, 5);
    HScroll5 = makeScrollBar(Frame6, Qt::Horizontal, "Blue slider", 488, 64, 217, 17, 0, 255, 5);
    Label26 = makeLabel(Frame6, "R", 712, 16, 9, 17);
    Label27 = makeLabel(Frame6, "G", 712, 40, 9, 17);
    Label28 = makeLabel(Frame6, "B", 712, 64, 9, 17);
    Label29 = makeValueLabel(Frame6, "Red", "Label29", 728, 16, 25, 17);
    Label30 = makeValueLabel(Frame6, "Green", "Label30", 728, 40, 25, 17);
    Label31 = makeValueLabel(Frame6, "Blue", "Label31", 728, 64, 25, 17);
    Picture8->client()->setToolTip(
        "Click: choose the colour to paint with; right click: copy the chosen colour here");
    Picture8->client()->setFocusPolicy(Qt::ClickFocus);
    HScroll3->setToolTip("Red of the chosen colour, 0 to 255");
    HScroll4->setToolTip("Green of the chosen colour, 0 to 255");
    HScroll5->setToolTip("Blue of the chosen colour, 0 to 255");
    Label29->setToolTip("Red of the chosen colour");
    Label30->setToolTip("Green of the chosen colour");
    Label31->setToolTip("Blue of the chosen colour");
    // Each control gets its field's name as object name, so it can be found by that name.
    nameControls({{Frame6, "Frame6"},
                  {Picture8, "Picture8"},
                  {HScroll3, "HScroll3"},
                  {HScroll4, "HScroll4"},
                  {HScroll5, "HScroll5"},
                  {Label26, "Label26"},
                  {Label27, "Label27"},
                  {Label28, "Label28"},
                  {Label29, "Label29"},
                  {Label30, "Label30"},
                  {Label31, "Label31"}});
}

void PaletteView::keepPlace(QSize grown) {
    // Only the height of the growth moves the frame; x stays 0. A growth of (100, 50) moves it
    // from (0, 424) to (0, 474).
    Frame6->move(kPaletteFrame.topLeft() + QPoint(0, grown.height()));
}

void PaletteView::connectHandlers() {
    // Every handler runs through guarded with the shared context. The mouse handler passes the
    // button and position on to Picture8_MouseDown.
    Picture8->onMouseDown = [this](int button, double x, double y) {
        guarded(m_context, [&] { Picture8_MouseDown(button, x, y); });
    };
    HScroll3->onChange = [this] { guarded(m_context, [this] { SetPaletteRed(); }); };
    HScroll4->onChange = [this] { guarded(m_context, [this] { SetPaletteGreen(); }); };
    HScroll5->onChange = [this] { guarded(m_context, [this] { SetPaletteBlue(); }); };
}

// Each coordinate is turned into a pixel by mousePixel, and cellAt maps that pixel to a column and
// row.
Cell PaletteView::cellAtPointer(double x, double y) {
    return cellAt(mousePixel(x), mousePixel(y));
}

// Fills the cell's box with the working palette's colour at column c, row r.
void PaletteView::drawCell(int c, int r) {
    const PixelBox box = cellBox(c, r);
    Picture8->fillBox(box.x1, box.y1, box.x2, box.y2, colorOf(m_editor.WorkingPalette()(c, r)));
}

void PaletteView::FillPalette() {
    // The old outline is read before fillPalette changes the selection, so the white outline lands
    // on the cell selected before sampling.
    const PixelBox old = cellOutline(m_editor.SelCol(), m_editor.SelRow());
    m_editor.fillPalette();
    // Only the sampled rows are repainted; any rows below kSampledRows keep what they showed.
    for (int r = 0; r < WorkingPalette::kSampledRows; ++r) {
        for (int c = 0; c < WorkingPalette::kColumns; ++c) drawCell(c, r);
    }
    Picture8->outlineBox(old.x1, old.y1, old.x2, old.y2, kWhite);
    const PixelBox first = cellOutline(0, 0);
    Picture8->outlineBox(first.x1, first.y1, first.x2, first.y2, kBlack);
    ShowPaletteColor();
}

void PaletteView::showSelectedColour() {
    drawCell(m_editor.SelCol(), m_editor.SelRow());
    ShowPaletteColor();
}

// White first, black last: the selected cell always ends with its whole outline, also where it
// shares a side with the cell selected before.
void PaletteView::SelectPaletteCell(Cell cell) {
    // The outline is read before selectCell moves the selection. When selectCell refuses the cell,
    // nothing is redrawn.
    const PixelBox old = cellOutline(m_editor.SelCol(), m_editor.SelRow());
    if (!m_editor.selectCell(cell)) return;
    Picture8->outlineBox(old.x1, old.y1, old.x2, old.y2, kWhite);
    const PixelBox outline = cellOutline(cell.c, cell.r);
    Picture8->outlineBox(outline.x1, outline.y1, outline.x2, outline.y2, kBlack);
    ShowPaletteColor();
}

void PaletteView::CopyToPaletteCell(Cell cell) {
    // The cell is repainted only when copyToCell reports a change.
    if (m_editor.copyToCell(cell)) drawCell(cell.c, cell.r);
}

// The member pointer picks R, G or B. The slider runs from 0 to 255, so its value fits the byte.
void PaletteView::setComponent(std::uint8_t RgbTriple::*component,
                               const toolkit::ScrollBar* slider) {
    m_editor.setSelectedComponent(component, std::uint8_t(slider->Value()));
    drawCell(m_editor.SelCol(), m_editor.SelRow());
}

void PaletteView::SetPaletteRed() {
    setComponent(&RgbTriple::R, HScroll3);
}
void PaletteView::SetPaletteGreen() {
    setComponent(&RgbTriple::G, HScroll4);
}
void PaletteView::SetPaletteBlue() {
    setComponent(&RgbTriple::B, HScroll5);
}

// Each slider's handler runs, nested, when its value changes; the labels follow all three.
void PaletteView::ShowPaletteColor() {
    // The colour is read once before any slider moves, so all three sliders and labels take their
    // values from the same triple, whatever the nested handlers write back.
    const RgbTriple colour = m_editor.selectedColour();
    HScroll3->setValue(colour.R);
    HScroll4->setValue(colour.G);
    HScroll5->setValue(colour.B);
    Label29->setText(QString::number(colour.R));
    Label30->setText(QString::number(colour.G));
    Label31->setText(QString::number(colour.B));
}

void PaletteView::Picture8_MouseDown(int button, double x, double y) {
    // Button 1 selects the cell under the pointer and button 2 copies the chosen colour into it;
    // any other button is ignored.
    if (button == 1) {
        SelectPaletteCell(cellAtPointer(x, y));
    } else if (button == 2) {
        CopyToPaletteCell(cellAtPointer(x, y));
    }
}

}  // namespace vellumor
