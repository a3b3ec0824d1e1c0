// SPDX-License-Identifier: MIT
#include "commands/dialogs.h"

namespace vellumor {

std::string ChooseFile(Dialogs& dialogs, const FileRequest& request) {
    return dialogs.chooseFile(request);
}

std::string failureMessage(std::string_view headline, const FileResult& result) {
    std::string text(headline);
    text += "\n\n";
    text += result.path;
    text += "\n";
    text += result.reason;
    // A full stop is added unless the reason already ends in one; "disk full" becomes "disk
    // full.".
    if (!text.empty() && text.back() != '.') text += '.';
    return text;
}

bool reportOutcome(Dialogs& dialogs, const FileResult& result, std::string_view headline) {
    switch (result.status) {
        case FileResult::Status::Done:
            return true;
        case FileResult::Status::NothingChosen:
            // Nothing chosen shows the headline alone and still counts as not done.
            dialogs.showMessage(std::string(headline));
            return false;
        case FileResult::Status::Failed:
            dialogs.showMessage(failureMessage(headline, result));
            return false;
    }
    // Reached only for a status value outside the enum.
    return false;
}

}  // namespace vellumor
