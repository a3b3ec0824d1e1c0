#include "support/program.h"

#include <stdexcept>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace vellumor::testing {

namespace {

template <typename Control>
Control* named(const Form1& form, const char* name) {
    auto* control = form.findChild<Control*>(name);
    if (!control) throw std::logic_error(std::string("no control named ") + name);
    return control;
}

}  // namespace

EditorControls::EditorControls(const Form1& form)
    : Picture3(named<toolkit::PictureSurface>(form, "Picture3")),
      Picture4(named<toolkit::PictureSurface>(form, "Picture4")),
      Picture5(named<toolkit::PictureSurface>(form, "Picture5")),
      Picture6(named<toolkit::PictureSurface>(form, "Picture6")),
      Picture7(named<toolkit::PictureSurface>(form, "Picture7")),
      Picture8(named<toolkit::PictureSurface>(form, "Picture8")),
      VScroll2(named<toolkit::ScrollBar>(form, "VScroll2")),
      VScroll3(named<toolkit::ScrollBar>(form, "VScroll3")),
      HScroll1(named<toolkit::ScrollBar>(form, "HScroll1")),
      HScroll2(named<toolkit::ScrollBar>(form, "HScroll2")),
      HScroll3(named<toolkit::ScrollBar>(form, "HScroll3")),
      HScroll4(named<toolkit::ScrollBar>(form, "HScroll4")),
      HScroll5(named<toolkit::ScrollBar>(form, "HScroll5")),
      Text1(named<toolkit::TextField>(form, "Text1")),
      Text2(named<toolkit::TextField>(form, "Text2")),
      Text3(named<toolkit::TextField>(form, "Text3")),
      Text4(named<toolkit::TextField>(form, "Text4")),
      Text5(named<toolkit::TextField>(form, "Text5")),
      Text6(named<toolkit::TextField>(form, "Text6")),
      Text7(named<toolkit::TextField>(form, "Text7")),
      Text8(named<toolkit::TextField>(form, "Text8")),
      Text9(named<toolkit::TextField>(form, "Text9")),
      Text10(named<toolkit::TextField>(form, "Text10")),
      Command2(named<QPushButton>(form, "Command2")),
      Command3(named<QPushButton>(form, "Command3")),
      Frame6(named<QGroupBox>(form, "Frame6")),
      Frame7(named<QGroupBox>(form, "Frame7")),
      Label29(named<QLabel>(form, "Label29")),
      Label30(named<QLabel>(form, "Label30")),
      Label31(named<QLabel>(form, "Label31")),
      Label39(named<QLabel>(form, "Label39")) {}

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
