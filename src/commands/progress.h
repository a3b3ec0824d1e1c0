// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace vellumor {

// How a long command shows how far it is and hears a request to stop: the window shows a bar
// with Cancel, the command line and tests nothing.
class Progress {
public:
    virtual ~Progress() = default;
    // Work of `total` steps, described by `label`, begins.
    virtual void begin(const std::string& label, int total) = 0;
    // `done` steps are done; false when the user asked to stop.
    virtual bool advance(int done) = 0;
    // The work is over, finished or stopped.
    virtual void end() = 0;
};

// Shows nothing and never stops.
class NoProgress final : public Progress {
public:
    void begin(const std::string&, int) override {}
    bool advance(int) override { return true; }
    void end() override {}
};

}  // namespace vellumor
