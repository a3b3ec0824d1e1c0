// SPDX-License-Identifier: MIT
#include "support/unprivileged.h"

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace vellumor::testing {

// The child gives up root in a fixed order: first its extra groups (only `group`, or none), then
// its group id, then its user id. Once the user id is dropped it may no longer change the others.
// If any step fails it exits 2, and a report that cannot be written whole makes it exit 3; either
// way the parent returns the generic failure below.
FileResult runUnprivileged(const std::function<FileResult()>& write, std::optional<gid_t> group) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return FileResult::failed("", "no pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        const int groups = ::setgroups(group ? 1 : 0, group ? &*group : nullptr);
        if (groups != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
        const FileResult result = write();
        const std::string report =
            std::to_string(int(result.status)) + "\n" + result.path + "\n" + result.reason;
        const bool sent =
            ::write(pipeEnds[1], report.data(), report.size()) == ssize_t(report.size());
        ::_exit(sent ? 0 : 3);
    }
    ::close(pipeEnds[1]);
    // The parent reads until end of file or a read error. It also stops if 30 seconds pass with
    // nothing to read.
    std::string report;
    char buffer[512];
    pollfd wait{pipeEnds[0], POLLIN, 0};
    // A child that hangs is stopped rather than left to stall the suite.
    while (::poll(&wait, 1, 30000) > 0) {
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        report.append(buffer, std::size_t(got));
    }
    ::close(pipeEnds[0]);
    ::kill(child, SIGKILL);
    // The kill is sent even after a clean exit, where it changes nothing. Only a child that was
    // stopped, or that exited non-zero, fails the check below.
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return FileResult::failed("", "the unprivileged writer did not report");
    }
    // The report is split on its first two newlines: the status number, then the path, with
    // everything after the second newline taken as the reason. For example "0\nout.wad\n" gives
    // status 0, path "out.wad" and an empty reason.
    const auto first = report.find('\n');
    const auto second = report.find('\n', first + 1);
    return {FileResult::Status(std::stoi(report.substr(0, first))),
            report.substr(first + 1, second - first - 1), report.substr(second + 1)};
}

}  // namespace vellumor::testing
