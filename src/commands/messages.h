// SPDX-License-Identifier: MIT
#pragma once

#include <new>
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
inline constexpr const char* kNotUndone = "Error - Not undone";
inline constexpr const char* kNotRedone = "Error - Not redone";
inline constexpr const char* kNoFreePlace = "Error - No free place";
inline constexpr const char* kPageNotAdded = "Error - Page not added";

// Why a command stopped when memory ran out; it changed nothing it had not finished.
inline constexpr const char* kOutOfMemory =
    "There is not enough memory for this; everything stays as it was";

// The command's message, then what could not be made and the surface error's code.
std::string surfaceFailureMessage(const char* headline, const SurfaceException& error);
// The command's message, then kOutOfMemory.
std::string memoryFailureMessage(const char* headline);

// Said once after a WAD loaded, when its names file could not be read, or some of its lines were
// set aside (`keptLines`, kept for the next save); empty when every name loaded.
inline constexpr const char* kNamesNotLoaded = "The texture names were not loaded";
std::string namesMessage(const FileResult& namesRead, std::size_t keptLines);
// Said after a save that wrote the WAD but left alone the names file beside it, which could not be
// read (`namesUnread`): "Texture names were not saved: NAME.wad.names could not be read (REASON)."
std::string namesNotSavedMessage(const FileResult& namesUnread);

// A reason, which stands on a line of its own as a sentence, put inside a sentence: its first
// letter in lower case, unless the first word is a name in capitals ("PNG").
std::string inRunningText(std::string reason);

// Runs `operation`, a file operation returning a FileResult; an allocation failure (std::bad_alloc)
// comes back as a failure of `path` with kOutOfMemory as its reason.
template <typename Operation>
FileResult orOutOfMemory(const std::string& path, Operation&& operation) {
    try {
        return operation();
    } catch (const std::bad_alloc&) {
        return FileResult::failed(path, kOutOfMemory);
    }
}

// Runs `step`, which makes a map image; when none can be made, or memory runs out, the failure is
// shown under `headline` and the result names `path` and the reason. Otherwise returns `done`.
template <typename Step>
FileResult withMapImage(Dialogs& dialogs, const char* headline, const std::string& path,
                        FileResult done, Step&& step) {
    try {
        step();
    } catch (const SurfaceException& error) {
        dialogs.showMessage(surfaceFailureMessage(headline, error));
        return FileResult::failed(path, error.what());
    } catch (const std::bad_alloc&) {
        dialogs.showMessage(memoryFailureMessage(headline));
        return FileResult::failed(path, kOutOfMemory);
    }
    return done;
}

}  // namespace vellumor
