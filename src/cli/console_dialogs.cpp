// SPDX-License-Identifier: MIT
#include "cli/console_dialogs.h"

namespace vellumor {

// Answers are handed out first in, first out, in the order answer() queued them, and the request
// itself is not looked at.
std::string ConsoleDialogs::chooseFile(const FileRequest&) {
    // No answer left reads as a cancelled dialog: the command then says it did nothing.
    if (m_answers.empty()) return {};
    std::string path = std::move(m_answers.front());
    m_answers.pop_front();
    return path;
}

void ConsoleDialogs::showMessage(const std::string& text) {
    m_err << consoleLine(m_subject, text) << '\n' << std::flush;
}

// Only a YesNo question is answered Yes by m_yes. A ScaleSkipCancel question gets Scale or Skip
// from m_scale, and a ScaleCropCancel question always gets Cancel. Any other kind gets No when it
// is YesNo and Cancel otherwise.
Answer ConsoleDialogs::ask(QuestionKind kind, const std::string& text) {
    if (m_yes && kind == QuestionKind::YesNo) return Answer::Yes;
    if (kind == QuestionKind::ScaleSkipCancel) {
        m_err << consoleLine(m_subject, text + (m_scale ? " They are scaled to fit."
                                                        : " They are skipped (--scale scales "
                                                          "them to fit)."))
              << '\n'
              << std::flush;
        return m_scale ? Answer::Scale : Answer::Skip;
    }
    if (kind == QuestionKind::ScaleCropCancel) {
        m_err << consoleLine(m_subject, text +
                                            " Nothing is done: the image must have the "
                                            "texture's size here.")
              << '\n'
              << std::flush;
        return Answer::Cancel;
    }
    m_err << consoleLine(m_subject, text + " No: nothing is done (--yes answers yes).") << '\n'
          << std::flush;
    return kind == QuestionKind::YesNo ? Answer::No : Answer::Cancel;
}

// Trace: subject "a.wad" and text "a.wad\n\nBad header" give the parts "a.wad" (dropped, since it
// is the subject), "" (dropped) and "Bad header", so the result is "a.wad: Bad header". With an
// empty subject, no leading ": " is written.
std::string consoleLine(const std::string& subject, const std::string& text) {
    std::string line = subject;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string part = text.substr(start, end - start);
        if (!part.empty() && part != subject) {
            if (!line.empty()) line += ": ";
            line += part;
        }
        // Past the last newline, end is text.size(), so start becomes size + 1 and the loop stops.
        // The `<=` lets text after the final newline, or an empty text, run through the loop once.
        start = end + 1;
    }
    return line;
}

}  // namespace vellumor
