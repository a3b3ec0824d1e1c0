// SPDX-License-Identifier: MIT
// What a save does to the file it replaces: a read-only file is refused, a shared file keeps its
// mode and group, links stay links, a folder that allows no temporary file is refused, and a save
// killed at any point leaves the old file or the new one. Driven through the file layer only; the
// cases where permission bits matter run as an unprivileged user when the tests run as root.
#include <gtest/gtest.h>

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <thread>
#include <tuple>

#include "document/raw_file.h"
#include "document/wad_file.h"
#include "imaging/bitmap_file.h"
#include "support/files.h"
#include "support/unprivileged.h"

namespace vellumor {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::TempDir;

using testing::kNobody;
// The group a shared WAD belongs to; the unprivileged writer is made a member of it.
constexpr gid_t kSharedGroup = 4242;

bool privileged() {
    return ::geteuid() == 0;
}

uid_t writerUser() {
    return privileged() ? kNobody : ::geteuid();
}

gid_t writerGroup() {
    return privileged() ? kNobody : ::getegid();
}

// A group the writer is in besides its own, if it has one.
std::optional<gid_t> sharedGroup() {
    if (privileged()) return kSharedGroup;
    gid_t groups[64];
    const int count = ::getgroups(64, groups);
    for (int i = 0; i < count; ++i) {
        if (groups[i] != ::getegid()) return groups[i];
    }
    return std::nullopt;
}

// Runs `write` as the writer: when the tests run as root (who ignores permission bits), in a
// child process under the unprivileged user, member of the shared group.
FileResult runAsWriter(const std::function<FileResult()>& write) {
    if (!privileged()) return write();
    return testing::runUnprivileged(write, kSharedGroup);
}

void giveToWriter(const std::string& path) {
    if (privileged()) {
        ASSERT_EQ(::lchown(path.c_str(), writerUser(), writerGroup()), 0);
    }
}

struct stat statOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info;
}

// testing::readFile goes byte by byte; this is for the 24 MiB files.
Bytes readLarge(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    Bytes bytes(std::size_t(fs::file_size(path)));
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    return bytes;
}

WadDocument documentOf(const Bytes& wad) {
    WadDocument document;
    MemorySource source(wad);
    if (!readWad(source, document, WadReadScope::Whole).empty()) throw std::runtime_error("wad");
    return document;
}

const WadDocument& smallDocument() {
    static const WadDocument document = documentOf(testing::makeWad(3, 8, 5, 4));
    return document;
}

const Bitmap& smallBitmap() {
    static const Bitmap bitmap = [] {
        Bitmap image(TextureMap::kWidth, 8);
        for (std::size_t i = 0; i < image.byteCount(); ++i) image.bits()[i] = std::uint8_t(i * 5);
        return image;
    }();
    return bitmap;
}

// Every writer, given the name the user chose; `target` is the file it replaces.
struct Writer {
    const char* name;
    const char* chosen;
    const char* target;
    std::function<FileResult(const std::string& chosen)> write;
};

const Writer kWriters[] = {
    {"WadFile", "level.wad", "level.wad",
     [](const std::string& path) { return writeWadFile(path, smallDocument()); }},
    {"MapBitmap", "map.bmp", "map.bmp",
     [](const std::string& path) { return saveMapBitmap(path, smallBitmap()); }},
    {"RawSideFiles", "city.wad", "city.wad.raw",
     [](const std::string& path) { return writeRawSideFiles(path, smallDocument()); }},
    {"Atomic", "notes.bin", "notes.bin",
     [](const std::string& path) {
         static const std::uint8_t first[] = {1, 2, 3}, second[] = {4, 5};
         const ByteBlock parts[] = {first, {}, second};
         return writeFileAtomically(path, parts);
     }},
};

void PrintTo(const Writer& writer, std::ostream* out) {
    *out << writer.name;
}

// What the writer puts in its target when nothing is in the way.
Bytes newBytesOf(const Writer& writer) {
    TempDir fresh;
    if (!writer.write(fresh.file(writer.chosen)).isDone()) return {};
    return testing::readFile(fresh.file(writer.target));
}

enum class InTheWay {
    ReadOnlyFile,
    GroupWritableFile,
    SymbolicLink,
    ChainOfLinks,
    LinkLoop,
    FolderNotWritable,
    Folder,
};
const char* const kInTheWay[] = {"ReadOnlyFile", "GroupWritableFile", "SymbolicLink",
                                 "ChainOfLinks", "LinkLoop",          "FolderNotWritable",
                                 "Folder"};

void PrintTo(InTheWay thing, std::ostream* out) {
    *out << kInTheWay[int(thing)];
}

// Every entry under `folder` with its mode and bytes, link text or "/" for a folder, so a
// leftover temporary file, a changed byte or a changed mode shows as a difference.
std::map<std::string, std::string> snapshot(const std::string& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        const auto mode = std::to_string(int(fs::symlink_status(entry.path()).permissions()));
        if (entry.is_symlink()) {
            entries[name] = "-> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            entries[name] = mode + " /";
        } else {
            const Bytes bytes = testing::readFile(entry.path());
            entries[name] = mode + " " + std::string(bytes.begin(), bytes.end());
        }
    }
    return entries;
}

