// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "base/pixels.h"
#include "editor/canvas.h"
#include "editor/current_texture.h"
#include "editor/map_model.h"
#include "editor/texture_geometry.h"
#include "editor/working_palette.h"

namespace vellumor {

// The last texture the 16-bit index reaches.
constexpr std::int32_t kLastReachableTexture = 32767;

// The texture scroll bar's Max for a table of `numTextures`: one below the last texture's index,
// kept within the 16-bit range so that every reachable texture has its position.
std::int16_t textureScrollMax(std::int32_t numTextures);

// Brush sizes, in texels a side.
constexpr int kMinBrushSize = 1;
constexpr int kMaxBrushSize = 20;

// The record fields as typed, in record order: XCoord, YCoord, TileRef, FlipX, Width, FlipY,
// Height.
using RecordTexts = std::array<std::string, 7>;

// The texture editor's state for the whole run and what can be done with it: which texture is
// current, the zoom, the brush, the working palette with its one selected cell, and where the
// canvas sits in its viewport. It takes texel and cell positions (the views convert pointer
// positions) and writes the map only through the model, which holds the stroke under way.
class TextureEditor {
public:
    explicit TextureEditor(MapModel& map) : m_map(map), m_current(map) {}

    std::int16_t CurrentTexture() const { return m_current.index(); }
    // The one current texture, which the views of the map and its objects follow.
    vellumor::CurrentTexture& current() { return m_current; }
    const vellumor::CurrentTexture& current() const { return m_current; }
    // The current texture's rectangle, from its record as it stands; one texel at (0, 0) when
    // the table holds no such texture.
    vellumor::TextureRect TextureRect() const;
    std::int16_t Zoom() const { return m_zoom; }
    int BrushSize() const { return m_brushSize; }
    // A stroke is under way: the map model's, from a press on the canvas to the release.
    bool Painting() const { return m_map.strokeUnderWay(); }
    const vellumor::WorkingPalette& WorkingPalette() const { return m_palette; }
    std::int16_t SelCol() const { return m_selCol; }
    std::int16_t SelRow() const { return m_selRow; }
    const RgbTriple& selectedColour() const { return m_palette(m_selCol, m_selRow); }
    // The canvas's top-left corner in its viewport, in pixels; may be half a pixel.
    double canvasLeft() const { return m_canvasLeft; }
    double canvasTop() const { return m_canvasTop; }

    // Makes `index` the current texture; a stroke under way goes on over it as a new step.
    void selectTexture(std::int16_t index);
    // The texture a typed number names: its leading number taken to the nearest whole number,
    // when that texture exists and the index reaches it.
    std::optional<std::int16_t> textureNumber(const std::string& text) const;

    void setZoom(std::int16_t zoom) { m_zoom = zoom; }
    // One step in or out; false at the limit, where nothing changes.
    bool zoomIn();
    bool zoomOut();

    void setBrushSize(int size);

    // A stroke runs from a press on the canvas to the release; what paint() writes during it is
    // one step.
    void beginStroke();
    void endStroke();
    // Writes the selected colour to the texels of the brush square at `at` that lie inside both
    // the texture and the map; returns the map pixels written.
    PixelRect paint(Texel at);
    // Takes the colour of the map pixel at texel `at` (which may lie just outside the texture)
    // into the selected cell; false, with nothing changed, when it lies off the map.
    bool pick(Texel at);

    // Samples palette rows 0 to 5 from the map and selects cell (0, 0); row 6 stays.
    void fillPalette();
    // False, with nothing changed, for a cell outside the palette.
    bool selectCell(Cell cell);
    bool copyToCell(Cell cell);
    void setSelectedComponent(std::uint8_t RgbTriple::*component, std::uint8_t value);
    void setSelectedColour(RgbTriple colour) { m_palette(m_selCol, m_selRow) = colour; }

    // Stores each typed field that starts with a number whose value, taken to the nearest whole
    // number, fits the field; an empty field, one with no number (letters) or one that does not
    // fit is left as it was.
    void updateRecord(const RecordTexts& fields);
    void setGroup(const std::string& group);
    void setName(const std::string& name);

    void setCanvasOrigin(double left, double top);

private:
    MapModel& m_map;
    vellumor::CurrentTexture m_current;
    std::int16_t m_zoom = kOpeningZoom;
    int m_brushSize = kMinBrushSize;
    vellumor::WorkingPalette m_palette;
    std::int16_t m_selCol = 0;
    std::int16_t m_selRow = 0;
    double m_canvasLeft = 0;
    double m_canvasTop = 0;
};

}  // namespace vellumor
