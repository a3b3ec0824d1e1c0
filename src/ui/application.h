#pragma once

#include <memory>

#include "ui/form1.h"
#include "ui/program_state.h"
#include "ui/toolkit/dialogs.h"

namespace vellumor {

// The whole program for one run: its state, the real dialogs and the main window.
class Application {
public:
    Application();
    ~Application();
    // Form_Load, then the window shows.
    void start();

    ProgramState& state() { return m_state; }
    const WadDocument& document() const { return m_state.document(); }
    Form1& window() { return *m_window; }

private:
    ProgramState m_state;
    QtDialogs m_dialogs{nullptr};
    std::unique_ptr<Form1> m_window;  // last, so it goes first
};

}  // namespace vellumor
