// SPDX-License-Identifier: MIT
#include "document/platform.h"

#if defined(__unix__) || defined(__APPLE__)

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#endif

namespace vellumor::platform {

// The old file is looked up through links, so the owner and mode copied are those of the file a
// link names; a negative handle or a failed lookup leaves the new file as it was made.
void keepOwnerAndMode(int handle, const std::string& oldPath) {
    struct stat old {};
    if (handle < 0 || ::stat(oldPath.c_str(), &old) != 0) return;
    // Only a privileged process may give a file away; anyone may pass on a group they are in.
    if (::fchown(handle, old.st_uid, old.st_gid) != 0) {
        // The group alone, with uid -1 leaving the owner unchanged; its failure is ignored so that
        // the mode below is still copied.
        [[maybe_unused]] int ignored = ::fchown(handle, uid_t(-1), old.st_gid);
    }
    // Last, because a change of owner clears the set-id bits.
    ::fchmod(handle, old.st_mode & 07777);
}

// lstat, so a link is reported as a link and not as what it names.
bool nameStatus(const std::string& path, NameStatus& status) {
    struct stat info {};
    status = {};
    // A missing name, or a path component that is no folder, is a plain answer (true, exists
    // false); any other failure returns false with `status` cleared, and the caller asks Qt.
    if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT || errno == ENOTDIR;
    status.exists = true;
    status.isLink = S_ISLNK(info.st_mode);
    status.isFolder = S_ISDIR(info.st_mode);
    // Compared with the effective ids: a file owned by this user but in another group counts as
    // otherOwner, so keepOwnerAndMode passes the group on.
    status.otherOwner = info.st_uid != ::geteuid() || info.st_gid != ::getegid();
    status.mode = info.st_mode & 07777;
    // No write bit at all makes it read-only, even to a privileged process.
    if (!(info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) {
        status.readOnly = true;
    } else if (::geteuid() != 0 && !(info.st_uid == ::geteuid() && (info.st_mode & S_IWUSR))) {
        // Not plainly the owner's to write: the system says, groups and access lists included.
        status.readOnly = ::access(path.c_str(), W_OK) != 0;
    }
    return true;
}

// When owner and group already match a new file's, only the mode is needed, which saves the stat
// and fchown of the two-argument form.
void keepOwnerAndMode(int handle, const std::string& oldPath, const NameStatus& old) {
    if (old.otherOwner) {
        keepOwnerAndMode(handle, oldPath);
        return;
    }
    if (handle >= 0) ::fchmod(handle, mode_t(old.mode));
}

// fsync is retried when a signal interrupts it; any other failure comes back as the system's text.
std::string flushToDisk(int handle) {
    while (::fsync(handle) != 0) {
        if (errno != EINTR) return std::strerror(errno);
    }
    return {};
}

// A folder that cannot be opened is skipped silently, as nothing about this flush is reported.
void flushFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// O_CLOEXEC keeps the descriptor out of any program this process starts.
int openFolder(const std::string& folder) {
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Accepts the -1 that openFolder returns where no folder could be opened.
void closeFolder(int handle) {
    if (handle >= 0) ::close(handle);
}

void flushFolder(int handle) {
    if (handle >= 0) ::fsync(handle);
}

// On Linux the kernel release is read once and kept: "5.10.0" gives 5 and 10 and so true, "5.4.0"
// false, and a release that does not parse false.
bool canFlushFileSystem() {
#if defined(__linux__)
    // Before 5.8 the call flushed but forgot the errors of the writes it waited for.
    static const bool reports = [] {
        utsname names{};
        int major = 0, minor = 0;
        if (::uname(&names) != 0 || std::sscanf(names.release, "%d.%d", &major, &minor) != 2)
            return false;
        return major > 5 || (major == 5 && minor >= 8);
    }();
    return reports;
#else
    return false;
#endif
}

// syncfs through the folder's descriptor covers the whole file system that holds the folder.
// Without Linux the text is ENOSYS's, so a call here is reported as failed.
std::string flushFileSystem([[maybe_unused]] int handle) {
#if defined(__linux__)
    if (handle < 0) return std::strerror(EBADF);
    if (::syncfs(handle) != 0) return std::strerror(errno);
    return {};
#else
    return std::strerror(ENOSYS);
#endif
}

// rename replaces an existing `to` in one step, so readers see the old file or the new one.
std::string replaceFile(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return std::strerror(errno);
    return {};
}

// Making a file needs both write and search permission on the folder.
std::string folderWriteProblem(const std::string& folder) {
    // The ids a file would be made under, which are the effective ones.
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return {};
    return std::strerror(errno);
}

namespace {

// A link is named first, since lstat describes the link itself.
std::string notRegular(mode_t mode) {
    const char* what = S_ISLNK(mode)                    ? "a link, which is not followed"
                       : S_ISFIFO(mode)                 ? "a FIFO"
                       : S_ISDIR(mode)                  ? "a folder"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                       : S_ISSOCK(mode)                 ? "a socket"
                                                        : "not a regular file";
    return std::string("it is ") + what + ", not a regular file";
}

std::string tooLarge(std::size_t limit) {
    return "it is larger than " + std::to_string(limit) + " bytes, the most that is read";
}

}  // namespace

// The type and size are checked before opening and again on the open descriptor, and the read
// itself is bounded by `limit`, so a file that changes in between cannot get past either check.
RegularFileRead readRegularFile(const std::string& path, std::size_t limit) {
    RegularFileRead read;
    struct stat info {};
    // Only ENOENT counts as missing; a path through a non-folder is a problem, not a missing file.
    if (::lstat(path.c_str(), &info) != 0) {
        read.missing = errno == ENOENT;
        read.problem = std::strerror(errno);
        return read;
    }
    if (!S_ISREG(info.st_mode)) {
        read.problem = notRegular(info.st_mode);
        return read;
    }
    if (std::uintmax_t(info.st_size) > limit) {
        read.problem = tooLarge(limit);
        return read;
    }
    // The name may have been replaced since: the open neither follows a link nor waits for a
    // FIFO's writer, and what it opened is looked at again.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
#if defined(O_NOFOLLOW)
    flags |= O_NOFOLLOW;
#endif
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        read.missing = errno == ENOENT;
        // ELOOP from O_NOFOLLOW means the name is now a link.
        read.problem = errno == ELOOP ? notRegular(S_IFLNK) : std::strerror(errno);
        return read;
    }
    // The descriptor is checked again: the name may now stand for another file than the one lstat
    // saw.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        read.problem = notRegular(info.st_mode);
    } else if (std::uintmax_t(info.st_size) > limit) {
        read.problem = tooLarge(limit);
    } else {
        // One byte past the size the file had, to see it grow past the limit.
        read.bytes.resize(std::min(std::size_t(info.st_size), limit) + 1);
        std::size_t done = 0;
        for (;;) {
            // A growing file doubles the buffer, capped at limit + 1: with limit 1000, 101 goes to
            // 202, 404, 808 and 1001, and filling 1001 bytes ends the loop as too large.
            if (done == read.bytes.size()) {
                if (done > limit) break;
                read.bytes.resize(std::min(done * 2, limit + 1));
            }
            const ssize_t got = ::read(fd, read.bytes.data() + done, read.bytes.size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                read.problem = std::strerror(errno);
                break;
            }
            // A read of 0 is the end of the file.
            if (got == 0) break;
            done += std::size_t(got);
        }
        if (read.problem.empty() && done > limit) read.problem = tooLarge(limit);
        // Trimmed to the bytes actually read, or emptied when there was a problem.
        read.bytes.resize(read.problem.empty() ? done : 0);
    }
    ::close(fd);
    // Also empties the buffer for the problems found before the loop.
    if (!read.problem.empty()) read.bytes.clear();
    return read;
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
    // A time of 2 seconds and 5 nanoseconds gives 2000000005.
    modified = std::int64_t(m.tv_sec) * 1000000000 + m.tv_nsec;
    statusChanged = std::int64_t(c.tv_sec) * 1000000000 + c.tv_nsec;
    return true;
}

void adviseHugePages([[maybe_unused]] void* block, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    ::madvise(block, bytes, MADV_HUGEPAGE);
#endif
}

void workBesideWindow([[maybe_unused]] const char* name) {
#if defined(__linux__)
    (void)::pthread_setname_np(::pthread_self(), name);
    // A batch thread never preempts on waking: the window's thread, which woke it, finishes its
    // event first instead of waiting on the same processor for the other to be done.
    const sched_param normal{};
    (void)::pthread_setschedparam(::pthread_self(), SCHED_BATCH, &normal);
    // The thread's own id, since on Linux PRIO_PROCESS with a thread id sets that thread's nice
    // value alone. errno is cleared first because -1 is also a valid priority.
    const auto self = id_t(::syscall(SYS_gettid));
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, self);
    // Five steps nicer, capped at 19: 0 becomes 5, 16 becomes 19.
    if (errno == 0) (void)::setpriority(PRIO_PROCESS, self, std::min(nice + 5, 19));
#endif
}

}  // namespace vellumor::platform

