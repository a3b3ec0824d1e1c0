#pragma once

#include <string>

#include "imaging/surface.h"

namespace vellumor {

// The commands' fixed messages.
inline constexpr const char* kNotLoaded = "Error - File not Loaded";
inline constexpr const char* kNotSaved = "Error - File not saved";
inline constexpr const char* kNotExported = "Error - File not exported";
inline constexpr const char* kNotImported = "Error - File not Imported";

// The command's message, then what could not be made and the surface error's code.
std::string surfaceFailureMessage(const char* headline, const SurfaceException& error);

}  // namespace vellumor
