#pragma once

#include <string>

namespace vellumor {

enum class DialogMode { Open, Save };

// A file-dialog request. The filter is "description|*.ext".
struct FileRequest {
    std::string title;
    std::string defaultExtension;  // without the dot
    std::string filter;
    DialogMode mode = DialogMode::Open;
};

// The seam to the system's file dialog: the window supplies the real one, tests a scripted one.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // Returns the chosen path, or an empty text when the dialog was closed without a choice.
    virtual std::string chooseFile(const FileRequest& request) = 0;
};

// Asks for a file; an empty result means nothing was chosen.
std::string ChooseFile(FileChooser& chooser, const FileRequest& request);

}  // namespace vellumor
