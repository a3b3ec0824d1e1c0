// Damaged inputs of every reader in one place: each is refused with a reason, nothing changed.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "document/wad_file.h"
#include "support/files.h"

namespace vellumor {
namespace {

using testing::Bytes;

WadDocument loadedDocument() {
    const Bytes bytes = testing::makeWad(4, 3, 11, 9);
    MemorySource source(bytes);
    WadDocument document;
    EXPECT_EQ(readWad(source, document, WadReadScope::Whole), "");
    document.TextureNames[3] = {"group", "name"};
    return document;
}

TEST(DamagedWad, EveryCutBeforeTheMapEndsIsRefusedAndEveryLaterCutIsTheTail) {
    const Bytes good = testing::makeWad(2, 1, 5, 4);
    const std::size_t mapEnd = std::size_t(wadMapOffset(2)) + 768;
    const WadDocument before = loadedDocument();
    for (std::size_t length = 0; length <= good.size(); ++length) {
        SCOPED_TRACE(length);
        const std::span<const std::uint8_t> prefix(good.data(), length);
        for (WadReadScope scope : {WadReadScope::Whole, WadReadScope::ImageOnly}) {
            WadDocument document = before;
            MemorySource source(prefix);
            const std::string reason = readWad(source, document, scope);
            if (length < mapEnd) {
                EXPECT_NE(reason, "");
                EXPECT_EQ(document, before);
            } else {
                EXPECT_EQ(reason, "");
                if (scope == WadReadScope::Whole) {
                    EXPECT_EQ(document.WadTail.size(), length - mapEnd);
                }
            }
        }
    }
}

TEST(DamagedWad, LyingCountsAreRefusedBeforeAnythingIsAllocated) {
    struct Case {
        const char* name;
        std::int32_t numTextures;
        std::int32_t mapBytes;
    };
    const Case cases[] = {
        {"zero textures", 0, 768},
        {"negative textures", -1, 768},
        {"most negative textures", INT32_MIN, 768},
        {"largest texture count", INT32_MAX, 768},
        {"map size zero", 1, 0},
        {"map size negative", 1, -768},
        {"map size most negative", 1, INT32_MIN},
        {"map size not whole rows", 1, 768 * 2 + 1},
        {"map size just under a row", 1, 767},
        {"largest map size", 1, INT32_MAX / 768 * 768},
    };
    const WadDocument before = loadedDocument();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::WadFields fields;
        fields.numTextures = c.numTextures;
        fields.textures.resize(1);
        fields.mapBytes = c.mapBytes;
        fields.map.assign(768 * 2, 0x5A);
        const Bytes bytes = testing::wadBytes(fields);
        WadDocument document = before;
        MemorySource source(bytes);
        EXPECT_NE(readWad(source, document, WadReadScope::Whole), "");
        EXPECT_EQ(document, before);
    }
}

}  // namespace
}  // namespace vellumor
