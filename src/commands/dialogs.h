// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "document/file_result.h"

namespace vellumor {

// Folder: an existing folder, chosen as a whole.
enum class DialogMode { Open, Save, Folder };

// A file-dialog request. The filter is "description|*.ext", or several such pairs in a row
// ("description|*.a *.b|description|*.a|..."), the first shown at first.
struct FileRequest {
    std::string title;
    std::string defaultExtension;  // without the dot
    std::string filter;
    DialogMode mode = DialogMode::Open;
    // Where the dialog starts: a file to name, or a folder; empty: the folder last used.
    std::string suggestedPath;
};

// The first filter of every dialog for a bitmap or PNG file; each kind follows on its own.
inline constexpr const char* kBitmapOrPngFilter = "Bitmap or PNG image|*.bmp *.png";

// A question and the answers it offers. SaveDiscardCancel: Save is the default, Escape cancels.
// YesNo: No is the default and Escape's answer. RecoverDiscard: Recover is the default, Escape
// answers Cancel (neither, for now). LoadAgainKeep: "Load again" or "Keep mine", the default and
// Escape's answer. ScaleCropCancel: an image of another size than its texture; Scale is the
// default, Escape cancels. ScaleSkipCancel: several images of another size than their textures,
// scaled to fit or skipped, all alike; Skip is the default, Escape cancels.
enum class QuestionKind {
    SaveDiscardCancel,
    YesNo,
    RecoverDiscard,
    LoadAgainKeep,
    ScaleCropCancel,
    ScaleSkipCancel
};
enum class Answer {
    Save,
    Discard,
    Cancel,
    Yes,
    No,
    Recover,
    LoadAgain,
    KeepMine,
    Scale,
    Crop,
    Skip
};

// The program's modal dialogs, the one seam between the commands and the user: the window gives
// the platform's own, tests a scripted stand-in.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // The chosen path, or an empty text when the dialog was closed without a choice.
    virtual std::string chooseFile(const FileRequest& request) = 0;
    // A modal box with the text, one OK button and the title "Vellumor".
    virtual void showMessage(const std::string& text) = 0;
    // A modal question with the title "Vellumor"; the answer chosen.
    virtual Answer ask(QuestionKind kind, const std::string& text) = 0;
};

// Asks for a file; an empty result means nothing was chosen.
std::string ChooseFile(Dialogs& dialogs, const FileRequest& request);

// The text shown for a failed file operation: the command's own message, then the file and why.
std::string failureMessage(std::string_view headline, const FileResult& result);

// Reports a file operation the one way the program does: `headline` alone when nothing was
// chosen, `failureMessage` when it failed, nothing when done. Returns whether it was done.
bool reportOutcome(Dialogs& dialogs, const FileResult& result, std::string_view headline);

}  // namespace vellumor
