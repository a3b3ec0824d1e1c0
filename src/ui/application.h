// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QStringList>

#include "ui/form1.h"
#include "ui/program_state.h"
#include "ui/toolkit/dialogs.h"

namespace vellumor {

// What the command line asks for: no argument starts empty, one ".wad" path starts with that
// WAD loaded (the path made absolute).
struct StartRequest {
    std::optional<std::string> wad;
};

// The arguments after the program's name (Qt's own options already taken out); nothing when
// they are not a start request, and the program is not to start.
std::optional<StartRequest> parseArguments(const QStringList& arguments);

// What a refused command line prints on standard error.
inline constexpr const char* kUsage = "usage: vellumor [FILE.wad]";

// The whole program for one run: its state, the real dialogs and the main window.
class Application {
public:
    Application();
    ~Application();
    // The window at the size it had last time, Form_Load, then the window shows; a WAD asked for
    // loads once the window is up. The window's size is saved when the application ends.
    void start(const StartRequest& request = {});

    ProgramState& state() { return m_state; }
    const WadDocument& document() const { return m_state.document(); }
    Form1& window() { return *m_window; }

private:
    ProgramState m_state;
    QtDialogs m_dialogs{nullptr};
    std::unique_ptr<Form1> m_window;  // last, so it goes first
};

}  // namespace vellumor
