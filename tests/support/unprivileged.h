// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>

#include "document/file_result.h"

namespace vellumor::testing {

// The unprivileged user permission tests write as when they run as root, who ignores permission
// bits.
constexpr uid_t kNobody = 65534;

// Runs `write` in a child process as kNobody, a member of `group` when one is given, and returns
// the result it reports; a child that does not report within 30 seconds is stopped and a failure
// comes back. The child runs no window code.
FileResult runUnprivileged(const std::function<FileResult()>& write,
                           std::optional<gid_t> group = std::nullopt);

}  // namespace vellumor::testing
