// SPDX-License-Identifier: MIT
#include "document/platform.h"

#if defined(__unix__) || defined(__APPLE__)

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vellumor::platform {

void keepOwnerAndMode(int handle, const std::string& oldPath) {
    struct stat old {};
    if (handle < 0 || ::stat(oldPath.c_str(), &old) != 0) return;
    // Only a privileged process may give a file away; anyone may pass on a group they are in.
    if (::fchown(handle, old.st_uid, old.st_gid) != 0) {
        [[maybe_unused]] int ignored = ::fchown(handle, uid_t(-1), old.st_gid);
    }
    // Last, because a change of owner clears the set-id bits.
    ::fchmod(handle, old.st_mode & 07777);
}

std::string flushToDisk(int handle) {
    while (::fsync(handle) != 0) {
        if (errno != EINTR) return std::strerror(errno);
    }
    return {};
}

void flushFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string folderWriteProblem(const std::string& folder) {
    // The ids a file would be made under, which are the effective ones.
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return {};
    return std::strerror(errno);
}

bool fileTimes(const std::string& path, std::int64_t& size, std::int64_t& modified,
               std::int64_t& statusChanged) {
    struct stat file {};
    if (::stat(path.c_str(), &file) != 0) return false;
#if defined(__APPLE__)
    const timespec& m = file.st_mtimespec;
    const timespec& c = file.st_ctimespec;
#else
    const timespec& m = file.st_mtim;
    const timespec& c = file.st_ctim;
#endif
    size = std::int64_t(file.st_size);
    modified = std::int64_t(m.tv_sec) * 1000000000 + m.tv_nsec;
    statusChanged = std::int64_t(c.tv_sec) * 1000000000 + c.tv_nsec;
    return true;
}

void adviseHugePages([[maybe_unused]] void* block, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    ::madvise(block, bytes, MADV_HUGEPAGE);
#endif
}

}  // namespace vellumor::platform

#else

#include <chrono>
#include <filesystem>

// Elsewhere Qt copies the permissions and flushes the file itself on commit.
namespace vellumor::platform {

void keepOwnerAndMode(int, const std::string&) {}
std::string flushToDisk(int) {
    return {};
}
void flushFolder(const std::string&) {}
// Without a status change time, a rewrite that puts the modification time back passes for the
// same content.
bool fileTimes(const std::string& path, std::int64_t& size, std::int64_t& modified,
               std::int64_t& statusChanged) {
    std::error_code error;
    const std::filesystem::path file(path);
    const auto bytes = std::filesystem::file_size(file, error);
    if (error) return false;
    const auto time = std::filesystem::last_write_time(file, error);
    if (error) return false;
    size = std::int64_t(bytes);
    modified = std::int64_t(
        std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count());
    statusChanged = 0;
    return true;
}
std::string folderWriteProblem(const std::string&) {
    return {};
}
void adviseHugePages(void*, std::size_t) {}

}  // namespace vellumor::platform

#endif
