#pragma once

#include <deque>
#include <string>
#include <vector>

#include "commands/dialogs.h"

namespace vellumor::testing {

// Stands in for the file dialog and message box: answers with the next scripted path (empty
// when the script has run out, as a cancelled dialog does) and records what was asked and shown.
class ScriptedDialogs final : public Dialogs {
public:
    std::deque<std::string> paths;
    std::vector<FileRequest> requests;
    std::vector<std::string> messages;

    std::string chooseFile(const FileRequest& request) override {
        requests.push_back(request);
        if (paths.empty()) return {};
        std::string path = paths.front();
        paths.pop_front();
        return path;
    }
    void showMessage(const std::string& text) override { messages.push_back(text); }
};

}  // namespace vellumor::testing
