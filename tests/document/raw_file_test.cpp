// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>

#include "document/raw_file.h"
#include "support/files.h"

namespace vellumor {
namespace {

using testing::Bytes;

using testing::slice;

Bytes note(std::int32_t numTextures, std::int32_t mapBytes) {
    return testing::rawNoteBytes(numTextures, mapBytes);
}

TEST(RawSideFiles, ReadersTakeOnlyWhatTheNoteSaysAndRefuseBadNotes) {
    WadDocument wad;
    wad.NumTextures = 2;
    wad.MapBytes = 768;
    RawNote read;

    const Bytes dat = note(2, 768);
    MemorySource datSource(dat);
    EXPECT_TRUE(readRawNote(datSource, wad, read).empty());
    EXPECT_EQ(read, (RawNote{2, 768}));

    // A ".raw" twice as long as the map: only the first MapBytes bytes are read.
    Bytes raw(2 * 768);
    for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = std::uint8_t(i / 7);
    MemorySource rawSource(raw);
    TextureMap map;
    EXPECT_TRUE(readRawMap(rawSource, read, map).empty());
    EXPECT_EQ(map.rows(), 1);
    EXPECT_EQ(Bytes(map.bytes().begin(), map.bytes().end()), slice(raw, 0, 768));

    // Notes that do not describe a map are refused before anything is allocated.
    for (std::int32_t mapBytes : {0, -768, 767, 769, std::int32_t(0x80000000)}) {
        SCOPED_TRACE(mapBytes);
        MemorySource again(raw);
        TextureMap kept = map;
        EXPECT_FALSE(readRawMap(again, RawNote{2, mapBytes}, kept).empty());
        EXPECT_EQ(kept, map);
    }
    const Bytes other = note(1, 768);
    MemorySource otherSource(other);
    RawNote kept{7, 7};
    EXPECT_FALSE(readRawNote(otherSource, wad, kept).empty());
    EXPECT_EQ(kept, (RawNote{7, 7}));
}

}  // namespace
}  // namespace vellumor
