#include "ui/editor_panel.h"

#include <algorithm>
#include <limits>
#include <new>
#include <string>
#include <utility>

#include <QLabel>
#include <QPushButton>

#include "base/rounding.h"
#include "ui/artwork.h"
#include "ui/toolkit/controls.h"

namespace vellumor {

using toolkit::BorderStyle;
using toolkit::makeButton;
using toolkit::makeFrame;
using toolkit::makeLabel;
using toolkit::makeScrollBar;
using toolkit::makeSurface;
using toolkit::makeTextField;

namespace {

constexpr Color kWhite = rgb(255, 255, 255);
constexpr Color kBlack = rgb(0, 0, 0);
// The brush square's colour: value 1, near black, so it is never taken for the background.
constexpr Color kBrushSquare = 1;

const char* const kEditorOutOfMemory =
    "There is not enough memory for this; the texture editor goes on with what it had.";

// A pointer position taken to the nearest pixel, within 16 bits: the implicit mouse capture can
// report positions far outside a surface.
int mousePixel(double position) {
    return roundHalfEvenClamped(position, std::numeric_limits<std::int16_t>::min(),
                                std::numeric_limits<std::int16_t>::max());
}

Texel texelAtPointer(double x, double y, int zoom) {
    return texelUnder(mousePixel(x), mousePixel(y), zoom);
}

Cell cellAtPointer(double x, double y) {
    return cellAt(mousePixel(x), mousePixel(y));
}

QString decimal(long long value) {
    return QString::number(value);
}

}  // namespace

EditorPanel::EditorPanel(QWidget* parent, TextureEditor& editor, MapModel& map)
    : QGroupBox(parent), m_editor(editor), m_map(map) {
    toolkit::placeFrame(this, "Texture Editor", 8, 8, 777, 537);
    build();
    connectHandlers();
}

void EditorPanel::build() {
    // "Window background" is the classic system colour of text and document areas: Qt's Base.
    const Color windowBackground = toolkit::systemColor(QPalette::Base);

    Picture7 = makeSurface(this, "Texture editor", 8, 16, 761, 513, BorderStyle::None,
                           toolkit::systemColor(QPalette::Window));
    QWidget* editor = Picture7->client();
    Command2 = makeButton(editor, "Texture :", 32, 8, 57, 25);
    Text1 = makeTextField(editor, "Texture number", "", 96, 8, 41, 27);
    Label39 = makeLabel(editor, "Texture Group and Name:", 192, 0, 129, 17);
    Text9 = makeTextField(editor, "Texture group", "Text9", 320, 0, 145, 19);
    Text10 = makeTextField(editor, "Texture name", "Text10", 472, 0, 153, 19);

    Frame7 = makeFrame(editor, "", 0, 48, 185, 145);
    Frame7->setAccessibleName("Texture record");
    Label32 = makeLabel(Frame7, "XCoord:", 8, 16, 41, 17);
    Text2 = makeTextField(Frame7, "XCoord", "Text2", 48, 16, 41, 19);
    Label33 = makeLabel(Frame7, "YCoord:", 96, 16, 41, 17);
    Text3 = makeTextField(Frame7, "YCoord", "Text3", 136, 16, 41, 19);
    Label34 = makeLabel(Frame7, "Tile Ref:", 8, 40, 41, 17);
    Text4 = makeTextField(Frame7, "Tile Ref", "Text4", 48, 40, 25, 19);
    Label35 = makeLabel(Frame7, "FlipX:", 8, 64, 33, 17);
    Text5 = makeTextField(Frame7, "FlipX", "Text5", 48, 64, 33, 19);
    Label36 = makeLabel(Frame7, "Width:", 96, 64, 33, 17);
    Text6 = makeTextField(Frame7, "Width", "Text6", 136, 64, 41, 19);
    Label37 = makeLabel(Frame7, "FlipY:", 8, 88, 33, 17);
    Text7 = makeTextField(Frame7, "FlipY", "Text7", 48, 88, 33, 19);
    Label38 = makeLabel(Frame7, "Height:", 96, 88, 33, 17);
    Text8 = makeTextField(Frame7, "Height", "Text8", 136, 88, 41, 19);
    Command3 = makeButton(Frame7, "Update", 56, 112, 65, 25);

    VScroll3 =
        makeScrollBar(editor, Qt::Vertical, "Texture scroll bar", 48, 208, 17, 65, -1, 32767, 1);
    Picture6 = makeSurface(editor, "Texture preview", 72, 208, 60, 60, BorderStyle::Flat,
                           windowBackground);
    Picture6->setCursor(magnifierCursor());
    Picture4 = makeSurface(editor, "Brush size preview", 72, 344, 49, 49, BorderStyle::Flat,
                           windowBackground);
    HScroll2 = makeScrollBar(editor, Qt::Horizontal, "Brush size", 72, 392, 49, 17, kMinBrushSize,
                             kMaxBrushSize, 1);
    HScroll2->setValue(std::int16_t(m_editor.BrushSize()));
    Picture3 = makeSurface(editor, "Canvas viewport", 192, 24, 545, 385, BorderStyle::Sunken,
                           toolkit::systemColor(QPalette::Window));
    Picture5 =
        makeSurface(Picture3->client(), "Zoomed canvas", 0, 0, 320, 320, BorderStyle::None, kWhite);
    Picture5->setCursor(pencilCursor());
    HScroll1 = makeScrollBar(editor, Qt::Horizontal, "Canvas horizontal scroll bar", 192, 408, 545,
                             17, 0, 32767, 64);
    VScroll2 = makeScrollBar(editor, Qt::Vertical, "Canvas vertical scroll bar", 736, 24, 17, 385,
                             0, 32767, 64);

    Frame6 = makeFrame(editor, "Working Palette", 0, 424, 761, 89);
    Picture8 = makeSurface(Frame6, "Working palette", 8, 16, 473, 65, BorderStyle::Sunken,
                           windowBackground);
    Picture8->setCursor(dropperCursor());
    HScroll3 = makeScrollBar(Frame6, Qt::Horizontal, "Red slider", 488, 16, 217, 17, 0, 255, 5);
    HScroll4 = makeScrollBar(Frame6, Qt::Horizontal, "Green slider", 488, 40, 217, 17, 0, 255, 5);
    HScroll5 = makeScrollBar(Frame6, Qt::Horizontal, "Blue slider", 488, 64, 217, 17, 0, 255, 5);
    Label26 = makeLabel(Frame6, "R", 712, 16, 9, 17);
    Label27 = makeLabel(Frame6, "G", 712, 40, 9, 17);
    Label28 = makeLabel(Frame6, "B", 712, 64, 9, 17);
    Label29 = makeLabel(Frame6, "Label29", 728, 16, 25, 17);
    Label30 = makeLabel(Frame6, "Label30", 728, 40, 25, 17);
    Label31 = makeLabel(Frame6, "Label31", 728, 64, 25, 17);
    Label29->setAccessibleDescription("Red value");
    Label30->setAccessibleDescription("Green value");
    Label31->setAccessibleDescription("Blue value");
}

// Every handler runs guarded: when memory runs out part way, the user is told and the editor
// goes on with what it had. (A template, not a std::function, which could itself need memory.)
template <typename Handler>
void EditorPanel::guarded(Handler&& handler) {
    try {
        handler();
    } catch (const std::bad_alloc&) {
        if (showMessage) showMessage(kEditorOutOfMemory);
    }
}

void EditorPanel::connectHandlers() {
    Picture6->onMouseDown = [this](int button, double x, double y) {
        guarded([&] { Picture6_MouseDown(button, x, y); });
    };
    Picture5->onMouseDown = [this](int button, double x, double y) {
        guarded([&] { Picture5_MouseDown(button, x, y); });
    };
    Picture5->onMouseMove = [this](int buttons, double x, double y) {
        guarded([&] { Picture5_MouseMove(buttons, x, y); });
    };
    Picture5->onMouseUp = [this](int button, double x, double y) {
        guarded([&] { Picture5_MouseUp(button, x, y); });
    };
    Picture8->onMouseDown = [this](int button, double x, double y) {
        guarded([&] { Picture8_MouseDown(button, x, y); });
    };
    HScroll1->onChange = [this] { guarded([this] { HScroll1_Change(); }); };
    VScroll2->onChange = [this] { guarded([this] { VScroll2_Change(); }); };
    HScroll2->onChange = [this] { guarded([this] { HScroll2_Change(); }); };
    VScroll3->onChange = [this] { guarded([this] { VScroll3_Change(); }); };
    HScroll3->onChange = [this] { guarded([this] { SetPaletteRed(); }); };
    HScroll4->onChange = [this] { guarded([this] { SetPaletteGreen(); }); };
    HScroll5->onChange = [this] { guarded([this] { SetPaletteBlue(); }); };
    connect(Command2, &QPushButton::clicked, this,
            [this] { guarded([this] { Command2_Click(); }); });
    connect(Command3, &QPushButton::clicked, this,
            [this] { guarded([this] { Command3_Click(); }); });
    Text9->onChange = [this] { guarded([this] { Text9_Change(); }); };
    Text10->onChange = [this] { guarded([this] { Text10_Change(); }); };
}

Handle EditorPanel::previewDc() {
    if (Picture6->deviceContext() == 0) {
        Picture6->setDeviceContext(m_map.gdi().attachWindowSurface(*Picture6));
    }
    return Picture6->deviceContext();
}

Handle EditorPanel::canvasDc() {
    if (Picture5->deviceContext() == 0) {
        Picture5->setDeviceContext(m_map.gdi().attachWindowSurface(*Picture5));
    }
    return Picture5->deviceContext();
}

// ---- Opening the editor ----

void EditorPanel::open() {
    m_editor.setZoom(kOpeningZoom);
    // A new Max may move the bar, which selects a texture through VScroll3_Change; texture 0
    // is selected below all the same.
    VScroll3->setMax(textureScrollMax(m_map.document().NumTextures));
    if (VScroll3->Value() == -1) {
        VScroll3_Change();  // the bar already shows texture 0: its steps run here
    } else {
        VScroll3->setValue(-1);
    }
    Text1->setText("0");
    show();
    drawBrushSquare();
    SelectTexture(0, m_editor.Zoom());
    FillPalette();
}

// ---- Texture selection, preview and canvas ----

void EditorPanel::SelectTexture(std::int16_t index, std::int16_t zoom) {
    m_editor.selectTexture(index);
    ShowTexture(zoom);
}

void EditorPanel::placeCanvas() {
    Picture5->moveTo(m_editor.canvasLeft(), m_editor.canvasTop());
}

void EditorPanel::ShowTexture(std::int16_t zoom) {
    m_lastSquare.reset();
    const TextureRect& rect = m_editor.TextureRect();
    Picture6->Cls();
    const Viewport viewport{Picture3->outerWidth(), Picture3->outerHeight(),
                            Picture3->innerHeight()};
    // The canvas is sized first: where there is no memory for it at this zoom, the texture
    // shows at the largest zoom below that fits, and the user is told.
    const std::int16_t asked = zoom;
    CanvasGeometry geometry = canvasGeometry(rect, zoom, viewport);
    for (;;) {
        try {
            if (Picture5->outerWidth() != geometry.canvasWidth ||
                Picture5->outerHeight() != geometry.canvasHeight) {
                // Nothing of the old canvas is kept: the stretch below covers the new one.
                // Letting it go first spares a copy of it and the memory of both at once (50 MB
                // at zoom 16).
                Picture5->resizeOuter(0, 0);
            }
            Picture5->resizeOuter(geometry.canvasWidth, geometry.canvasHeight);
            break;
        } catch (const std::bad_alloc&) {
            if (zoom <= kMinZoom) throw;
            zoom = std::int16_t(zoom - 1);
            m_editor.setZoom(zoom);
            geometry = canvasGeometry(rect, zoom, viewport);
        }
    }
    // Either bar's handler may run here and move the canvas; it is placed anew below.
    VScroll2->setMax(geometry.verticalMax);
    HScroll1->setMax(geometry.horizontalMax);
    m_editor.setCanvasOrigin(geometry.left, geometry.top);
    placeCanvas();
    Picture6->resizeOuter(geometry.previewOuterWidth, geometry.previewOuterHeight);

    // Only the part of the texture that lies on the map is copied; the rest keeps the background.
    Gdi& gdi = m_map.gdi();
    gdi.BitBlt(previewDc(), 0, 0, rect.TexWidth, rect.TexHeight, m_map.MapSurface(), rect.TexLeft,
               rect.TexTop, SRCCOPY);
    Picture6->Refresh();
    // The stretch covers the canvas but for its extra last column and row, so only those are
    // cleared: clearing all of it first cost as much as the stretch itself.
    gdi.StretchBlt(canvasDc(), 0, 0, rect.TexWidth * zoom, rect.TexHeight * zoom, previewDc(), 0, 0,
                   rect.TexWidth, rect.TexHeight, SRCCOPY);
    const int right = rect.TexWidth * zoom, bottom = rect.TexHeight * zoom;
    Picture5->fillBox(right, 0, right, bottom, Picture5->backColor());
    Picture5->fillBox(0, bottom, right, bottom, Picture5->backColor());
    Picture5->Refresh();
    repaint();
    if (zoom != asked && showMessage) {
        showMessage("There is not enough memory to show this texture at zoom " +
                    std::to_string(asked) + "; it shows at zoom " + std::to_string(zoom) + ".");
    }
}

void EditorPanel::RedrawCanvas(std::int16_t zoom) {
    m_lastSquare.reset();
    const TextureRect& rect = m_editor.TextureRect();
    m_map.gdi().StretchBlt(canvasDc(), 0, 0, rect.TexWidth * zoom, rect.TexHeight * zoom,
                           previewDc(), 0, 0, rect.TexWidth, rect.TexHeight, SRCPAINT);
    Picture5->Refresh();
}

void EditorPanel::HScroll1_Change() {
    m_editor.setCanvasOrigin(-HScroll1->Value(), m_editor.canvasTop());
    placeCanvas();
    RedrawCanvas(m_editor.Zoom());
}

void EditorPanel::VScroll2_Change() {
    m_editor.setCanvasOrigin(m_editor.canvasLeft(), -VScroll2->Value());
    placeCanvas();
    RedrawCanvas(m_editor.Zoom());
}

// The boxes show the whole square; the texture data changes only inside the texture and the
// map. The surfaces repaint just what the boxes changed once the mouse event is handled.
void EditorPanel::PaintBrush(Texel at) {
    const int zoom = m_editor.Zoom();
    const PixelRect square = m_editor.brushSquare(at);
    const Color drawn = colorOf(m_editor.selectedColour());
    if (!m_editor.Painting()) m_lastSquare.reset();  // only a stroke's squares follow each other
    fillCanvasSquare(
        {square.left * zoom, square.top * zoom, square.right * zoom, square.bottom * zoom}, drawn);
    Picture6->fillBox(square.left, square.top, square.right - 1, square.bottom - 1, drawn);
    m_editor.paint(at);
}

// Within a stroke the canvas already shows the last square in the same colour, so only the part
// of the new one outside it is filled: a move repaints the strip the brush uncovered, not the
// whole square (at zoom 16 a 20-texel square is 320 x 320 pixels).
void EditorPanel::fillCanvasSquare(const PixelRect& square, Color drawn) {
    auto fill = [&](int left, int top, int right, int bottom) {
        if (left < right && top < bottom)
            Picture5->fillBox(left, top, right - 1, bottom - 1, drawn);
    };
    const std::optional<PixelRect> last = std::exchange(m_lastSquare, square);
    const int overlapTop = last ? std::max(square.top, last->top) : 0;
    const int overlapBottom = last ? std::min(square.bottom, last->bottom) : 0;
    if (!last || m_lastColour != drawn || overlapTop >= overlapBottom ||
        std::max(square.left, last->left) >= std::min(square.right, last->right)) {
        m_lastColour = drawn;
        fill(square.left, square.top, square.right, square.bottom);
        return;
    }
    fill(square.left, square.top, square.right, overlapTop);        // above the last square
    fill(square.left, overlapBottom, square.right, square.bottom);  // below it
    fill(square.left, overlapTop, last->left, overlapBottom);       // left of it
    fill(last->right, overlapTop, square.right, overlapBottom);     // right of it
}

// The texel may lie just right of or below the texture (the canvas's extra column and row); a
// position off the map leaves the entry as it was.
void EditorPanel::PickColor(Texel at) {
    m_editor.pick(at);
    drawCell(m_editor.SelCol(), m_editor.SelRow());
    ShowPaletteColor();
}

void EditorPanel::Picture6_MouseDown(int button, double, double) {
    if ((button == 1 && m_editor.zoomIn()) || (button == 2 && m_editor.zoomOut())) {
        SelectTexture(m_editor.CurrentTexture(), m_editor.Zoom());
    }
}

void EditorPanel::Picture5_MouseDown(int button, double x, double y) {
    const Texel at = texelAtPointer(x, y, m_editor.Zoom());
    m_lastSquare.reset();
    m_editor.beginStroke();  // the press starts the stroke its first square belongs to
    if (button == 1) {
        PaintBrush(at);
    } else if (button == 2) {
        PickColor(at);
    }
}

void EditorPanel::Picture5_MouseMove(int buttons, double x, double y) {
    if (m_editor.Painting() && buttons == 1) PaintBrush(texelAtPointer(x, y, m_editor.Zoom()));
}

void EditorPanel::Picture5_MouseUp(int, double, double) {
    m_lastSquare.reset();
    m_editor.endStroke();
}

void EditorPanel::HScroll2_Change() {
    m_editor.setBrushSize(HScroll2->Value());
    DrawBrushPreview();
}

void EditorPanel::DrawBrushPreview() {
    Picture4->fillBox(0, 0, Picture4->outerWidth(), Picture4->outerHeight(), kWhite);
    drawBrushSquare();
}

// The brush-size square, centred on the preview's outer size in real arithmetic.
void EditorPanel::drawBrushSquare() {
    const double w = Picture4->outerWidth(), h = Picture4->outerHeight();
    const int b = m_editor.BrushSize();
    const double left = (w - b) / 2 - 1, top = (h - b) / 2 - 1;
    Picture4->fillBox(left, top, left + b, top + b, kBrushSquare);
}

// ---- Texture navigation and record fields ----

void EditorPanel::ShowTextureRecord(std::int16_t index) {
    const WadDocument& document = m_map.document();
    const TextureRecord& record = document.Textures[std::size_t(index)];
    Text1->setText(decimal(index));
    Text2->setText(decimal(record.XCoord));
    Text3->setText(decimal(record.YCoord));
    Text4->setText(decimal(record.TileRef));
    Text5->setText(decimal(record.FlipX));
    Text6->setText(decimal(record.Width));
    Text7->setText(decimal(record.FlipY));
    Text8->setText(decimal(record.Height));
    const std::vector<TextureName>& names = document.TextureNames;
    const TextureName name =
        std::size_t(index) < names.size() ? names[std::size_t(index)] : TextureName{};
    Text9->setText(QString::fromStdString(name.Group));
    Text10->setText(QString::fromStdString(name.Name));
}

void EditorPanel::VScroll3_Change() {
    const auto index = std::int16_t(VScroll3->Value() + 1);
    SelectTexture(index, m_editor.Zoom());
    ShowTextureRecord(index);
    VScroll2->setValue(0);
    HScroll1->setValue(0);
}

void EditorPanel::Command2_Click() {
    const std::optional<std::int16_t> texture = m_editor.textureNumber(Text1->text().toStdString());
    if (texture) goToTexture(*texture);
}

void EditorPanel::goToTexture(std::int16_t texture) {
    SelectTexture(texture, m_editor.Zoom());
    VScroll3->setValue(std::int16_t(texture - 1));
    ShowTextureRecord(texture);
    VScroll2->setValue(0);
    HScroll1->setValue(0);
}

void EditorPanel::redrawTexture() {
    m_lastSquare.reset();
    const TextureRect& rect = m_editor.TextureRect();
    const std::int16_t zoom = m_editor.Zoom();
    Gdi& gdi = m_map.gdi();
    gdi.BitBlt(previewDc(), 0, 0, rect.TexWidth, rect.TexHeight, m_map.MapSurface(), rect.TexLeft,
               rect.TexTop, SRCCOPY);
    gdi.StretchBlt(canvasDc(), 0, 0, rect.TexWidth * zoom, rect.TexHeight * zoom, previewDc(), 0, 0,
                   rect.TexWidth, rect.TexHeight, SRCCOPY);
}

void EditorPanel::showStep(Step::Kind kind, int texture) {
    const std::int16_t current = m_editor.CurrentTexture();
    if (kind == Step::Kind::Map || (kind == Step::Kind::Pixels && texture == current)) {
        redrawTexture();
    } else if (texture != current) {
        goToTexture(std::int16_t(texture));
    } else {
        SelectTexture(current, m_editor.Zoom());
        ShowTextureRecord(current);
    }
}

void EditorPanel::Command3_Click() {
    m_editor.updateRecord({Text2->text().toStdString(), Text3->text().toStdString(),
                           Text4->text().toStdString(), Text5->text().toStdString(),
                           Text6->text().toStdString(), Text7->text().toStdString(),
                           Text8->text().toStdString()});
    SelectTexture(m_editor.CurrentTexture(), m_editor.Zoom());
}

void EditorPanel::Text9_Change() {
    m_editor.setGroup(Text9->text().toStdString());
}

void EditorPanel::Text10_Change() {
    m_editor.setName(Text10->text().toStdString());
}

// ---- Working palette ----

void EditorPanel::drawCell(int c, int r) {
    const PixelBox box = cellBox(c, r);
    Picture8->fillBox(box.x1, box.y1, box.x2, box.y2, colorOf(m_editor.WorkingPalette()(c, r)));
}

void EditorPanel::FillPalette() {
    const PixelBox old = cellOutline(m_editor.SelCol(), m_editor.SelRow());
    m_editor.fillPalette();
    for (int r = 0; r < WorkingPalette::kSampledRows; ++r) {
        for (int c = 0; c < WorkingPalette::kColumns; ++c) drawCell(c, r);
    }
    Picture8->outlineBox(old.x1, old.y1, old.x2, old.y2, kWhite);
    const PixelBox first = cellOutline(0, 0);
    Picture8->outlineBox(first.x1, first.y1, first.x2, first.y2, kBlack);
    ShowPaletteColor();
}

// White first, black last: the selected cell always ends with its whole outline, also where it
// shares a side with the cell selected before.
void EditorPanel::SelectPaletteCell(Cell cell) {
    const PixelBox old = cellOutline(m_editor.SelCol(), m_editor.SelRow());
    if (!m_editor.selectCell(cell)) return;
    Picture8->outlineBox(old.x1, old.y1, old.x2, old.y2, kWhite);
    const PixelBox outline = cellOutline(cell.c, cell.r);
    Picture8->outlineBox(outline.x1, outline.y1, outline.x2, outline.y2, kBlack);
    ShowPaletteColor();
}

void EditorPanel::CopyToPaletteCell(Cell cell) {
    if (m_editor.copyToCell(cell)) drawCell(cell.c, cell.r);
}

void EditorPanel::setPaletteComponent(std::uint8_t RgbTriple::*component,
                                      const toolkit::ScrollBar* slider) {
    m_editor.setSelectedComponent(component, std::uint8_t(slider->Value()));
    drawCell(m_editor.SelCol(), m_editor.SelRow());
}

void EditorPanel::SetPaletteRed() {
    setPaletteComponent(&RgbTriple::R, HScroll3);
}
void EditorPanel::SetPaletteGreen() {
    setPaletteComponent(&RgbTriple::G, HScroll4);
}
void EditorPanel::SetPaletteBlue() {
    setPaletteComponent(&RgbTriple::B, HScroll5);
}

// Each slider's handler runs, nested, when its value changes; the labels follow all three.
void EditorPanel::ShowPaletteColor() {
    HScroll3->setValue(m_editor.selectedColour().R);
    HScroll4->setValue(m_editor.selectedColour().G);
    HScroll5->setValue(m_editor.selectedColour().B);
    Label29->setText(decimal(m_editor.selectedColour().R));
    Label30->setText(decimal(m_editor.selectedColour().G));
    Label31->setText(decimal(m_editor.selectedColour().B));
}

void EditorPanel::Picture8_MouseDown(int button, double x, double y) {
    if (button == 1) {
        SelectPaletteCell(cellAtPointer(x, y));
    } else if (button == 2) {
        CopyToPaletteCell(cellAtPointer(x, y));
    }
}

}  // namespace vellumor
