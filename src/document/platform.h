// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The few things standard C++ and Qt leave out. Paths are in the system's own encoding;
// `handle` is the descriptor Qt reports for an open file (QFileDevice::handle()).
namespace vellumor::platform {

// Gives the open new file `handle` the owner, group and mode of the existing file at `oldPath`,
// as far as this process may set them. Where the system has no owners, Qt's copy of the
// permissions stands alone.
void keepOwnerAndMode(int handle, const std::string& oldPath);

// Puts the open file's bytes on the disk. Returns an empty text, or the system's reason.
std::string flushToDisk(int handle);

// Makes a file just renamed into `folder` survive a power cut. Failure is not reported: the
// rename has happened and cannot be undone.
void flushFolder(const std::string& folder);

// What a name in a folder is, links not followed.
struct NameStatus {
    bool exists = false;
    bool isLink = false;
    bool isFolder = false;
    // No write permission bit, or none that lets this process write it.
    bool readOnly = false;
    // Whether its owner or group is not what a file made by this process gets.
    bool otherOwner = false;
    unsigned mode = 0;  // its permission bits
};
// Known only where the system can say it in one call; false elsewhere, and the caller asks Qt.
bool nameStatus(const std::string& path, NameStatus& status);

// keepOwnerAndMode with the old file's status known: the owner is given only when it differs.
void keepOwnerAndMode(int handle, const std::string& oldPath, const NameStatus& old);

// A folder held open while files are written and renamed into it; -1 where it cannot be (or the
// system has no use for it).
int openFolder(const std::string& folder);
void closeFolder(int handle);
// flushFolder for a folder held open.
void flushFolder(int handle);

// Whether flushFileSystem is to be had: it reports a write that failed anywhere on the file
// system, so one call can stand for a flush of each file.
bool canFlushFileSystem();
// Puts every written byte of the file system that holds the open folder `handle` on the disk,
// and reports any write there that failed since the folder was opened: an empty text, or the
// system's reason.
std::string flushFileSystem(int handle);

// Renames the file `from` over `to` in one step (both in one folder). Empty, or the system's
// reason.
std::string replaceFile(const std::string& from, const std::string& to);

// Why this process may not make files in `folder`, in the system's words; empty when it may (or
// the system cannot tell beforehand).
std::string folderWriteProblem(const std::string& folder);

// A file read whole, or why not.
struct RegularFileRead {
    std::vector<std::uint8_t> bytes;
    std::string problem;   // empty when read
    bool missing = false;  // nothing of that name
};

// Reads the file at `path` when it is a regular file of at most `limit` bytes. A link is not
// followed, and anything else (a FIFO, a device, a folder) is refused without waiting on it.
RegularFileRead readRegularFile(const std::string& path, std::size_t limit);

// The size, modification time and status change time (nanoseconds since the epoch) of the file
// at `path`, through links. False, with nothing set, when there is no such file.
bool fileTimes(const std::string& path, std::int64_t& size, std::int64_t& modified,
               std::int64_t& statusChanged);

// Asks for huge pages behind a large block aligned to 2 MiB.
void adviseHugePages(void* block, std::size_t bytes);

// Names the calling thread, one that works beside the window's, as the system's tools show it
// (at most 15 characters), and makes it give way to the window's: woken, it does not take the
// processor from the thread that woke it, and it is served after it.
void workBesideWindow(const char* name);

}  // namespace vellumor::platform
