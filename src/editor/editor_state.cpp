/*
 * Derives the texture scroll bar's limit and the current texture's rectangle for the editor state.
 */
#include "editor/editor_state.h"

#include <algorithm>

namespace vellumor {

std::int16_t textureScrollMax(std::int32_t numTextures) {
    // E.g. one texture gives -1; 40000 textures clamp to 32766.
    const std::int64_t max = std::int64_t(numTextures) - 2;
    return std::int16_t(std::clamp<std::int64_t>(max, -1, kLastReachableTexture - 1));
}

void ComputeTextureRect(EditorState& editor, const WadDocument& document) {
    editor.TextureRect = ComputeTextureRect(document.Textures[std::size_t(editor.CurrentTexture)]);
}

}  // namespace vellumor
