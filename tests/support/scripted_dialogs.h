// SPDX-License-Identifier: MIT
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "commands/dialogs.h"

namespace vellumor::testing {

// Stands in for the file dialog, message box and questions: answers with the next scripted path
// (empty when the script has run out, as a cancelled dialog does) and the next scripted answer
// (when none is left: Discard, or Yes, which go on as a program that never asked did, for a
// recovery neither, Keep mine for a file changed on disk, and Cancel for an image of another
// size, Skip for several), and
// records what was asked and shown.
class ScriptedDialogs final : public Dialogs {
public:
    std::deque<std::string> paths;
    std::vector<FileRequest> requests;
    std::vector<std::string> messages;
    std::deque<Answer> answers;
    std::vector<std::string> questions;

    std::string chooseFile(const FileRequest& request) override {
        requests.push_back(request);
        if (paths.empty()) return {};
        std::string path = paths.front();
        paths.pop_front();
        return path;
    }
    void showMessage(const std::string& text) override { messages.push_back(text); }
    Answer ask(QuestionKind kind, const std::string& text) override {
        questions.push_back(text);
        if (answers.empty()) {
            return kind == QuestionKind::YesNo             ? Answer::Yes
                   : kind == QuestionKind::RecoverDiscard  ? Answer::Cancel
                   : kind == QuestionKind::LoadAgainKeep   ? Answer::KeepMine
                   : kind == QuestionKind::ScaleCropCancel ? Answer::Cancel
                   : kind == QuestionKind::ScaleSkipCancel ? Answer::Skip
                                                           : Answer::Discard;
        }
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

}  // namespace vellumor::testing
