// SPDX-License-Identifier: MIT
// The pictures of the user guide, made by the program itself: the window on the sample WAD,
// driven to each view and grabbed as a PNG. `make screenshots` runs it into docs/images.
#include <cstdio>
#include <string>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTest>

#include "support/program.h"
#include "support/sample_wad.h"
#include "ui/map_panel.h"

using namespace vellumor;

namespace {

// Runs pending events first, so the grab shows the window's latest change. It prints each written
// path to standard output and any failure to standard error, and returns whether the PNG was
// saved.
bool grab(QWidget& window, const QString& folder, const char* name) {
    QCoreApplication::processEvents();
    const QString path = folder + "/" + name;
    if (!window.grab().save(path, "PNG")) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The platform is picked when QApplication is built, so this must come first. It lets the
    // program run with no display, while a platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vellumor-screenshots FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "could not make %s\n", argv[1]);
        return 1;
    }

    // The first picture is of a window with nothing loaded, taken without waiting for it to be
    // exposed.
    testing::Program empty;
    empty.form.show();
    bool written = grab(empty.form, folder, "start.png");

    testing::Program p;
    // The program's end is replaced by a lambda that does nothing, so nothing the window runs at
    // its end stops the later pictures.
    p.form.endProgram = [] {};
    p.form.show();
    if (!QTest::qWaitForWindowExposed(&p.form)) return 1;
    testing::TempDir dir;
    const std::string wad = dir.file("sample.wad");
    const std::string names = testing::sampleWadNames();
    // The names file goes beside the WAD, as the WAD's path plus ".names", before the WAD is
    // loaded.
    testing::writeFile(wad + ".names", testing::Bytes(names.begin(), names.end()));
    if (!p.loadWad(wad, testing::sampleWad())) {
        std::fprintf(stderr, "the sample WAD did not load\n");
        return 1;
    }
    // The grab comes before `&& written`, so every picture is still taken after an earlier one
    // fails; the result only records that one failed.
    written = grab(p.form, folder, "map-view.png") && written;
    p.form.VWOUTLINES->trigger();
    p.form.VWGRID->trigger();
    written = grab(p.form, folder, "map-outlines.png") && written;
    p.form.VWFREE->trigger();
    written = grab(p.form, folder, "map-free-space.png") && written;
    // Each of the three view options was triggered once above; triggering them again before
    // zooming leaves them as they were for the map view.
    for (QAction* option : {p.form.VWOUTLINES, p.form.VWGRID, p.form.VWFREE}) option->trigger();
    p.form.ZOOMIN->trigger();
    p.form.Frame3->VScroll1->setValue(0);  // the top left of the map, where the textures are
    p.form.Frame3->HScroll6->setValue(0);
    written = grab(p.form, folder, "map-zoom.png") && written;
    p.form.ZOOMACTUAL->trigger();

    p.form.ED_TEXTURE_Click();
    written = grab(p.form, folder, "editor.png") && written;
    // Back from the editor to the map before the import picture is taken.
    p.form.VWbitmap_Click();

    p.form.IMIMAGE_Click();
    written = grab(p.form, folder, "import-image-data.png") && written;
    // Exit status 1 if any picture could not be written.
    return written ? 0 : 1;
}
