// SPDX-License-Identifier: MIT
#include "commands/messages.h"

#include <cctype>
#include <cstdio>

namespace vellumor {

namespace {

std::string fileName(const std::string& path) {
    // Without a separator, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
    // kept.
    return path.substr(path.find_last_of("/\\") + 1);
}

}  // namespace

std::string surfaceFailureMessage(const char* headline, const SurfaceException& error) {
    char code[32];
    // The code is printed as eight upper-case hex digits, zero-padded: 255 becomes "000000FF".
    std::snprintf(code, sizeof code, "%08X", unsigned(error.code()));
    return std::string(headline) + "\n\n" + error.what() + " (error 0x" + code + ").";
}

std::string memoryFailureMessage(const char* headline) {
    return std::string(headline) + "\n\n" + kOutOfMemory + ".";
}

std::string namesMessage(const FileResult& namesRead, std::size_t keptLines) {
    if (namesRead.isFailed()) return failureMessage(kNamesNotLoaded, namesRead);
    // The names file was read and no line was set aside, so there is nothing to say.
    if (keptLines == 0) return {};
    const std::string name = fileName(namesRead.path);
    const bool one = keptLines == 1;
    return "Some texture names were not loaded: " + std::to_string(keptLines) +
           (one ? " line of " + name + " is not UTF-8 text or fits"
                : " lines of " + name + " are not UTF-8 text or fit") +
           " no texture of this WAD. " +
           (one ? "It is kept as it is" : "They are kept as they are") +
           " and written back by the next save.";
}

std::string namesNotSavedMessage(const FileResult& namesUnread) {
    return "Texture names were not saved: " + fileName(namesUnread.path) + " could not be read (" +
           inRunningText(namesUnread.reason) + ").";
}

std::string inRunningText(std::string reason) {
    // The first letter is lowered only when the second is lower case, so "PNG ..." keeps its
    // capitals while "Disk full." becomes "disk full"; a one-letter reason stays as it is.
    const auto lower = [](char c) { return std::islower(static_cast<unsigned char>(c)) != 0; };
    if (reason.size() > 1 && std::isupper(static_cast<unsigned char>(reason[0])) &&
        lower(reason[1]))
        reason[0] = char(std::tolower(static_cast<unsigned char>(reason[0])));
    while (!reason.empty() && reason.back() == '.') reason.pop_back();
    // Every trailing full stop has been removed by this point, so the caller can close the
    // sentence itself.
    return reason;
}

}  // namespace vellumor