class SafeSave : public ::testing::TestWithParam<std::tuple<Writer, InTheWay>> {};

TEST_P(SafeSave, ReplacesOnlyWhatTheUserMeantOrRefusesAndChangesNothing) {
    const Writer& writer = std::get<0>(GetParam());
    const InTheWay inTheWay = std::get<1>(GetParam());
    const Bytes newBytes = newBytesOf(writer);
    ASSERT_FALSE(newBytes.empty());
    const Bytes oldBytes = {'o', 'l', 'd'};

    // files/ holds what the user chose; store/ the file its links name. Both are the writer's.
    TempDir dir;
    fs::permissions(dir.path(), fs::perms(0755));
    const std::string folder = dir.file("files"), store = dir.file("store");
    for (const std::string& made : {folder, store}) {
        fs::create_directory(made);
        fs::permissions(made, fs::perms(0755));
        giveToWriter(made);
    }
    const std::string chosen = folder + "/" + writer.chosen;
    const std::string target = folder + "/" + writer.target;
    const std::string linked = store + "/" + writer.target;
    auto putOldFile = [&](const std::string& path, fs::perms mode) {
        testing::writeFile(path, oldBytes);
        giveToWriter(path);
        fs::permissions(path, mode);
    };

    switch (inTheWay) {
        case InTheWay::ReadOnlyFile:
        case InTheWay::FolderNotWritable:
            putOldFile(target, fs::perms(inTheWay == InTheWay::ReadOnlyFile ? 0444 : 0644));
            if (inTheWay == InTheWay::FolderNotWritable) {
                fs::permissions(folder, fs::perms(0555));
            }
            break;
        case InTheWay::GroupWritableFile:
            // Owned by someone else where that can be set up; the writer may write it only
            // through the group.
            testing::writeFile(target, oldBytes);
            if (sharedGroup()) {
                ASSERT_EQ(::chown(target.c_str(), uid_t(-1), *sharedGroup()), 0);
            }
            fs::permissions(target, fs::perms(0664));
            break;
        case InTheWay::SymbolicLink:
            putOldFile(linked, fs::perms(0644));
            fs::create_symlink("../store/" + std::string(writer.target), target);
            break;
        case InTheWay::ChainOfLinks:
            // Relative links, each read from its own folder.
            putOldFile(linked, fs::perms(0644));
            fs::create_symlink(writer.target, store + "/hop");
            fs::create_symlink("../store/hop", target);
            break;
        case InTheWay::LinkLoop:
            fs::create_symlink("hop", target);
            fs::create_symlink(writer.target, folder + "/hop");
            break;
        case InTheWay::Folder:
            fs::create_directory(target);
            break;
    }
    const auto before = snapshot(dir.path());
    const FileResult result = runAsWriter([&] { return writer.write(chosen); });

    auto expectRefused = [&](const std::string& reason) {
        EXPECT_TRUE(result.isFailed());
        EXPECT_EQ(result.path, target);
        EXPECT_EQ(result.reason, reason);
        EXPECT_EQ(snapshot(dir.path()), before);
    };
    switch (inTheWay) {
        case InTheWay::ReadOnlyFile:
            expectRefused("The file is read-only");
            break;
        case InTheWay::FolderNotWritable:
            expectRefused(std::strerror(EACCES));
            break;
        case InTheWay::LinkLoop:
            expectRefused("The symbolic links form a loop");
            break;
        case InTheWay::Folder:
            expectRefused("It is a folder, not a file");
            break;
        case InTheWay::GroupWritableFile: {
            ASSERT_TRUE(result.isDone()) << result.reason;
            EXPECT_EQ(testing::readFile(target), newBytes);
            const struct stat saved = statOf(target);
            EXPECT_EQ(saved.st_mode & 07777, 0664u);
            EXPECT_EQ(saved.st_gid, sharedGroup().value_or(writerGroup()));
            EXPECT_EQ(saved.st_uid, writerUser());  // only a privileged writer may give it away
            break;
        }
        case InTheWay::SymbolicLink:
        case InTheWay::ChainOfLinks:
            ASSERT_TRUE(result.isDone()) << result.reason;
            EXPECT_EQ(testing::readFile(linked), newBytes);
            EXPECT_EQ(statOf(linked).st_mode & 07777, 0644u);
            for (const std::string& link : {target, store + "/hop"}) {
                if (fs::exists(fs::symlink_status(link))) {
                    EXPECT_EQ("-> " + fs::read_symlink(link).string(),
                              before.at(fs::path(link).lexically_relative(dir.path()).string()));
                }
            }
            break;
    }
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<Writer, InTheWay>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" +
           kInTheWay[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(
    Writers, SafeSave,
    ::testing::Combine(::testing::ValuesIn(kWriters),
                       ::testing::Values(InTheWay::ReadOnlyFile, InTheWay::GroupWritableFile,
                                         InTheWay::SymbolicLink, InTheWay::ChainOfLinks,
                                         InTheWay::LinkLoop, InTheWay::FolderNotWritable,
                                         InTheWay::Folder)),
    caseName);

// Root could write anything: the owner and group are kept whole, and the read-only mark still
// stops the save.
TEST(PrivilegedSave, KeepsTheOldOwnerGroupAndMode) {
    if (!privileged()) GTEST_SKIP() << "only a privileged process may give a file away";
    TempDir dir;
    const std::string path = dir.file("shared.wad");
    testing::writeFile(path, {'o', 'l', 'd'});
    ASSERT_EQ(::chown(path.c_str(), kNobody, kSharedGroup), 0);
    fs::permissions(path, fs::perms(0640));

    ASSERT_TRUE(writeWadFile(path, smallDocument()).isDone());
    const struct stat saved = statOf(path);
    EXPECT_EQ(saved.st_uid, kNobody);
    EXPECT_EQ(saved.st_gid, kSharedGroup);
    EXPECT_EQ(saved.st_mode & 07777, 0640u);
}

TEST(PrivilegedSave, StillRefusesAFileMarkedReadOnly) {
    TempDir dir;
    const std::string path = dir.file("level.wad");
    const Bytes oldBytes = {'o', 'l', 'd'};
    testing::writeFile(path, oldBytes);
    fs::permissions(path, fs::perms(0444));

    const FileResult result = writeWadFile(path, smallDocument());
    EXPECT_EQ(result.reason, "The file is read-only");
    EXPECT_EQ(testing::readFile(path), oldBytes);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"level.wad"});
}

