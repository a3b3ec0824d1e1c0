// SPDX-License-Identifier: MIT
// Feeds arbitrary ".dat" and ".raw" bytes to the import's side-file readers.
// Input: one control byte, then the ".dat" bytes (up to 9), then the ".raw" bytes.
#include <cstdlib>
#include <cstring>

#include "document/raw_file.h"

using namespace vellumor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t control = data[0];
    const std::size_t datSize = std::min<std::size_t>(control % 10, size - 1);
    const std::span<const std::uint8_t> dat(data + 1, datSize);
    const std::span<const std::uint8_t> raw(data + 1 + datSize, size - 1 - datSize);

    WadDocument wad;
    wad.NumTextures = 2;
    wad.MapBytes = 768 * 2;
    if (control & 0x80 && dat.size() >= 8) {
        // Let the WAD agree with the note, so the map reader is reached too.
        std::memcpy(&wad.NumTextures, dat.data(), 4);
        std::memcpy(&wad.MapBytes, dat.data() + 4, 4);
    }

    RawNote note{7, 7};
    const RawNote noteBefore = note;
    MemorySource datSource(dat);
    if (!readRawNote(datSource, wad, note).empty()) {
        if (!(note == noteBefore)) std::abort();
        return 0;
    }
    TextureMap map = TextureMap::zeroed(1);
    const TextureMap mapBefore = map;
    MemorySource rawSource(raw);
    if (readRawMap(rawSource, note, map).empty()) {
        if (map.byteCount() != std::size_t(note.MapBytes)) std::abort();
        if (std::memcmp(map.bytes().data(), raw.data(), map.byteCount()) != 0) std::abort();
    } else if (!(map == mapBefore)) {
        std::abort();
    }
    return 0;
}
