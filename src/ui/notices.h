// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "commands/dialogs.h"

namespace vellumor {

// Messages that views post while they follow the model. They are shown once the user's command
// is over, never in the middle of a change: a message box runs an event loop, and a command that
// arrived there (a dropped file) would change the model under the change being told.
class Notices {
public:
    explicit Notices(Dialogs& dialogs) : m_dialogs(dialogs) {}

    // Each text once, however often it is posted before it is shown.
    void post(std::string text) {
        if (std::find(m_pending.begin(), m_pending.end(), text) == m_pending.end())
            m_pending.push_back(std::move(text));
    }

    // Whether a handler of the user's input is running.
    bool handling() const { return m_depth > 0; }

    // A handler of the user's input: what is posted while it runs is shown when the outermost
    // one ends (handlers nest, as change events do).
    class Handling {
    public:
        explicit Handling(Notices& notices) : m_notices(notices) { ++m_notices.m_depth; }
        ~Handling() {
            if (--m_notices.m_depth == 0) m_notices.showPending();
        }
        Handling(const Handling&) = delete;
        Handling& operator=(const Handling&) = delete;

    private:
        Notices& m_notices;
    };

private:
    void showPending() {
        std::vector<std::string> pending = std::exchange(m_pending, {});
        try {
            for (const std::string& text : pending) m_dialogs.showMessage(text);
        } catch (const std::bad_alloc&) {
            // Runs as a handler ends: a box that cannot be made is not shown.
        }
    }

    Dialogs& m_dialogs;
    std::vector<std::string> m_pending;
    int m_depth = 0;
};

// Shown when a change is made but memory runs out while a view follows it.
inline constexpr const char* kViewOutOfMemory =
    "The change is made, but there is not enough memory to show it. Every command still works; "
    "View Bitmap and Edit Textures try again.";

}  // namespace vellumor
