// SPDX-License-Identifier: MIT
#include "editor/texture_editor.h"

#include <algorithm>
#include <type_traits>

#include "editor/leading_number.h"

namespace vellumor {

std::int16_t textureScrollMax(std::int32_t numTextures) {
    // Ten textures give 8; one or none clamp to -1; 40000 gives 32766, the last reachable index
    // less one.
    const std::int64_t max = std::int64_t(numTextures) - 2;
    return std::int16_t(std::clamp<std::int64_t>(max, -1, kLastReachableTexture - 1));
}

vellumor::TextureRect TextureEditor::TextureRect() const {
    const std::vector<TextureRecord>& table = m_map.document().Textures;
    const std::int16_t current = m_current.index();
    // An index outside the table yields the default rectangle, one texel at (0, 0).
    if (current < 0 || std::size_t(current) >= table.size()) return {};
    return ComputeTextureRect(table[std::size_t(current)]);
}

void TextureEditor::selectTexture(std::int16_t index) {
    // The model is told after the selection changes, so that a stroke under way continues on the
    // new texture.
    m_current.select(index);
    m_map.strokeOnTexture(index);
}

std::optional<std::int16_t> TextureEditor::textureNumber(const std::string& text) const {
    if (text.empty()) return std::nullopt;
    const double n = LeadingNumber(text);
    const std::int32_t numTextures = m_map.document().NumTextures;
    // Rejects negative values and any at or past the table's size before rounding; with 5
    // textures, "4.6" passes here but rounds to 5, beyond 4, and is refused.
    if (n < 0 || n >= numTextures) return std::nullopt;
    // A fraction is taken to the nearest texture, which must exist and be reachable as well.
    const std::optional<std::int32_t> index =
        wholeNumberWithin(n, 0, std::min(numTextures - 1, kLastReachableTexture));
    if (!index) return std::nullopt;
    return std::int16_t(*index);
}

bool TextureEditor::zoomIn() {
    // Changes nothing at the limit; setZoom alone does not keep to these bounds.
    if (m_zoom >= kMaxZoom) return false;
    ++m_zoom;
    return true;
}

bool TextureEditor::zoomOut() {
    if (m_zoom <= kMinZoom) return false;
    --m_zoom;
    return true;
}

void TextureEditor::setBrushSize(int size) {
    // A size of 0 becomes 1 and 25 becomes 20.
    m_brushSize = std::clamp(size, kMinBrushSize, kMaxBrushSize);
}

void TextureEditor::beginStroke() {
    m_map.beginStroke(m_current.index());
}

void TextureEditor::endStroke() {
    m_map.endStroke();
}

PixelRect TextureEditor::paint(Texel at) {
    // The brush square is built from the current texture's rectangle and is filled in the selected
    // cell's colour.
    return m_map.fill(brushArea(TextureRect(), at, m_brushSize), selectedColour());
}

bool TextureEditor::pick(Texel at) {
    // texelColour gives null for a texel off the map, which leaves the palette unchanged.
    const RgbTriple* texel = texelColour(m_map.document().TextureMap, TextureRect(), at);
    if (!texel) return false;
    m_palette(m_selCol, m_selRow) = *texel;
    return true;
}

void TextureEditor::fillPalette() {
    const TextureMap& map = m_map.document().TextureMap;
    // Only the sampled rows are rewritten; later palette rows keep their colours.
    for (int r = 0; r < WorkingPalette::kSampledRows; ++r) {
        for (int c = 0; c < WorkingPalette::kColumns; ++c)
            m_palette(c, r) = paletteSample(map, c, r);
    }
    m_selCol = 0;
    m_selRow = 0;
}

bool TextureEditor::selectCell(Cell cell) {
    if (!WorkingPalette::holds(cell.c, cell.r)) return false;
    m_selCol = std::int16_t(cell.c);
    m_selRow = std::int16_t(cell.r);
    return true;
}

bool TextureEditor::copyToCell(Cell cell) {
    if (!WorkingPalette::holds(cell.c, cell.r)) return false;
    m_palette(cell.c, cell.r) = selectedColour();
    return true;
}

void TextureEditor::setSelectedComponent(std::uint8_t RgbTriple::*component, std::uint8_t value) {
    m_palette(m_selCol, m_selRow).*component = value;
}

void TextureEditor::updateRecord(const RecordTexts& fields) {
    // Starts from a copy of the current record, so a field that is refused keeps its stored value;
    // the current index must name a record in the table.
    TextureRecord record = m_map.document().Textures[std::size_t(m_current.index())];
    auto update = [](const std::string& text, auto& value, std::int32_t low, std::int32_t high) {
        // A text that is no number (letters) is refused like one that does not fit.
        if (!startsWithNumber(text)) return;
        if (auto v = wholeNumberWithin(LeadingNumber(text), low, high)) {
            value = static_cast<std::remove_reference_t<decltype(value)>>(*v);
        }
    };
    // The bounds match each field's type: TileRef is signed 16-bit, and the others are 0 to 255.
    update(fields[0], record.XCoord, 0, 255);
    update(fields[1], record.YCoord, 0, 255);
    update(fields[2], record.TileRef, -32768, 32767);
    update(fields[3], record.FlipX, 0, 255);
    update(fields[4], record.Width, 0, 255);
    update(fields[5], record.FlipY, 0, 255);
    update(fields[6], record.Height, 0, 255);
    // The whole edited record goes to the model in one call, whether or not any field changed.
    m_map.setRecord(m_current.index(), record);
}

void TextureEditor::setGroup(const std::string& group) {
    m_map.setTextureGroup(m_current.index(), group);
}

void TextureEditor::setName(const std::string& name) {
    m_map.setTextureName(m_current.index(), name);
}

void TextureEditor::setCanvasOrigin(double left, double top) {
    // Values are stored as given and may fall on half a pixel.
    m_canvasLeft = left;
    m_canvasTop = top;
}

}  // namespace vellumor
