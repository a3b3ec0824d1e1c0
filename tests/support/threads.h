// SPDX-License-Identifier: MIT
#pragma once

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

namespace vellumor::testing {

// Whether this process has a thread that named itself `name` and gives way to the calling one:
// it is a batch thread, which never preempts on waking, and nicer than the caller (or as nice as
// a thread can be, where the caller already runs near that).
inline bool threadGivesWay(const std::string& name) {
    errno = 0;
    const int ownNice = ::getpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)));
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string comm;
        std::getline(std::ifstream(task.path() / "comm"), comm);
        if (comm != name) continue;
        const auto tid = pid_t(std::stol(task.path().filename().string()));
        errno = 0;
        const int nice = ::getpriority(PRIO_PROCESS, id_t(tid));
        return errno == 0 && ::sched_getscheduler(tid) == SCHED_BATCH &&
               (nice > ownNice || nice == 19);
    }
    return false;
}

}  // namespace vellumor::testing
