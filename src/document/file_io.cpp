#include "document/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vellumor {

std::string systemReason(int error) {
    return std::strerror(error);
}

std::unique_ptr<FileSource> FileSource::open(const std::string& path, std::string& reason) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = systemReason(errno);
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        reason = systemReason(errno);
        ::close(fd);
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        // A folder, pipe or device would block or fail midway; refuse it up front.
        reason = S_ISDIR(info.st_mode) ? "It is a folder, not a file" : "It is not a regular file";
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<FileSource>(new FileSource(fd, info.st_size));
}

FileSource::~FileSource() {
    ::close(m_fd);
}

bool FileSource::read(void* destination, std::size_t count) {
    auto* out = static_cast<char*>(destination);
    while (count > 0) {
        ssize_t got = ::read(m_fd, out, count);
        if (got < 0) {
            if (errno == EINTR) continue;
            m_reason = systemReason(errno);
            return false;
        }
        if (got == 0) {
            m_reason = "The file ended early; it may have been changed while it was read";
            return false;
        }
        out += got;
        count -= std::size_t(got);
    }
    return true;
}

bool MemorySource::read(void* destination, std::size_t count) {
    if (count > m_bytes.size() - m_position) return false;
    if (count > 0) std::memcpy(destination, m_bytes.data() + m_position, count);
    m_position += count;
    return true;
}

namespace {

// Writes every part with as few system calls as the kernel allows.
bool writeAll(int fd, std::span<const ByteBlock> parts) {
    std::vector<iovec> pending;
    pending.reserve(parts.size());
    for (const ByteBlock& part : parts) {
        if (!part.empty()) {
            pending.push_back({const_cast<std::uint8_t*>(part.data()), part.size()});
        }
    }
    std::size_t first = 0;
    while (first < pending.size()) {
        int batch = int(std::min<std::size_t>(pending.size() - first, IOV_MAX));
        ssize_t written = ::writev(fd, pending.data() + first, batch);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        auto left = std::size_t(written);
        while (first < pending.size() && left >= pending[first].iov_len) {
            left -= pending[first].iov_len;
            ++first;
        }
        if (left > 0) {
            pending[first].iov_base = static_cast<char*>(pending[first].iov_base) + left;
            pending[first].iov_len -= left;
        }
    }
    return true;
}

std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The real file behind a symbolic link, so that saving through a link updates what it names.
std::string resolveTarget(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            std::string resolved = real;
            std::free(real);
            return resolved;
        }
    }
    return path;
}

mode_t newFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

FileResult writeFileAtomically(const std::string& path, std::span<const ByteBlock> parts) {
    if (path.empty()) return FileResult::failed(path, "No file name was given");
    const std::string target = resolveTarget(path);

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        return FileResult::failed(path, "It is a folder, not a file");
    }

    std::string temp = folderOf(target) + "/.vellumor-save-XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return FileResult::failed(path, systemReason(errno));

    auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temp.c_str());
        return FileResult::failed(path, systemReason(error));
    };
    if (::fchmod(fd, exists ? (old.st_mode & 07777) : newFileMode()) != 0) return fail(errno);
    if (!writeAll(fd, parts)) return fail(errno);
    if (::fsync(fd) != 0) return fail(errno);
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(temp.c_str());
        return FileResult::failed(path, systemReason(error));
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        int error = errno;
        ::unlink(temp.c_str());
        return FileResult::failed(path, systemReason(error));
    }
    // Make the rename itself durable; a failure here cannot undo it, so it is not reported.
    int folder = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return FileResult::done(path);
}

}  // namespace vellumor