TEST(SafeSaveHardLink, TheChosenNameGetsTheNewFileAndOtherNamesKeepTheOld) {
    TempDir dir;
    const std::string chosen = dir.file("level.wad"), other = dir.file("backup.wad");
    const Bytes oldBytes = {'o', 'l', 'd'};
    testing::writeFile(chosen, oldBytes);
    fs::create_hard_link(chosen, other);

    ASSERT_TRUE(writeWadFile(chosen, smallDocument()).isDone());
    EXPECT_EQ(testing::readFile(chosen), newBytesOf(kWriters[0]));
    EXPECT_EQ(testing::readFile(other), oldBytes);
}

// A child saves a 24 MiB WAD over an old one and is killed at points spread over the save. The
// target is the old file or the new one, whole, every time; a temporary file left behind is
// named after the target.
TEST(KilledSave, LeavesTheOldFileOrTheNewOneWhole) {
    using Clock = std::chrono::steady_clock;
    constexpr int kRows = 32768;
    const Bytes oldBytes = testing::makeWad(64, kRows, 4096, 1);
    const Bytes newBytes = testing::makeWad(64, kRows, 4096, 2);
    const WadDocument document = documentOf(newBytes);
    TempDir dir;
    const std::string target = dir.file("big.wad");

    // Puts the old file back and starts a child saving over it; returns once the save begins.
    auto startSave = [&] {
        testing::writeFile(target, oldBytes);
        int started[2];
        if (::pipe(started) != 0) return pid_t(-1);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(started[0]);
            const char go = 1;
            if (::write(started[1], &go, 1) != 1) ::_exit(2);
            ::_exit(writeWadFile(target, document).isDone() ? 0 : 1);
        }
        ::close(started[1]);
        char go = 0;
        const bool began = ::read(started[0], &go, 1) == 1;
        ::close(started[0]);
        return began ? child : pid_t(-1);
    };
    auto exitStatus = [](pid_t child) {
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    };

    // One save to its end, for the new bytes and for how long a save takes here.
    const pid_t whole = startSave();
    ASSERT_GT(whole, 0);
    const auto begin = Clock::now();
    const int status = exitStatus(whole);
    const auto saveTime = Clock::now() - begin;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(readLarge(target), newBytes);

    int oldKept = 0, newWhole = 0;
    for (int step = 0; step <= 10; ++step) {
        const pid_t child = startSave();
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(saveTime * step / 9);
        ::kill(child, SIGKILL);
        exitStatus(child);

        const Bytes now = readLarge(target);
        const bool isOld = now == oldBytes, isNew = now == newBytes;
        EXPECT_TRUE(isOld || isNew) << "killed after " << step << "/9 of a save";
        oldKept += isOld;
        newWhole += isNew;
        for (const std::string& name : dir.entries()) {
            if (name == "big.wad") continue;
            EXPECT_EQ(name.rfind("big.wad.", 0), 0u) << name;
            fs::remove(dir.file(name));
        }
    }
    RecordProperty("old_file_kept", oldKept);
    RecordProperty("new_file_whole", newWhole);
}

}  // namespace
}  // namespace vellumor
