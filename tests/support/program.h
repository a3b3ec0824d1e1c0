#pragma once

#include <string>

#include "support/files.h"
#include "support/scripted_dialogs.h"
#include "ui/form1.h"

namespace vellumor::testing {

// The whole program on the offscreen platform: a fresh state, scripted dialogs and the window.
struct Program {
    // `started`: Form_Load has run, as when the program opens.
    explicit Program(bool started = true);

    // "Load Wad File" of the WAD at `path`; true when it loaded without a message.
    bool loadWad(const std::string& path);
    // Writes `bytes` to `path` first.
    bool loadWad(const std::string& path, const Bytes& bytes);

    const WadDocument& document() const { return state.document(); }

    ProgramState state;
    ScriptedDialogs dialogs;
    Form1 form{state, dialogs};
};

// How the four document commands stand: all on, all off, or (never right) some of each.
enum class DocumentCommands { AllOn, AllOff, Mixed };
DocumentCommands documentCommands(const Form1& form);

}  // namespace vellumor::testing
