/*
 * Hands a file request to the given chooser and returns its answer.
 */
#include "document/choose_file.h"

namespace vellumor {

std::string ChooseFile(FileChooser& chooser, const FileRequest& request) {
    return chooser.chooseFile(request);
}

}  // namespace vellumor
