// SPDX-License-Identifier: MIT
// The window's menus: every item is one row of a table (its menu, caption, keys, handler and what
// turns it on), so a new command is one row and one handler.
#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QMenuBar>

#include "ui/form1.h"
#include "ui/model_dock.h"
#include "ui/objects_dock.h"
#include "ui/textures_dock.h"

namespace vellumor {

namespace {

enum class Menu { File, Edit, View };

// What turns an item on and off. Document: on while a document is loaded; Editor: on while the
// editor shows; Own: a rule of its own (the history, shared pixels, the clipboard, the image
// editor), set where that rule is kept; Always: never off.
enum class Switch { Always, Document, Editor, Own };

struct MenuRow {
    QAction* Form1::*item;
    const char* name;  // the item's object name, the same as its member's
    Menu menu;
    bool separatorBefore;
    const char* caption;  // no '&': no item has a mnemonic
    QList<QKeySequence> (*keys)();
    void (Form1::*handler)();
    Switch turnedOnBy;
    bool startsOff;
    bool checkable;
};

QList<QKeySequence> none() {
    return {};
}

// The platform's key for `key`, or `fallback` where it has none (Windows has no Save As key and
// closes with Alt+F4).
QList<QKeySequence> standardOr(QKeySequence::StandardKey key, QKeySequence fallback) {
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    if (keys.isEmpty() && !fallback.isEmpty()) keys = {fallback};
    return keys;
}

QList<QKeySequence> redoKeys() {
#if defined(Q_OS_MACOS)
    return QKeySequence::keyBindings(QKeySequence::Redo);
#else
    return {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
#endif
}

// Menu-bar order; the standard keys for open, save, quit, undo, redo, copy and paste, and a few
// of the program's own.
const MenuRow kMenuRows[] = {
    {&Form1::XTIMAGE, "XTIMAGE", Menu::File, false, "Extract Image Data", none,
     &Form1::XTIMAGE_Click, Switch::Always, false, false},
    {&Form1::IMIMAGE, "IMIMAGE", Menu::File, false, "Import Image Data", none,
     &Form1::IMIMAGE_Click, Switch::Always, false, false},
    {&Form1::LDWAD, "LDWAD", Menu::File, true, "Load Wad File",
     [] { return QKeySequence::keyBindings(QKeySequence::Open); }, &Form1::LDWAD_Click,
     Switch::Always, false, false},
    {&Form1::SAVE, "SAVE", Menu::File, false, "Save",
     [] { return QKeySequence::keyBindings(QKeySequence::Save); }, &Form1::SAVE_Click,
     Switch::Document, false, false},
    // Save Wad File is Save As.
    {&Form1::SVWAD, "SVWAD", Menu::File, false, "Save Wad File",
     [] {
         return standardOr(QKeySequence::SaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
     },
     &Form1::SVWAD_Click, Switch::Document, false, false},
    {&Form1::SVBITMAP, "SVBITMAP", Menu::File, true, "Save As Bitmap", none, &Form1::SVBITMAP_Click,
     Switch::Document, false, false},
    {&Form1::LDBITMAP, "LDBITMAP", Menu::File, false, "Load Bitmap", none, &Form1::LDBITMAP_Click,
     Switch::Document, false, false},
    {&Form1::EXTEXTURES, "EXTEXTURES", Menu::File, true, "Export Textures to Folder...", none,
     &Form1::EXTEXTURES_Click, Switch::Document, false, false},
    {&Form1::IMTEXTURES, "IMTEXTURES", Menu::File, false, "Import Textures from Folder...", none,
     &Form1::IMTEXTURES_Click, Switch::Document, false, false},
    {&Form1::EXIT, "EXIT", Menu::File, true, "Exit",
     [] { return standardOr(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)); },
     &Form1::EXIT_Click, Switch::Always, false, false},

    {&Form1::ED_TEXTURE, "ED_TEXTURE", Menu::Edit, false, "Edit Textures", none,
     &Form1::ED_TEXTURE_Click, Switch::Always, false, false},
    {&Form1::VWbitmap, "VWbitmap", Menu::Edit, false, "View Bitmap", none, &Form1::VWbitmap_Click,
     Switch::Always, false, false},
    {&Form1::UNDO, "UNDO", Menu::Edit, true, "Undo",
     [] { return QKeySequence::keyBindings(QKeySequence::Undo); }, &Form1::UNDO_Click, Switch::Own,
     true, false},
    {&Form1::REDO, "REDO", Menu::Edit, false, "Redo", redoKeys, &Form1::REDO_Click, Switch::Own,
     true, false},
    {&Form1::EXTEXTURE, "EXTEXTURE", Menu::Edit, true, "Export Texture...", none,
     &Form1::EXTEXTURE_Click, Switch::Editor, true, false},
    {&Form1::IMTEXTURE, "IMTEXTURE", Menu::Edit, false, "Import Texture...", none,
     &Form1::IMTEXTURE_Click, Switch::Editor, true, false},
    // The other ways a texture travels.
    {&Form1::COPYTEXTURE, "COPYTEXTURE", Menu::Edit, false, "Copy Texture",
     [] { return QKeySequence::keyBindings(QKeySequence::Copy); }, &Form1::COPYTEXTURE_Click,
     Switch::Own, false, false},
    {&Form1::PASTETEXTURE, "PASTETEXTURE", Menu::Edit, false, "Paste Into Texture",
     [] { return QKeySequence::keyBindings(QKeySequence::Paste); }, &Form1::PASTETEXTURE_Click,
     Switch::Own, false, false},
    {&Form1::EDITOUTSIDE, "EDITOUTSIDE", Menu::Edit, true, "Edit in Image Editor",
     [] { return QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_E)}; },
     &Form1::EDITOUTSIDE_Click, Switch::Own, false, false},
    {&Form1::STOPOUTSIDE, "STOPOUTSIDE", Menu::Edit, false, "Stop Editing Outside", none,
     &Form1::STOPOUTSIDE_Click, Switch::Own, false, false},
    {&Form1::OWNPIXELS, "OWNPIXELS", Menu::Edit, true, "Give Texture Own Pixels", none,
     &Form1::OWNPIXELS_Click, Switch::Own, true, false},
    {&Form1::ADDPAGE, "ADDPAGE", Menu::Edit, false, "Add Texture Page", none, &Form1::ADDPAGE_Click,
     Switch::Always, false, false},
    {&Form1::PREFERENCES, "PREFERENCES", Menu::Edit, true, "Preferences...", none,
     &Form1::PREFERENCES_Click, Switch::Always, false, false},

