// SPDX-License-Identifier: MIT
#pragma once

#include <string>

class QGroupBox;
class QLabel;
class QPushButton;

#include "support/files.h"
#include "support/scripted_dialogs.h"
#include "ui/form1.h"

namespace vellumor::testing {

// The texture editor's controls, found by their names as an outside check finds them: the
// panel hands none of them out.
struct EditorControls {
    explicit EditorControls(const Form1& form);

    toolkit::PictureSurface *Picture3, *Picture4, *Picture5, *Picture6, *Picture7, *Picture8;
    toolkit::ScrollBar *VScroll2, *VScroll3, *HScroll1, *HScroll2, *HScroll3, *HScroll4, *HScroll5;
    toolkit::TextField *Text1, *Text2, *Text3, *Text4, *Text5, *Text6, *Text7, *Text8, *Text9,
        *Text10;
    QPushButton *Command2, *Command3;
    QGroupBox *Frame6, *Frame7;
    QLabel *Label29, *Label30, *Label31, *Label39;
};

// The whole program on the offscreen platform: a fresh state, scripted dialogs and the window.
struct Program {
    // `started`: Form_Load has run, as when the program opens.
    explicit Program(bool started = true);

    // "Load Wad File" of the WAD at `path`; true when it loaded without a message.
    bool loadWad(const std::string& path);
    // Writes `bytes` to `path` first.
    bool loadWad(const std::string& path, const Bytes& bytes);

    const WadDocument& document() const { return state.document(); }

    TempDir recovery;  // the recovery copies, never the user's own folder
    ProgramState state;
    ScriptedDialogs dialogs;
    Form1 form{state, dialogs};
    EditorControls controls{form};
};

// Where the texture editor's preview and canvas differ from what showing the current texture
// afresh shows: its texels from the map image where they lie on it, the preview's background
// where they do not, each a zoom x zoom block on the canvas, and the canvas's extra last column
// and row white. Empty when they agree. `everyRow` false compares the first and last canvas row
// of each texel row only, which is quicker on a large canvas.
std::string editorShowsTextureAfresh(const Program& program, bool everyRow = true);

// How the document commands (with the View menu) stand: all on, all off, or (never right) some of
// each.
enum class DocumentCommands { AllOn, AllOff, Mixed };
DocumentCommands documentCommands(const Form1& form);

}  // namespace vellumor::testing
