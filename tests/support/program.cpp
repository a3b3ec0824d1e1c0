#include "support/program.h"

#include <QAction>
#include <QMenu>

namespace vellumor::testing {

Program::Program(bool started) {
    if (started) form.Form_Load();
}

bool Program::loadWad(const std::string& path) {
    const std::size_t shown = dialogs.messages.size();
    dialogs.paths.push_back(path);
    form.LDWAD_Click();
    return dialogs.messages.size() == shown && !form.Frame3->isHidden();
}

bool Program::loadWad(const std::string& path, const Bytes& bytes) {
    writeFile(path, bytes);
    return loadWad(path);
}

DocumentCommands documentCommands(const Form1& form) {
    const bool states[] = {form.SVWAD->isEnabled(), form.SVBITMAP->isEnabled(),
                           form.LDBITMAP->isEnabled(), form.EDITMENU->menuAction()->isEnabled()};
    bool allOn = true, allOff = true;
    for (bool on : states) {
        allOn = allOn && on;
        allOff = allOff && !on;
    }
    return allOn    ? DocumentCommands::AllOn
           : allOff ? DocumentCommands::AllOff
                    : DocumentCommands::Mixed;
}

}  // namespace vellumor::testing
