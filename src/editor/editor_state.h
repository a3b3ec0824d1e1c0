#pragma once

#include <cstdint>

#include "editor/canvas.h"
#include "editor/texture_geometry.h"
#include "editor/working_palette.h"

namespace vellumor {

// The texture editor's state, kept for the whole run: which texture is current and where it
// lies, the zoom, and the working palette with its one selected cell.
struct EditorState {
    std::int16_t CurrentTexture = 0;
    vellumor::TextureRect TextureRect;
    std::int16_t Zoom = kOpeningZoom;
    vellumor::WorkingPalette WorkingPalette;
    std::int16_t SelCol = 0;
    std::int16_t SelRow = 0;

    RgbTriple& selectedColour() { return WorkingPalette(SelCol, SelRow); }
    const RgbTriple& selectedColour() const { return WorkingPalette(SelCol, SelRow); }
};

// The last texture the 16-bit index reaches.
constexpr std::int32_t kLastReachableTexture = 32767;

// The texture scroll bar's Max for a table of `numTextures`: one below the last texture's index,
// kept within the 16-bit range so that every reachable texture has its position.
std::int16_t textureScrollMax(std::int32_t numTextures);

// Sets TextureRect from the current texture's record.
void ComputeTextureRect(EditorState& editor, const WadDocument& document);

}  // namespace vellumor