#else

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

// Elsewhere Qt copies the permissions and flushes the file itself on commit.
namespace vellumor::platform {

void keepOwnerAndMode(int, const std::string&) {}
// False sends every caller to Qt for the name's status.
bool nameStatus(const std::string&, NameStatus&) {
    return false;
}
void keepOwnerAndMode(int, const std::string&, const NameStatus&) {}
std::string flushToDisk(int) {
    return {};
}
void flushFolder(const std::string&) {}
// -1, so every flushFolder and closeFolder given this handle does nothing.
int openFolder(const std::string&) {
    return -1;
}
void closeFolder(int) {}
void flushFolder(int) {}
bool canFlushFileSystem() {
    return false;
}
std::string flushFileSystem(int) {
    return "The file system cannot be flushed as a whole";
}
// The names are read as UTF-8; the error_code form reports a failure as text instead of throwing.
std::string replaceFile(const std::string& from, const std::string& to) {
    std::error_code error;
    std::filesystem::rename(std::filesystem::u8path(from), std::filesystem::u8path(to), error);
    return error ? error.message() : std::string();
}
// Without a status change time, a rewrite that puts the modification time back passes for the
// same content.
bool fileTimes(const std::string& path, std::int64_t& size, std::int64_t& modified,
               std::int64_t& statusChanged) {
    // file_size follows links and reports an error for anything but a regular file, so a folder
    // here reads as no such file.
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
void workBesideWindow(const char*) {}

// symlink_status does not follow a link, so a link is refused as not a regular file.
RegularFileRead readRegularFile(const std::string& path, std::size_t limit) {
    namespace fs = std::filesystem;
    RegularFileRead read;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(fs::u8path(path), error);
    // When the name does not exist the status says so, and the file is reported missing.
    if (error || !fs::exists(status)) {
        read.missing = !fs::exists(status);
        read.problem = read.missing ? "there is no such file" : error.message();
        return read;
    }
    if (!fs::is_regular_file(status)) {
        read.problem = "it is not a regular file";
        return read;
    }
    std::ifstream in(fs::u8path(path), std::ios::binary);
    if (!in) {
        read.problem = "it cannot be opened";
        return read;
    }
    std::size_t done = 0;
    while (in && done <= limit) {
        // The buffer starts at 4096 bytes and doubles, capped at limit + 1: with limit 10000 it
        // goes 4096, 8192, 10001. A short read ends the stream and so the loop.
        read.bytes.resize(std::min(std::max<std::size_t>(done * 2, 4096), limit + 1));
        in.read(reinterpret_cast<char*>(read.bytes.data() + done),
                std::streamsize(read.bytes.size() - done));
        done += std::size_t(in.gcount());
    }
    // More than `limit` bytes read means the file is over the limit, whatever size it began with.
    if (done > limit) {
        read.problem =
            "it is larger than " + std::to_string(limit) + " bytes, the most that is read";
        read.bytes.clear();
        return read;
    }
    read.bytes.resize(done);
    return read;
}

}  // namespace vellumor::platform

#endif
