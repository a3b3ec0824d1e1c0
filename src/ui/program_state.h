#pragma once

#include "document/wad_document.h"

namespace vellumor {

// Everything the program holds for one run, owned by the Application and handed to the window by
// reference, so every test starts from a fresh program. A plain struct: each layer adds the
// members it needs (the imaging and editor state join the document here).
struct ProgramState {
    WadDocument document;  // the one WAD in memory
};

}  // namespace vellumor
