// SPDX-License-Identifier: MIT
// What identifies a file's content: the hash of its bytes and the times that stand in for it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>

#include "document/file_io.h"
#include "document/file_stamp.h"
#include "document/wad_file.h"
#include "support/files.h"

namespace vellumor {
namespace {

using testing::Bytes;

Bytes patterned(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = std::uint8_t(i * 131 + (i >> 8) * 7 + 3);
    return bytes;
}

TEST(ContentHash, ThePiecesTheBytesComeInDoNotMatter) {
    const Bytes bytes = patterned(301);
    const std::uint64_t whole = contentHash(bytes);
    // Every cut into two pieces, and the bytes one at a time.
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        ContentHash hash;
        hash.add({bytes.data(), cut});
        hash.add({bytes.data() + cut, bytes.size() - cut});
        ASSERT_EQ(hash.value(), whole) << "cut at " << cut;
    }
    ContentHash single;
    for (std::uint8_t byte : bytes) single.add({&byte, 1});
    EXPECT_EQ(single.value(), whole);
}

// Every change a file may undergo gives another value: a byte, a bit anywhere in a stripe, bytes
// added (also zeros, and at the stripe's and the word's edges), two words swapped.
TEST(ContentHash, EverySmallChangeGivesAnotherValue) {
    // Every input below differs from every other.
    const Bytes base = patterned(200);
    std::set<std::uint64_t> seen{contentHash(base)};
    std::size_t inputs = 1;
    auto add = [&](const Bytes& bytes) {
        seen.insert(contentHash(bytes));
        ++inputs;
    };
    for (std::size_t i = 0; i < base.size(); ++i) {
        for (int bit : {0, 7}) {
            Bytes flipped = base;
            flipped[i] ^= std::uint8_t(1 << bit);
            add(flipped);
        }
    }
    for (std::size_t length : {0, 1, 7, 8, 9, 31, 32, 33, 63, 64, 65, 199}) {
        add(Bytes(base.begin(), base.begin() + std::ptrdiff_t(length)));
        if (length > 0) add(Bytes(length, 0));
    }
    Bytes longer = base;
    longer.push_back(0);
    add(longer);
    // Words swapped between two lanes, and within one lane between two steps.
    for (std::size_t other : {8, 32, 64, 128}) {
        Bytes swapped = base;
        std::swap_ranges(swapped.begin(), swapped.begin() + 8,
                         swapped.begin() + std::ptrdiff_t(other));
        add(swapped);
    }
    EXPECT_EQ(seen.size(), inputs);
}

TEST(FileStamp, ALoadStampsTheBytesReadAndASaveTheBytesWritten) {
    testing::TempDir dir;
    const Bytes bytes = testing::makeWad(3, 5, 37);
    testing::writeFile(dir.file("a.wad"), bytes);
    WadDocument document;
    FileStamp stamp;
    ASSERT_TRUE(readWadFile(dir.file("a.wad"), document, stamp).isDone());
    EXPECT_EQ(stamp.hash, contentHash(bytes));
    EXPECT_EQ(stamp.times.size, std::int64_t(bytes.size()));
    EXPECT_EQ(wadContentHash(document), stamp.hash);
    FileStamp read;
    ASSERT_TRUE(stampFile(dir.file("a.wad"), read).isDone());
    EXPECT_EQ(read.hash, stamp.hash);
    EXPECT_EQ(read.times, stamp.times);
}

// A large read is hashed on a second thread as it comes in: the value is the same as the bytes'
// hashed in one go, for reads on either side of where that starts and ends on a piece's edge,
// and a file that ends early fails the read without leaving the thread waiting.
TEST(FileStamp, ALargeReadHashesEveryByteOnceAndInOrder) {
    testing::TempDir dir;
    constexpr std::size_t kMiB = std::size_t(1) << 20;
    for (std::size_t size : {4 * kMiB - 1, 4 * kMiB, 4 * kMiB + 1, 5 * kMiB + kMiB / 2 + 3}) {
        Bytes bytes = patterned(size);
        bytes[size - 1] ^= 0x40;  // the last piece's last byte counts
        const std::string path = dir.file("big.bin");
        testing::writeFile(path, bytes);
        std::string reason;
        auto source = FileSource::open(path, reason);
        ASSERT_TRUE(source) << reason;
        ContentHash hash;
        source->hashInto(&hash);
        std::vector<std::uint8_t> into(size);
        ASSERT_TRUE(source->read(into.data(), 5));
        ASSERT_TRUE(source->read(into.data() + 5, size - 5)) << source->reason();
        EXPECT_EQ(hash.value(), contentHash(bytes)) << size << " bytes";

        auto cutShort = FileSource::open(path, reason);
        ContentHash unused;
        cutShort->hashInto(&unused);
        std::vector<std::uint8_t> more(size + kMiB);
        EXPECT_FALSE(cutShort->read(more.data(), more.size())) << size << " bytes";
    }
    // A whole WAD whose map is read that way.
    const Bytes wad = testing::makeWad(3, 6000, 37);
    testing::writeFile(dir.file("large.wad"), wad);
    WadDocument document;
    FileStamp stamp;
    ASSERT_TRUE(readWadFile(dir.file("large.wad"), document, stamp).isDone());
    EXPECT_EQ(stamp.hash, contentHash(wad));
}

TEST(FileStamp, ATouchIsTheSameContentAndARewriteAnother) {
    testing::TempDir dir;
    const std::string path = dir.file("a.wad");
    const Bytes bytes = patterned(4096);
    testing::writeFile(path, bytes);
    FileStamp stamp;
    ASSERT_TRUE(stampFile(path, stamp).isDone());
    EXPECT_EQ(checkFile(path, stamp).state, DiskState::Same);

    // Times that vouch (an old file) are believed without a read.
    const auto old = std::filesystem::last_write_time(path) - std::chrono::hours(1);
    std::filesystem::last_write_time(path, old);
    FileStamp settled = timesNow(path);
    settled.hash = stamp.hash;
    settled.takenAt += std::int64_t(3) * 1000 * 1000 * 1000;
    ASSERT_TRUE(settled.timesVouch());
    EXPECT_EQ(checkFile(path, settled).state, DiskState::Same);
    FileStamp lying = settled;
    lying.hash ^= 1;
    EXPECT_EQ(checkFile(path, lying).state, DiskState::Same) << "the times vouch: nothing read";

    // A touch: other times, the same bytes.
    std::filesystem::last_write_time(path, old + std::chrono::seconds(5));
    const DiskCheck touched = checkFile(path, settled);
    EXPECT_EQ(touched.state, DiskState::Same);
    EXPECT_NE(touched.now.times, settled.times);
    EXPECT_EQ(touched.now.hash, settled.hash);

    // The same size rewritten and its modification time put back.
    Bytes rewritten = bytes;
    rewritten[100] ^= 0x40;
    testing::writeFile(path, rewritten);
    std::filesystem::last_write_time(path, old);
    const DiskCheck changed = checkFile(path, settled);
    EXPECT_EQ(changed.state, DiskState::Changed);
    EXPECT_EQ(changed.now.hash, contentHash(rewritten));

    std::filesystem::remove(path);
    EXPECT_EQ(checkFile(path, settled).state, DiskState::Gone);
}

}  // namespace
}  // namespace vellumor
