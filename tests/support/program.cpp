// SPDX-License-Identifier: MIT
#include "support/program.h"

#include <cstring>
#include <stdexcept>
#include <vector>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace vellumor::testing {

namespace {

// Looks the control up by object name and type among the form's descendants. Throwing makes a
// renamed or retyped control fail the test here instead of leaving a null pointer to crash later.
template <typename Control>
Control* named(const Form1& form, const char* name) {
    auto* control = form.findChild<Control*>(name);
    if (!control) throw std::logic_error(std::string("no control named ") + name);
    return control;
}

}  // namespace

// Each control is looked up once, and the first one missing throws out of the constructor.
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
    // The recovery folder is set before Form_Load, so autosave copies go to the temporary folder
    // from the start. With `started` false, the test must call Form_Load itself.
    form.autosave().setFolder(recovery.path());
    if (started) form.Form_Load();
}

bool Program::loadWad(const std::string& path) {
    // Counts the messages first so that only a message raised by this load counts as failure.
    const std::size_t shown = dialogs.messages.size();
    // Queues the path before the click so the open dialog answers with it.
    dialogs.paths.push_back(path);
    form.LDWAD_Click();
    // Success needs both no new message and Frame3 shown.
    return dialogs.messages.size() == shown && !form.Frame3->isHidden();
}

bool Program::loadWad(const std::string& path, const Bytes& bytes) {
    // Replaces any file already at `path` before loading it.
    writeFile(path, bytes);
    return loadWad(path);
}

// Rebuilds each texel row from the map, compares it byte for byte with the preview row, and then
// samples the canvas for that row. It returns a description of the first difference it meets.
std::string editorShowsTextureAfresh(const Program& program, bool everyRow) {
    const EditorControls& c = program.controls;
    const TextureRect rect = program.state.editor.TextureRect();
    const int zoom = program.state.editor.Zoom();
    const Bitmap& preview = c.Picture6->image();
    const toolkit::PictureSurface& canvas = *c.Picture5;
    if (preview.width() != rect.TexWidth || preview.height() != rect.TexHeight)
        return "the preview is not the texture's size";
    // The canvas is one pixel larger each way. For example, a 16 x 16 texture at zoom 4 needs 65 x
    // 65.
    const int canvasWidth = rect.TexWidth * zoom + 1, canvasHeight = rect.TexHeight * zoom + 1;
    if (canvas.innerWidth() != canvasWidth || canvas.innerHeight() != canvasHeight)
        return "the canvas is not the texture's size at zoom " + std::to_string(zoom);
    const Bitmap* map = program.state.map.surfacePixels();
    const Color background = c.Picture6->backColor();
    // Holds three bytes per texel in the map's row layout. memcmp then requires the preview rows
    // to use that same layout.
    std::vector<std::uint8_t> row(std::size_t(rect.TexWidth) * 3);
    const Color white = rgb(255, 255, 255);
    for (int r = 0; r < rect.TexHeight; ++r) {
        for (int col = 0; col < rect.TexWidth; ++col) {
            // Widening to 64 bits keeps a far-off TexLeft or TexTop plus the offset from
            // overflowing, so such texels fall to the background.
            const std::int64_t x = std::int64_t(rect.TexLeft) + col;
            const std::int64_t y = std::int64_t(rect.TexTop) + r;
            std::uint8_t* out = row.data() + std::size_t(col) * 3;
            if (map && x >= 0 && x < map->width() && y >= 0 && y < map->height()) {
                std::memcpy(out, map->row(int(y)) + x * 3, 3);
            } else {
                // Bits 16-23 go to byte 0, the reverse of how rgb(p[2], p[1], p[0]) reads a row
                // back below, so the background round-trips.
                out[0] = std::uint8_t(background >> 16);
                out[1] = std::uint8_t(background >> 8);
                out[2] = std::uint8_t(background);
            }
        }
        if (std::memcmp(preview.row(r), row.data(), row.size()) != 0)
            return "preview row " + std::to_string(r) + " differs";
        // Each texel's corners on the canvas (every row of it with `everyRow`), and the extra
        // last column.
        for (int k = 0; k < zoom; ++k) {
            // Without `everyRow`, only the first and last canvas rows of each texel are checked,
            // and with zoom 1 that is the single row.
            if (!everyRow && k != 0 && k != zoom - 1) continue;
            const int y = r * zoom + k;
            const std::string where = "canvas row " + std::to_string(y) + " (texel row " +
                                      std::to_string(r) + ") differs";
            for (int col = 0; col < rect.TexWidth; ++col) {
                const std::uint8_t* p = row.data() + std::size_t(col) * 3;
                const Color texel = rgb(p[2], p[1], p[0]);
                // Only each block's leftmost and rightmost pixels are compared, not the columns
                // between them.
                if (canvas.pixel(col * zoom, y) != texel ||
                    canvas.pixel(col * zoom + zoom - 1, y) != texel)
                    return where;
            }
            // The extra column at x = TexWidth * zoom must be white on every row that is checked.
            if (canvas.pixel(canvasWidth - 1, y) != white) return where;
        }
    }
    // The extra bottom row is checked across its full width, corner included.
    for (int x = 0; x < canvasWidth; ++x) {
        if (canvas.pixel(x, canvasHeight - 1) != white)
            return "the canvas's extra last row is not white";
    }
    return {};
}

// Gathers the six document commands with the Edit and View menus. A single state that differs from
// the rest makes the result Mixed.
DocumentCommands documentCommands(const Form1& form) {
    const bool states[] = {form.SAVE->isEnabled(),
                           form.SVWAD->isEnabled(),
                           form.SVBITMAP->isEnabled(),
                           form.LDBITMAP->isEnabled(),
                           form.EXTEXTURES->isEnabled(),
                           form.IMTEXTURES->isEnabled(),
                           form.EDITMENU->menuAction()->isEnabled(),
                           form.VIEWMENU->menuAction()->isEnabled()};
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
