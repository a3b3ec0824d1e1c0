// SPDX-License-Identifier: MIT
// The note beside a recovery copy names the file the copy belongs to: any name a file can have
// comes back whole, and notes written before names were encoded read as they always did.
#include <gtest/gtest.h>

#include <string>

#include "document/recovery.h"
#include "document/wad_file.h"
#include "support/files.h"

namespace vellumor {
namespace {

using testing::TempDir;

TEST(RecoveryNote, AnyFileNameComesBackWhole) {
    TempDir dir;
    WadDocument document;
    testing::writeFile(dir.file("a.wad"), testing::makeWad(2, 1, 0));
    ASSERT_TRUE(readWadFile(dir.file("a.wad"), document, WadReadScope::Whole).isDone());
    const std::string names[] = {
        dir.file("plain.wad"),
        dir.file("two\nlines.wad"),
        dir.file("cr\r\nlf.wad"),
        dir.file("key=value%41 100%.wad"),
        dir.file("not utf-8 \xff\xfe.wad"),
        dir.file("ends in a line break.wad\n"),
        "",  // a document that has no file yet
    };
    for (const std::string& original : names) {
        SCOPED_TRACE(original);
        const RecoveryStore store(dir.file("recovery"));
        ASSERT_TRUE(store.write(original, document, "1.2.3").isDone());
        const std::vector<RecoveryStore::Copy> offered = store.offered();
        ASSERT_EQ(offered.size(), 1u);
        EXPECT_EQ(offered[0].original, original);
        EXPECT_EQ(offered[0].version, "1.2.3");
        EXPECT_EQ(offered[0].path, store.copyPath(original));
        store.remove(original);
    }
}

TEST(RecoveryNote, AnOlderNoteReadsAsBefore) {
    TempDir dir;
    const RecoveryStore store(dir.path());
    testing::writeFile(dir.file("0123456789abcdef.wad"), testing::makeWad(1, 1, 0));
    const std::string note =
        "original=/gone/50%25 off=yes.wad\ntime=2025-03-04 05:06:07\nversion=0.9\n";
    testing::writeFile(dir.file("0123456789abcdef.wad.note"),
                       testing::Bytes(note.begin(), note.end()));
    const std::vector<RecoveryStore::Copy> offered = store.offered();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].original, "/gone/50%25 off=yes.wad");
    EXPECT_EQ(offered[0].time, "2025-03-04 05:06:07");
    EXPECT_EQ(offered[0].version, "0.9");
    EXPECT_EQ(offered[0].path, dir.file("0123456789abcdef.wad"));
}

// A snapshot taken into the one kept from the last write is the document, whatever that one held:
// a map of the same height (copied into its pixels), of another height, or none after a move.
TEST(RecoverySnapshot, AKeptSnapshotTakesTheDocumentWhole) {
    const auto documentOf = [](int textures, int rows, std::size_t tail) {
        WadDocument document;
        const testing::Bytes bytes = testing::makeWad(textures, rows, tail);
        MemorySource source(bytes);
        EXPECT_TRUE(readWad(source, document, WadReadScope::Whole).empty());
        return document;
    };
    const WadDocument first = documentOf(3, 256, 40), same = documentOf(5, 256, 8),
                      taller = documentOf(2, 512, 0);
    WadDocument kept = saveSnapshot(first);
    const RgbTriple* pixels = kept.TextureMap.row(0);
    saveSnapshot(same, kept);
    EXPECT_EQ(kept, same);
    EXPECT_EQ(kept.TextureMap.row(0), pixels);  // the same memory
    saveSnapshot(taller, kept);
    EXPECT_EQ(kept, taller);
    WadDocument moved = std::move(kept);
    saveSnapshot(taller, kept);  // NOLINT(bugprone-use-after-move): taken anew after the move
    EXPECT_EQ(kept, taller);
    EXPECT_EQ(moved, taller);
}

}  // namespace
}  // namespace vellumor
