// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the WAD reader, whole and image-only, and checks what it accepts.
#include <cstdlib>

#include "document/wad_file.h"

using namespace vellumor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    {
        MemorySource source(bytes);
        WadDocument document;
        if (readWad(source, document, WadReadScope::Whole).empty()) {
            const std::int64_t mapEnd = wadMapOffset(document.NumTextures) + document.MapBytes;
            if (document.Textures.size() != std::size_t(document.NumTextures) ||
                document.TextureMap.byteCount() != std::size_t(document.MapBytes) ||
                document.TextureNames.size() != document.Textures.size() ||
                std::int64_t(document.WadTail.size()) != std::int64_t(size) - mapEnd) {
                std::abort();
            }
        }
    }
    {
        // A refused image-only read must leave an earlier document exactly as it was.
        WadDocument document;
        document.WadTail = {1, 2, 3};
        document.TextureNames = {{"g", "n"}};
        const WadDocument before = document;
        MemorySource source(bytes);
        if (!readWad(source, document, WadReadScope::ImageOnly).empty() && !(document == before)) {
            std::abort();
        }
        if (document.WadTail != before.WadTail || document.TextureNames != before.TextureNames) {
            std::abort();
        }
    }
    return 0;
}
