// SPDX-License-Identifier: MIT
// Many files saved into one folder at once: nothing takes its name before the commit, a file that
// is refused or fails midway leaves no temporary file, a rename that fails stops the files after
// it, and a write dropped before its commit leaves the folder as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "document/file_io.h"
#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/unprivileged.h"

namespace vellumor {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::TempDir;

FileResult add(FolderWrite& files, const std::string& name, const std::string& text) {
    const ByteBlock parts[] = {{reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}};
    return files.add(name, parts);
}

std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

Bytes bytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

TEST(FolderWrite, FilesTakeTheirNamesAtTheCommitAndNoTemporaryFileStays) {
    TempDir dir;
    testing::writeFile(dir.file("b.png"), bytes("old b"));
    fs::permissions(dir.file("b.png"), fs::perms(0640));
    {
        FolderWrite files(dir.path());
        ASSERT_TRUE(add(files, "a.png", "new a").isDone());
        ASSERT_TRUE(add(files, "b.png", "new b").isDone());
        // Written beside their targets; the names still hold what they held.
        EXPECT_EQ(dir.entries().size(), 3u);
        EXPECT_FALSE(testing::fileExists(dir.file("a.png")));
        EXPECT_EQ(testing::readFile(dir.file("b.png")), bytes("old b"));
        const FileResult done = files.commit();
        EXPECT_TRUE(done.isDone()) << done.reason;
        EXPECT_EQ(files.committed(), 2u);
    }
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(testing::readFile(dir.file("a.png")), bytes("new a"));
    EXPECT_EQ(testing::readFile(dir.file("b.png")), bytes("new b"));
    EXPECT_EQ(fs::status(dir.file("b.png")).permissions(), fs::perms(0640));  // kept

    // Dropped before its commit: the folder is as it was.
    {
        FolderWrite files(dir.path());
        ASSERT_TRUE(add(files, "a.png", "newer a").isDone());
        ASSERT_TRUE(add(files, "c.png", "c").isDone());
    }
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(testing::readFile(dir.file("a.png")), bytes("new a"));
}

TEST(FolderWrite, RefusedFilesLeaveNothingAndTheOthersStillGoIn) {
    TempDir dir;
    testing::writeFile(dir.file("locked.png"), bytes("kept"));
    fs::permissions(dir.file("locked.png"), fs::perms(0444));
    fs::create_directory(dir.file("folder.png"));
    FolderWrite files(dir.path());
    ASSERT_TRUE(add(files, "a.png", "a").isDone());
    const FileResult locked = add(files, "locked.png", "new");
    EXPECT_EQ(locked.path, dir.file("locked.png"));
    EXPECT_EQ(locked.reason, "The file is read-only");
    EXPECT_EQ(add(files, "folder.png", "new").reason, "It is a folder, not a file");
    {
        // A write that stops midway, as on a full disk.
        testing::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.active());
        const FileResult large = add(files, "large.png", std::string(10000, 'x'));
        EXPECT_EQ(large.reason, std::strerror(EFBIG));
    }
    ASSERT_TRUE(add(files, "z.png", "z").isDone());
    EXPECT_TRUE(files.commit().isDone());
    EXPECT_EQ(files.committed(), 2u);
    EXPECT_EQ(dir.entries(),
              (std::vector<std::string>{"a.png", "folder.png", "locked.png", "z.png"}));
    EXPECT_EQ(testing::readFile(dir.file("locked.png")), bytes("kept"));
}

// A folder there since the file was added cannot be replaced: the files before it are in place,
// those after it are not, and no temporary file stays.
TEST(FolderWrite, ARenameThatFailsStopsTheFilesAfterIt) {
    TempDir dir;
    FolderWrite files(dir.path());
    for (const char* name : {"1.png", "2.png", "3.png"})
        ASSERT_TRUE(add(files, name, name).isDone());
    fs::create_directory(dir.file("2.png"));
    testing::writeFile(dir.file("2.png") + "/inside", bytes("x"));
    const FileResult failed = files.commit();
    EXPECT_TRUE(failed.isFailed());
    EXPECT_EQ(failed.path, dir.file("2.png"));
    EXPECT_FALSE(failed.reason.empty());
    EXPECT_EQ(files.committed(), 1u);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"1.png", "2.png"}));
    EXPECT_EQ(testing::readFile(dir.file("1.png")), bytes("1.png"));
    EXPECT_TRUE(fs::is_directory(dir.file("2.png")));
}

TEST(FolderWrite, AFolderThatAllowsNoNewFileRefusesEveryFile) {
    TempDir dir;
    fs::permissions(dir.path(), fs::perms(0755));
    const std::string folder = dir.file("out");
    fs::create_directory(folder);
    testing::writeFile(folder + "/a.png", bytes("old"));
    fs::permissions(folder + "/a.png", fs::perms(0666));
    fs::permissions(folder, fs::perms(0555));
    const auto write = [&] {
        FolderWrite files(folder);
        const FileResult refused = add(files, "a.png", "new");
        if (!refused.isFailed()) return FileResult::failed("", "the write was not refused");
        return files.commit().isDone() ? refused : FileResult::failed("", "the commit failed");
    };
    const FileResult result = ::geteuid() == 0 ? testing::runUnprivileged(write) : write();
    EXPECT_EQ(result.path, folder + "/a.png");
    EXPECT_EQ(result.reason, std::strerror(EACCES));
    fs::permissions(folder, fs::perms(0755));
    EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"a.png"});
    EXPECT_EQ(testing::readFile(folder + "/a.png"), bytes("old"));
}

}  // namespace
}  // namespace vellumor
