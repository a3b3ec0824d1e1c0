// SPDX-License-Identifier: MIT
// Every command that writes, on a disk that fails: the write stops partway (file size limit), the
// folder is not writable, or the target is a folder. Each shows its failure message and leaves
// every file as it was, with no temporary file behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <tuple>

#include "commands/raw_commands.h"
#include "document/raw_file.h"
#include "document/wad_file.h"
#include "imaging/bitmap_file.h"
#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/program.h"
#include "support/unprivileged.h"
#include "ui/form1.h"

namespace vellumor {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::ScriptedDialogs;
using testing::TempDir;

constexpr int kRows = 64;  // every file written is well past the size limit below
constexpr rlim_t kSizeLimit = 4096;

// Every entry under `folder` with its bytes ("/" for a folder), so a leftover temporary file or
// a changed byte shows as a difference.
std::map<std::string, Bytes> snapshot(const std::string& folder) {
    std::map<std::string, Bytes> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        entries[name] = entry.is_directory() ? Bytes{'/'} : testing::readFile(entry.path());
    }
    return entries;
}

void writeShared(const std::string& path, const Bytes& bytes) {
    testing::writeFile(path, bytes);
    fs::permissions(path, fs::perms(0644));  // readable by the unprivileged writer too
}

// The window with a WAD loaded, and the folder the commands write into.
struct Scene : testing::Program {
    Scene() {
        fs::permissions(dir.path(), fs::perms(0755));
        fs::create_directory(folder);
        fs::permissions(folder, fs::perms(0755));
        const std::string loaded = home.file("loaded.wad");
        testing::writeFile(loaded, testing::makeWad(3, kRows, 5, 1));
        dialogs.paths = {loaded};
        form.LDWAD_Click();
    }
    std::string file(const std::string& name) const { return folder + "/" + name; }

    TempDir home;
    TempDir dir;
    const std::string folder = dir.file("files");
};

struct Command {
    const char* name;
    const char* headline;
    const char* chosen;  // the file the dialog answers with
    const char* target;  // the file whose write fails, named in the message
    std::function<void(Scene&)> prepare;
    std::function<void(Form1&)> click;
    std::function<FileResult(Scene&)> core;  // what the click runs, without the window
};

const Command kCommands[] = {
    {"SaveWadFile", "Error - File not saved", "old.wad", "old.wad",
     [](Scene& s) { writeShared(s.file("old.wad"), testing::makeWad(1, 2, 3, 9)); },
     [](Form1& f) { f.SVWAD_Click(); },
     [](Scene& s) { return writeWadFile(s.file("old.wad"), s.state.document()); }},
    {"SaveAsBitmap", "Error - File not saved", "old.bmp", "old.bmp",
     [](Scene& s) {
         writeShared(s.file("old.bmp"), {'B', 'M', 'o', 'l', 'd'});
     },
     [](Form1& f) { f.SVBITMAP_Click(); },
     [](Scene& s) {
         const Bitmap& surface = *s.state.map.surfacePixels();
         return saveMapBitmap(s.file("old.bmp"), surface, s.state.map.image().rows());
     }},
    {"ExtractImageData", "Error - File not exported", "city.wad", "city.wad.raw",
     [](Scene& s) {
         writeShared(s.file("city.wad"), testing::makeWad(2, kRows, 4, 2));
         writeShared(s.file("city.wad.raw"), Bytes(768, 0x11));
         writeShared(s.file("city.wad.dat"), testing::rawNoteBytes(2, 768));
     },
     [](Form1& f) { f.XTIMAGE_Click(); },
     [](Scene& s) { return RawExport(s.state.map, s.dialogs).file; }},
    // The import writes over the WAD it reads, so a folder in its place stops it at the read.
    {"ImportImageData", "Error - File not Imported", "city.wad", "city.wad",
     [](Scene& s) {
         writeShared(s.file("city.wad"), testing::makeWad(2, kRows, 4, 2));
         writeShared(s.file("city.wad.raw"), Bytes(std::size_t(kRows) * 768, 0x22));
         writeShared(s.file("city.wad.dat"), testing::rawNoteBytes(2, kRows * 768));
     },
     [](Form1& f) { f.Command1_Click(); },
     [](Scene& s) { return RawImport(s.state.map, s.dialogs); }},
};

void PrintTo(const Command& command, std::ostream* out) {
    *out << command.name;
}

enum class Failure { FileTooLarge, FolderNotWritable, TargetIsAFolder };

std::string expectedReason(Failure failure) {
    switch (failure) {
        case Failure::FileTooLarge:
            return std::strerror(EFBIG);
        case Failure::FolderNotWritable:
            return std::strerror(EACCES);
        case Failure::TargetIsAFolder:
            return "It is a folder, not a file";
    }
    return {};
}

class FailingDisk : public ::testing::TestWithParam<std::tuple<Command, Failure>> {};

TEST_P(FailingDisk, TheCommandReportsTheFailureAndNoFileChanges) {
    const Command& command = std::get<0>(GetParam());
    const Failure failure = std::get<1>(GetParam());
    Scene scene;
    ASSERT_TRUE(scene.dialogs.messages.empty());
    command.prepare(scene);
    const std::string target = scene.file(command.target);
    if (failure == Failure::TargetIsAFolder) {
        fs::remove(target);
        fs::create_directory(target);
    }
    if (failure == Failure::FolderNotWritable) fs::permissions(scene.folder, fs::perms(0555));
    const auto before = snapshot(scene.folder);
    scene.dialogs.paths = {scene.file(command.chosen)};

    if (failure == Failure::FolderNotWritable && ::geteuid() == 0) {
        const FileResult result = testing::runUnprivileged([&] { return command.core(scene); });
        EXPECT_TRUE(result.isFailed());
        EXPECT_EQ(result.path, target);
        EXPECT_EQ(result.reason, expectedReason(failure));
    } else {
        if (failure == Failure::FileTooLarge) {
            testing::FileSizeLimit limit(kSizeLimit);
            ASSERT_TRUE(limit.active());
            command.click(scene.form);
        } else {
            command.click(scene.form);
        }
        const FileResult failed = FileResult::failed(target, expectedReason(failure));
        EXPECT_EQ(scene.dialogs.messages,
                  std::vector<std::string>{failureMessage(command.headline, failed)});
    }
    EXPECT_EQ(snapshot(scene.folder), before);
}

const char* const kFailures[] = {"FileTooLarge", "FolderNotWritable", "TargetIsAFolder"};

void PrintTo(Failure failure, std::ostream* out) {
    *out << kFailures[int(failure)];
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<Command, Failure>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" +
           kFailures[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Commands, FailingDisk,
                         ::testing::Combine(::testing::ValuesIn(kCommands),
                                            ::testing::Values(Failure::FileTooLarge,
                                                              Failure::FolderNotWritable,
                                                              Failure::TargetIsAFolder)),
                         caseName);

}  // namespace
}  // namespace vellumor
