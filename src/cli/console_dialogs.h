// SPDX-License-Identifier: MIT
#pragma once

#include <deque>
#include <ostream>
#include <string>

#include "commands/dialogs.h"

namespace vellumor {

// The dialogs of a command run from the command line: each file dialog takes the next path the
// arguments gave, and each message goes to standard error on one line, after the name of the
// file being worked on.
class ConsoleDialogs final : public Dialogs {
public:
    explicit ConsoleDialogs(std::ostream& err) : m_err(err) {}

    // The file the messages are about, as the arguments named it.
    void setSubject(std::string file) { m_subject = std::move(file); }
    // The answer to the next file dialog.
    void answer(std::string path) { m_answers.push_back(std::move(path)); }

    std::string chooseFile(const FileRequest& request) override;
    void showMessage(const std::string& text) override;
    // Nobody is there to answer: the question is printed, and the answer is the one that
    // changes nothing (No, or Cancel, which keeps a recovery copy too), unless Yes was given.
    Answer ask(QuestionKind kind, const std::string& text) override;
    void answerYes(bool yes) { m_yes = yes; }
    // Images of another size than their textures are scaled to fit rather than skipped.
    void answerScale(bool scale) { m_scale = scale; }

private:
    std::ostream& m_err;
    std::string m_subject;
    std::deque<std::string> m_answers;
    bool m_yes = false;
    bool m_scale = false;
};

// A message box's text as one line after `subject`: its lines joined by ": ", without empty
// lines or a line that only repeats the subject's name.
std::string consoleLine(const std::string& subject, const std::string& text);

}  // namespace vellumor
