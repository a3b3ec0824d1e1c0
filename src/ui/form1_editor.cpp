// The texture editor: texture selection, the 1:1 preview and the zoomed canvas with brush and
// picker, the working palette, and the record fields.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "editor/leading_number.h"
#include "ui/form1.h"

namespace vellumor {

namespace {

constexpr Color kWhite = rgb(255, 255, 255);
constexpr Color kBlack = rgb(0, 0, 0);
// The brush square's colour: value 1, near black, so it is never taken for the background.
constexpr Color kBrushSquare = 1;

// A pointer position taken to the nearest pixel (a half to the even one), within 16 bits: the
// implicit mouse capture can report positions far outside a surface.
std::int16_t mousePixel(double position) {
    if (std::isnan(position)) return 0;
    const double limited =
        std::clamp(roundHalfEven(position), double(std::numeric_limits<std::int16_t>::min()),
                   double(std::numeric_limits<std::int16_t>::max()));
    return std::int16_t(limited);
}

QString decimal(long long value) {
    return QString::number(value);
}

}  // namespace

Handle Form1::previewDc() {
    if (Picture6->deviceContext() == 0) {
        Picture6->setDeviceContext(m_state.gdi.attachWindowSurface(*Picture6));
    }
    return Picture6->deviceContext();
}

Handle Form1::canvasDc() {
    if (Picture5->deviceContext() == 0) {
        Picture5->setDeviceContext(m_state.gdi.attachWindowSurface(*Picture5));
    }
    return Picture5->deviceContext();
}

void Form1::connectEditorHandlers() {
    Picture6->onMouseDown = [this](int button, double x, double y) {
        Picture6_MouseDown(button, x, y);
    };
    Picture5->onMouseDown = [this](int button, double x, double y) {
        Picture5_MouseDown(button, x, y);
    };
    Picture5->onMouseMove = [this](int buttons, double x, double y) {
        Picture5_MouseMove(buttons, x, y);
    };
    Picture5->onMouseUp = [this](int button, double x, double y) {
        Picture5_MouseUp(button, x, y);
    };
    Picture8->onMouseDown = [this](int button, double x, double y) {
        Picture8_MouseDown(button, x, y);
    };
    HScroll1->onChange = [this] { HScroll1_Change(); };
    VScroll2->onChange = [this] { VScroll2_Change(); };
    HScroll2->onChange = [this] { HScroll2_Change(); };
    VScroll3->onChange = [this] { VScroll3_Change(); };
    HScroll3->onChange = [this] { SetPaletteRed(); };
    HScroll4->onChange = [this] { SetPaletteGreen(); };
    HScroll5->onChange = [this] { SetPaletteBlue(); };
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    Text9->onChange = [this] { Text9_Change(); };
    Text10->onChange = [this] { Text10_Change(); };
}

// ---- Opening the editor ----

void Form1::ED_TEXTURE_Click() {
    EditorState& editor = m_state.editor;
    ResetViews();
    editor.Zoom = kOpeningZoom;
    // A new Max may move the bar, which selects a texture through VScroll3_Change; texture 0
    // is selected below all the same.
    VScroll3->setMax(textureScrollMax(m_state.document.NumTextures));
    if (VScroll3->Value() == -1) {
        VScroll3_Change();  // the bar already shows texture 0: its steps run here
    } else {
        VScroll3->setValue(-1);
    }
    Text1->setText("0");
    Frame4->show();
    drawBrushSquare();
    SelectTexture(0, editor.Zoom);
    FillPalette();
    EnableDocumentCommands();
}

// ---- Texture selection, preview and canvas ----

void Form1::SelectTexture(std::int16_t index, std::int16_t zoom) {
    m_state.editor.CurrentTexture = index;
    ComputeTextureRect(m_state.editor, m_state.document);
    ShowTexture(zoom);
}

void Form1::ShowTexture(std::int16_t zoom) {
    const TextureRect& rect = m_state.editor.TextureRect;
    Picture6->Cls();
    Picture5->Cls();
    const Viewport viewport{Picture3->outerWidth(), Picture3->outerHeight(),
                            Picture3->innerHeight()};
    const CanvasGeometry geometry = canvasGeometry(rect, zoom, viewport);
    Picture5->resizeOuter(geometry.canvasWidth, geometry.canvasHeight);
    // Either bar's handler may run here and move the canvas; it is placed anew below.
    VScroll2->setMax(geometry.verticalMax);
    HScroll1->setMax(geometry.horizontalMax);
    Picture5->moveTo(geometry.left, geometry.top);
    Picture6->resizeOuter(geometry.previewOuterWidth, geometry.previewOuterHeight);

    // Only the part of the texture that lies on the map is copied; the rest keeps the background.
    Gdi& gdi = m_state.gdi;
    gdi.BitBlt(previewDc(), 0, 0, rect.TexWidth, rect.TexHeight, m_state.mapImage.MapSurface(),
               rect.TexLeft, rect.TexTop, SRCCOPY);
    Picture6->Refresh();
    gdi.StretchBlt(canvasDc(), 0, 0, rect.TexWidth * zoom, rect.TexHeight * zoom, previewDc(), 0, 0,
                   rect.TexWidth, rect.TexHeight, SRCCOPY);
    Picture5->Refresh();
    Frame4->repaint();
}

void Form1::RedrawCanvas(std::int16_t zoom) {
    const TextureRect& rect = m_state.editor.TextureRect;
    m_state.gdi.StretchBlt(canvasDc(), 0, 0, rect.TexWidth * zoom, rect.TexHeight * zoom,
                           previewDc(), 0, 0, rect.TexWidth, rect.TexHeight, SRCPAINT);
    Picture5->Refresh();
}

void Form1::HScroll1_Change() {
    Picture5->moveTo(-HScroll1->Value(), Picture5->top());
    RedrawCanvas(m_state.editor.Zoom);
}

void Form1::VScroll2_Change() {
    Picture5->moveTo(Picture5->left(), -VScroll2->Value());
    RedrawCanvas(m_state.editor.Zoom);
}

// The boxes show the whole square; the texture data changes only inside the texture and the
// map. The surfaces repaint just the two boxes once the mouse event is handled.
void Form1::PaintBrush(std::int16_t x, std::int16_t y, std::int16_t zoom) {
    EditorState& editor = m_state.editor;
    const Texel at = texelUnder(x, y, zoom);
    const int b = HScroll2->Value();
    const RgbTriple colour = editor.selectedColour();
    const Color drawn = colorOf(colour);
    Picture5->fillBox(at.c * zoom, at.r * zoom, at.c * zoom + zoom * b - 1,
                      at.r * zoom + zoom * b - 1, drawn);
    Picture6->fillBox(at.c, at.r, at.c + b - 1, at.r + b - 1, drawn);
    paintTexels(m_state.document, m_state.gdi, m_state.mapImage.MapSurface(), editor.TextureRect,
                at, b, colour);
}

// The texel may lie just right of or below the texture (the canvas's extra column and row); a
// position off the map leaves the entry as it was.
void Form1::PickColor(std::int16_t x, std::int16_t y, std::int16_t zoom) {
    EditorState& editor = m_state.editor;
    const RgbTriple* texel =
        texelColour(m_state.document.TextureMap, editor.TextureRect, texelUnder(x, y, zoom));
    if (texel) editor.selectedColour() = *texel;
    const PixelBox cell = cellBox(editor.SelCol, editor.SelRow);
    Picture8->fillBox(cell.x1, cell.y1, cell.x2, cell.y2, colorOf(editor.selectedColour()));
    ShowPaletteColor();
}

void Form1::Picture6_MouseDown(int button, double, double) {
    EditorState& editor = m_state.editor;
    if (button == 1 && editor.Zoom < kMaxZoom) {
        ++editor.Zoom;
        SelectTexture(editor.CurrentTexture, editor.Zoom);
    } else if (button == 2 && editor.Zoom > kMinZoom) {
        --editor.Zoom;
        SelectTexture(editor.CurrentTexture, editor.Zoom);
    }
}

void Form1::Picture5_MouseDown(int button, double x, double y) {
    const std::int16_t zoom = m_state.editor.Zoom;
    if (button == 1) {
        PaintBrush(mousePixel(x), mousePixel(y), zoom);
    } else if (button == 2) {
        PickColor(mousePixel(x), mousePixel(y), zoom);
    }
    Painting = true;
}

void Form1::Picture5_MouseMove(int buttons, double x, double y) {
    if (Painting && buttons == 1) PaintBrush(mousePixel(x), mousePixel(y), m_state.editor.Zoom);
}

void Form1::Picture5_MouseUp(int, double, double) {
    Painting = false;
}

void Form1::HScroll2_Change() {
    DrawBrushPreview();
}

void Form1::DrawBrushPreview() {
    Picture4->fillBox(0, 0, Picture4->outerWidth(), Picture4->outerHeight(), kWhite);
    drawBrushSquare();
}

// The brush-size square, centred on the preview's outer size in real arithmetic.
void Form1::drawBrushSquare() {
    const double w = Picture4->outerWidth(), h = Picture4->outerHeight();
    const int b = HScroll2->Value();
    const double left = (w - b) / 2 - 1, top = (h - b) / 2 - 1;
    Picture4->fillBox(left, top, left + b, top + b, kBrushSquare);
}

// ---- Texture navigation and record fields ----

void Form1::ShowTextureRecord(std::int16_t index) {
    const TextureRecord& record = m_state.document.Textures[std::size_t(index)];
    Text1->setText(decimal(index));
    Text2->setText(decimal(record.XCoord));
    Text3->setText(decimal(record.YCoord));
    Text4->setText(decimal(record.TileRef));
    Text5->setText(decimal(record.FlipX));
    Text6->setText(decimal(record.Width));
    Text7->setText(decimal(record.FlipY));
    Text8->setText(decimal(record.Height));
    const std::vector<TextureName>& names = m_state.document.TextureNames;
    const TextureName name =
        std::size_t(index) < names.size() ? names[std::size_t(index)] : TextureName{};
    Text9->setText(QString::fromStdString(name.Group));
    Text10->setText(QString::fromStdString(name.Name));
}

void Form1::VScroll3_Change() {
    const auto index = std::int16_t(VScroll3->Value() + 1);
    SelectTexture(index, m_state.editor.Zoom);
    ShowTextureRecord(index);
    VScroll2->setValue(0);
    HScroll1->setValue(0);
}

void Form1::Command2_Click() {
    const QString text = Text1->text();
    if (text.isEmpty()) return;
    const double n = LeadingNumber(text.toStdString());
    const std::int32_t numTextures = m_state.document.NumTextures;
    if (n < 0 || n >= numTextures) return;
    // A fraction is taken to the nearest texture, which must exist and be reachable as well.
    const std::optional<std::int32_t> index =
        wholeNumberWithin(n, 0, std::min(numTextures - 1, kLastReachableTexture));
    if (!index) return;
    const auto texture = std::int16_t(*index);
    SelectTexture(texture, m_state.editor.Zoom);
    VScroll3->setValue(std::int16_t(texture - 1));
    ShowTextureRecord(texture);
    VScroll2->setValue(0);
    HScroll1->setValue(0);
}

void Form1::Command3_Click() {
    TextureRecord& record = m_state.document.Textures[std::size_t(m_state.editor.CurrentTexture)];
    // A field whose value, taken to the nearest whole number, does not fit is left unchanged.
    auto update = [](const toolkit::TextField* field, auto& value, std::int32_t low,
                     std::int32_t high) {
        const QString text = field->text();
        if (text.isEmpty()) return;
        if (auto v = wholeNumberWithin(LeadingNumber(text.toStdString()), low, high)) {
            value = static_cast<std::remove_reference_t<decltype(value)>>(*v);
        }
    };
    update(Text2, record.XCoord, 0, 255);
    update(Text3, record.YCoord, 0, 255);
    update(Text4, record.TileRef, -32768, 32767);
    update(Text5, record.FlipX, 0, 255);
    update(Text6, record.Width, 0, 255);
    update(Text7, record.FlipY, 0, 255);
    update(Text8, record.Height, 0, 255);
    SelectTexture(m_state.editor.CurrentTexture, m_state.editor.Zoom);
}

void Form1::Text9_Change() {
    std::vector<TextureName>& names = m_state.document.TextureNames;
    const auto index = std::size_t(m_state.editor.CurrentTexture);
    if (index < names.size()) names[index].Group = Text9->text().toStdString();
}

void Form1::Text10_Change() {
    std::vector<TextureName>& names = m_state.document.TextureNames;
    const auto index = std::size_t(m_state.editor.CurrentTexture);
    if (index < names.size()) names[index].Name = Text10->text().toStdString();
}

// ---- Working palette ----

void Form1::FillPalette() {
    EditorState& editor = m_state.editor;
    const TextureMap& map = m_state.document.TextureMap;
    for (int r = 0; r < WorkingPalette::kSampledRows; ++r) {
        for (int c = 0; c < WorkingPalette::kColumns; ++c) {
            const RgbTriple sample = paletteSample(map, c, r);
            const PixelBox cell = cellBox(c, r);
            Picture8->fillBox(cell.x1, cell.y1, cell.x2, cell.y2, colorOf(sample));
            editor.WorkingPalette(c, r) = sample;
        }
    }
    const PixelBox old = cellOutline(editor.SelCol, editor.SelRow);
    Picture8->outlineBox(old.x1, old.y1, old.x2, old.y2, kWhite);
    editor.SelCol = 0;
    editor.SelRow = 0;
    const PixelBox first = cellOutline(0, 0);
    Picture8->outlineBox(first.x1, first.y1, first.x2, first.y2, kBlack);
    ShowPaletteColor();
}

// White first, black last: the selected cell always ends with its whole outline, also where it
// shares a side with the cell selected before.
void Form1::SelectPaletteCell(std::int16_t x, std::int16_t y) {
    EditorState& editor = m_state.editor;
    const Cell cell = cellAt(x, y);
    if (!WorkingPalette::holds(cell.c, cell.r)) return;
    const PixelBox old = cellOutline(editor.SelCol, editor.SelRow);
    Picture8->outlineBox(old.x1, old.y1, old.x2, old.y2, kWhite);
    const PixelBox outline = cellOutline(cell.c, cell.r);
    Picture8->outlineBox(outline.x1, outline.y1, outline.x2, outline.y2, kBlack);
    editor.SelCol = std::int16_t(cell.c);
    editor.SelRow = std::int16_t(cell.r);
    ShowPaletteColor();
}

void Form1::CopyToPaletteCell(std::int16_t x, std::int16_t y) {
    EditorState& editor = m_state.editor;
    const Cell cell = cellAt(x, y);
    if (!WorkingPalette::holds(cell.c, cell.r)) return;
    const RgbTriple colour = editor.selectedColour();
    const PixelBox box = cellBox(cell.c, cell.r);
    Picture8->fillBox(box.x1, box.y1, box.x2, box.y2, colorOf(colour));
    editor.WorkingPalette(cell.c, cell.r) = colour;
}

void Form1::setPaletteComponent(std::uint8_t RgbTriple::*component,
                                const toolkit::ScrollBar* slider) {
    EditorState& editor = m_state.editor;
    editor.selectedColour().*component = std::uint8_t(slider->Value());
    const PixelBox box = cellBox(editor.SelCol, editor.SelRow);
    Picture8->fillBox(box.x1, box.y1, box.x2, box.y2, colorOf(editor.selectedColour()));
}

void Form1::SetPaletteRed() {
    setPaletteComponent(&RgbTriple::R, HScroll3);
}
void Form1::SetPaletteGreen() {
    setPaletteComponent(&RgbTriple::G, HScroll4);
}
void Form1::SetPaletteBlue() {
    setPaletteComponent(&RgbTriple::B, HScroll5);
}

// Each slider's handler runs, nested, when its value changes; the labels follow all three.
void Form1::ShowPaletteColor() {
    const EditorState& editor = m_state.editor;
    HScroll3->setValue(editor.selectedColour().R);
    HScroll4->setValue(editor.selectedColour().G);
    HScroll5->setValue(editor.selectedColour().B);
    Label29->setText(decimal(editor.selectedColour().R));
    Label30->setText(decimal(editor.selectedColour().G));
    Label31->setText(decimal(editor.selectedColour().B));
}

void Form1::Picture8_MouseDown(int button, double x, double y) {
    if (button == 1) {
        SelectPaletteCell(mousePixel(x), mousePixel(y));
    } else if (button == 2) {
        CopyToPaletteCell(mousePixel(x), mousePixel(y));
    }
}

}  // namespace vellumor
