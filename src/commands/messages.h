#pragma once

#include <string>

#include "commands/dialogs.h"
#include "document/file_result.h"
#include "imaging/surface.h"

namespace vellumor {

// The commands' fixed messages.
inline constexpr const char* kNotLoaded = "Error - File not Loaded";
inline constexpr const char* kNotSaved = "Error - File not saved";
inline constexpr const char* kNotExported = "Error - File not exported";
inline constexpr const char* kNotImported = "Error - File not Imported";

// The command's message, then what could not be made and the surface error's code.
std::string surfaceFailureMessage(const char* headline, const SurfaceException& error);

// Runs `step`, which makes a map image; when none can be made the failure is shown under
// `headline` and the result names `path` and the reason. Otherwise returns `done`.
template <typename Step>
FileResult withMapImage(Dialogs& dialogs, const char* headline, const std::string& path,
                        FileResult done, Step&& step) {
    try {
        step();
    } catch (const SurfaceException& error) {
        dialogs.showMessage(surfaceFailureMessage(headline, error));
        return FileResult::failed(path, error.what());
    }
    return done;
}

}  // namespace vellumor
