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

}  // namespace vellumor