    {&Form1::VWOUTLINES, "VWOUTLINES", Menu::View, false, "Texture Outlines", none,
     &Form1::VIEWOPTIONS_Click, Switch::Always, false, true},
    {&Form1::VWFREE, "VWFREE", Menu::View, false, "Free Space", none, &Form1::VIEWOPTIONS_Click,
     Switch::Always, false, true},
    {&Form1::VWGRID, "VWGRID", Menu::View, false, "Page Grid", none, &Form1::VIEWOPTIONS_Click,
     Switch::Always, false, true},
    {&Form1::VWUNUSED, "VWUNUSED", Menu::View, false, "Unused Textures", none,
     &Form1::VIEWOPTIONS_Click, Switch::Always, false, true},
    // Ctrl+= as well: on many keyboards "+" needs Shift.
    {&Form1::ZOOMIN, "ZOOMIN", Menu::View, true, "Zoom In",
     [] {
         return QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Plus),
                                    QKeySequence(Qt::CTRL | Qt::Key_Equal)};
     },
     &Form1::ZOOMIN_Click, Switch::Always, false, false},
    {&Form1::ZOOMOUT, "ZOOMOUT", Menu::View, false, "Zoom Out",
     [] { return QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Minus)}; },
     &Form1::ZOOMOUT_Click, Switch::Always, false, false},
    {&Form1::ZOOMACTUAL, "ZOOMACTUAL", Menu::View, false, "Actual Size",
     [] { return QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_0)}; },
     &Form1::ZOOMACTUAL_Click, Switch::Always, false, false},
    {&Form1::FITWIDTH, "FITWIDTH", Menu::View, false, "Fit Width", none, &Form1::FITWIDTH_Click,
     Switch::Always, false, false},
};

}  // namespace

// NoRole keeps every item where it is: platforms with an application menu would otherwise move
// "Exit" and "Preferences...".
void Form1::buildMenus() {
    FILEMENU = menuBar()->addMenu("File");
    EDITMENU = menuBar()->addMenu("Edit");
    VIEWMENU = menuBar()->addMenu("View");
    for (const MenuRow& row : kMenuRows) {
        QMenu* menu = row.menu == Menu::File   ? FILEMENU
                      : row.menu == Menu::Edit ? EDITMENU
                                               : VIEWMENU;
        if (row.separatorBefore) menu->addSeparator();
        QAction* action = menu->addAction(row.caption);
        action->setObjectName(row.name);
        action->setMenuRole(QAction::NoRole);
        action->setShortcuts(row.keys());
        action->setCheckable(row.checkable);
        if (row.startsOff) action->setEnabled(false);
        connect(action, &QAction::triggered, this,
                [this, handler = row.handler] { (this->*handler)(); });
        this->*row.item = action;
    }
    VIEWMENU->addSeparator();
    m_objectsDock = new ObjectsDock(this, m_state.map, m_state.editor.current());
    VWOBJECTS = m_objectsDock->toggleViewAction();
    VWOBJECTS->setText("Objects");
    VWOBJECTS->setMenuRole(QAction::NoRole);
    VIEWMENU->addAction(VWOBJECTS);
    m_modelDock = new ModelDock(this, m_state.map, m_state.editor.current());
    VWMODEL = m_modelDock->toggleViewAction();
    VWMODEL->setText("Model");
    VWMODEL->setObjectName("VWMODEL");
    VWMODEL->setMenuRole(QAction::NoRole);
    VIEWMENU->addAction(VWMODEL);
    m_texturesDock = new TexturesDock(this, m_state.map);
    VWTEXTURES = m_texturesDock->toggleViewAction();
    VWTEXTURES->setText("Textures");
    VWTEXTURES->setObjectName("VWTEXTURES");
    VWTEXTURES->setMenuRole(QAction::NoRole);
    VIEWMENU->addAction(VWTEXTURES);
    for (QMenu* menu : {FILEMENU, EDITMENU, VIEWMENU})
        menu->menuAction()->setMenuRole(QAction::NoRole);
    setUpTravel();
}

namespace {

void switchRows(Form1& window, Switch turnedOnBy, bool on) {
    for (const MenuRow& row : kMenuRows) {
        if (row.turnedOnBy == turnedOnBy) (window.*row.item)->setEnabled(on);
    }
}

}  // namespace

// The Edit and View menus go with the document commands: nothing in them works without one.
void Form1::switchDocumentCommands(bool on) {
    switchRows(*this, Switch::Document, on);
    EDITMENU->menuAction()->setEnabled(on);
    VIEWMENU->menuAction()->setEnabled(on);
}

void Form1::switchTextureCommands(bool on) {
    switchRows(*this, Switch::Editor, on);
}

}  // namespace vellumor
