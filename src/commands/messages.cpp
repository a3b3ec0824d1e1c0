// SPDX-License-Identifier: MIT
#include "commands/messages.h"

#include <cstdio>

namespace vellumor {

std::string surfaceFailureMessage(const char* headline, const SurfaceException& error) {
    char code[32];
    std::snprintf(code, sizeof code, "%08X", unsigned(error.code()));
    return std::string(headline) + "\n\n" + error.what() + " (error 0x" + code + ").";
}

std::string memoryFailureMessage(const char* headline) {
    return std::string(headline) + "\n\n" + kOutOfMemory + ".";
}

std::string namesMessage(const FileResult& namesRead, std::size_t keptLines) {
    if (namesRead.isFailed()) return failureMessage(kNamesNotLoaded, namesRead);
    if (keptLines == 0) return {};
    const std::string name = namesRead.path.substr(namesRead.path.find_last_of("/\\") + 1);
    const bool one = keptLines == 1;
    return "Some texture names were not loaded: " + std::to_string(keptLines) +
           (one ? " line of " + name + " is not UTF-8 text or fits"
                : " lines of " + name + " are not UTF-8 text or fit") +
           " no texture of this WAD. " +
           (one ? "It is kept as it is" : "They are kept as they are") +
           " and written back by the next save.";
}

}  // namespace vellumor
