// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QMainWindow>
#include <QString>

#include "commands/outside_editing.h"
#include "document/file_result.h"
#include "ui/autosave.h"
#include "ui/editor_panel.h"
#include "ui/map_panel.h"
#include "ui/notices.h"
#include "ui/program_state.h"
#include "ui/raw_panels.h"
#include "ui/system_clipboard.h"
#include "ui/toolkit/dialogs.h"

class QAction;
class QLabel;
class QMenu;
class QSessionManager;
class QSettings;

class QTimer;

namespace vellumor {

class ModelDock;
class ObjectsDock;
class TexturesDock;

// The main window: the menu bar and the four panels, of which at most one shows. Each panel owns
// its controls under the program's names; the window runs the menu commands and switches panels.
class Form1 : public QMainWindow, private MapModel::Listener {
    Q_OBJECT
public:
    Form1(ProgramState& state, Dialogs& dialogs);
    ~Form1() override;

    ProgramState& state() { return m_state; }
    Dialogs& dialogs() { return m_dialogs; }

    // The size of the client area below the menu bar at the opening size: the panels at their
    // place, whole, with the margin they have on the left. A larger window gives the panels what
    // it grows by; in a smaller one the client area keeps this size and scrolls.
    static constexpr int kClientWidth = 793;
    static constexpr int kClientHeight = 554;

    // The client area below the menu bar (the part of it that shows, in a smaller window).
    QSize clientSize() const;
    // The client area's size is kept across runs: the window takes the size last saved (within
    // the screen), else it has the opening size.
    void restoreSize(const QSettings& settings);
    void saveSize(QSettings& settings) const;

    // Operations of the shell.
    void Form_Load();               // centre on the screen, then ResetViews
    void ResetViews();              // hide every panel, disable the document commands
    void EnableDocumentCommands();  // enable the document commands

    // Menu and button commands.
    void XTIMAGE_Click();   // Extract Image Data
    void IMIMAGE_Click();   // Import Image Data: shows the import panel
    void Command1_Click();  // "Continue" on the import panel
    void LDWAD_Click();     // Load Wad File
    // Loads the WAD at `path` as Load Wad File does: a path argument or a dropped file.
    void openWad(const std::string& path);
    void SAVE_Click();         // Save: to the document's own file, without a dialog
    void SVWAD_Click();        // Save Wad File: Save As, to a file chosen in a dialog
    void SVBITMAP_Click();     // Save As Bitmap
    void LDBITMAP_Click();     // Load Bitmap
    void EXIT_Click();         // ends the program, once a modified document is saved or let go
    void ED_TEXTURE_Click();   // Edit Textures: opens the editor on texture 0
    void VWbitmap_Click();     // View Bitmap
    void UNDO_Click();         // Undo: takes back the last stroke, Update or Load Bitmap
    void REDO_Click();         // Redo
    void EXTEXTURE_Click();    // Export Texture...: the current texture to an image file
    void IMTEXTURE_Click();    // Import Texture...: an image file into the current texture
    void VIEWOPTIONS_Click();  // Texture Outlines, Free Space or Page Grid: drawn as checked
    void ZOOMIN_Click();       // Zoom In on the map view
    void ZOOMOUT_Click();      // Zoom Out
    void ZOOMACTUAL_Click();   // Actual Size: zoom 1
    void FITWIDTH_Click();     // Fit Width: the largest zoom at which the map's width fits
    void OWNPIXELS_Click();    // Give Texture Own Pixels: a copy of shared pixels in free space
    void ADDPAGE_Click();      // Add Texture Page: 256 magenta rows below the map
    // The texture travelling to other programs (form1_travel.cpp).
    void COPYTEXTURE_Click();   // Copy Texture: the current texture onto the clipboard
    void PASTETEXTURE_Click();  // Paste Into Texture: the clipboard's image into it
    void EDITOUTSIDE_Click();   // Edit in Image Editor: opens it outside and follows its saves
    void STOPOUTSIDE_Click();   // Stop Editing Outside: ends every watch
    void PREFERENCES_Click();   // Preferences...: the image editor's command
    OutsideEditing& outsideEditing() { return *m_outside; }

    // Every texture to a folder of PNG files and back (form1_textures.cpp).
    // Export Textures to Folder...: the rows selected in the Textures list, else every texture.
    void EXTEXTURES_Click();
    // Import Textures from Folder...: the files changed since the export, as one step.
    void IMTEXTURES_Click();

    // Offers the recovery copies worth recovering (only that of `original`, when given); Recover
    // loads one as the document, modified. Returns whether one was recovered.
    bool offerRecovery(const std::optional<std::string>& original = std::nullopt);
    Autosave& autosave() { return m_autosave; }

    // The desktop session is ending (logout): a modified document is asked about where allowed.
    void commitSession(QSessionManager& manager);

    // Back in front: when another program changed the document's file since it was loaded or
    // saved, asks once per change whether to load it again (form1_disk.cpp).
    void noticeDiskChange();

    // What ending the program does; tests replace it to watch Exit without leaving.
    std::function<void()> endProgram;

    // Menus, in menu-bar order.
    QMenu* FILEMENU;        // File
    QAction* XTIMAGE;       // Extract Image Data
    QAction* IMIMAGE;       // Import Image Data
    QAction* LDWAD;         // Load Wad File
    QAction* SAVE;          // Save (document command)
    QAction* SVWAD;         // Save Wad File (document command)
    QAction* SVBITMAP;      // Save As Bitmap (document command)
    QAction* LDBITMAP;      // Load Bitmap (document command)
    QAction* EXTEXTURES;    // Export Textures to Folder... (document command)
    QAction* IMTEXTURES;    // Import Textures from Folder... (document command)
    QAction* EXIT;          // Exit
    QMenu* EDITMENU;        // Edit (document command, switched through its menuAction())
    QAction* ED_TEXTURE;    // Edit Textures
    QAction* VWbitmap;      // View Bitmap
    QAction* UNDO;          // Undo, enabled while there is a step to undo
    QAction* REDO;          // Redo, enabled while there is a step to redo
    QAction* EXTEXTURE;     // Export Texture..., enabled while the editor shows
    QAction* IMTEXTURE;     // Import Texture..., enabled while the editor shows
    QAction* OWNPIXELS;     // Give Texture Own Pixels, while the editor shows a shared texture
    QAction* ADDPAGE;       // Add Texture Page
    QAction* COPYTEXTURE;   // Copy Texture (Ctrl+C), enabled while the editor shows
    QAction* PASTETEXTURE;  // Paste Into Texture (Ctrl+V), ... and the clipboard holds an image
    QAction* EDITOUTSIDE;   // Edit in Image Editor (Ctrl+E), enabled while the editor shows
    QAction* STOPOUTSIDE;   // Stop Editing Outside, while a texture is open outside
    QAction* PREFERENCES;   // Preferences...
    QMenu* VIEWMENU;        // View (document command, switched through its menuAction())
    QAction* VWOUTLINES;    // Texture Outlines, checkable
    QAction* VWFREE;        // Free Space, checkable
    QAction* VWGRID;        // Page Grid, checkable
    QAction* VWUNUSED;      // Unused Textures, checkable: the records no polygon names
    QAction* VWOBJECTS;     // Objects: shows or closes the objects dock
    QAction* VWMODEL;       // Model: shows or closes the 3D view of an object
    QAction* VWTEXTURES;    // Textures: shows or closes the textures dock
    QAction* ZOOMIN;        // Zoom In
    QAction* ZOOMOUT;       // Zoom Out
    QAction* ZOOMACTUAL;    // Actual Size
    QAction* FITWIDTH;      // Fit Width

    // The panels, placed on the client area in the same spot.
    ExportPanel* Frame1;  // "PSP Raw Import Info", the export panel
    ImportPanel* Frame2;  // "RAW Import Information", the import panel
    MapPanel* Frame3;     // "Loaded Wad Images", the map view and WAD information
    EditorPanel* Frame4;  // "Texture Editor"
    ObjectsDock* objectsDock() const { return m_objectsDock; }
    ModelDock* modelDock() const { return m_modelDock; }
    TexturesDock* texturesDock() const { return m_texturesDock; }

    std::array<QGroupBox*, 4> panels() const { return {Frame1, Frame2, Frame3, Frame4}; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The paste key while Paste is off (form1_travel.cpp).
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildMenus();
    void connectHandlers();
    void layOutPanels();
    template <typename Command>
    void command(const char* headline, Command&& body);
    void runCommand(const char* headline, const std::function<void()>& body);
    void runReplacingCommand(const char* headline, const std::function<void()>& body);
    void applyStep(std::optional<MapModel::Applied> (MapModel::*step)(), const char* headline);
    void centreOnScreen();
    void showMapView();
    // What shows: the panel, and whether the document commands are on.
    struct Views {
        QGroupBox* panel = nullptr;
        bool documentCommands = false;
    };
    Views views() const;
    void restoreViews(const Views& views);
    template <typename Command>
    void replacingCommand(const char* headline, Command&& body);
    void mapReplaced() override;
    void historyChanged() override;
    void showDocumentInTitle();
    bool mayDiscard(const char* action);
    void showStartHint();
    void openTexture(int texture);
    // A texture picked in a list becomes the current texture: the editor shows it where it is
    // open, else the map view marks it and brings it into sight (form1_textures.cpp).
    void makeCurrentTexture(int texture);
    void connectTexturesDock();
    // The commands on the editor's texture, on while the editor shows.
    void enableTextureCommands();
    // The menu items a document or the editor turns on (form1_menus.cpp).
    void switchDocumentCommands(bool on);
    void switchTextureCommands(bool on);
    void showOwnPixelsState();
    // The clipboard and the image editor behind their items (form1_travel.cpp).
    void setUpTravel();
    void showTravelState();
    void showTravelNotice(const std::string& text);
    std::string outsideEditingNote() const;
    // What a command did where nothing else shows it, in the status bar for a while.
    void showStatus(const QString& text);

    ProgramState& m_state;
    Dialogs& m_dialogs;
    Notices m_notices;           // what the views post while they follow a change
    ObjectsDock* m_objectsDock;  // "Objects", beside the map view
    ModelDock* m_modelDock;      // "Model", the 3D view of an object
    QWidget* m_client;           // the client area the panels lie on
    QLabel* m_startHint;         // how to start, while nothing is loaded
    Autosave m_autosave{m_state.map, m_dialogs, defaultRecoveryFolder()};
    // Form_Load centred the window before a window manager framed it: centred again, once, as
    // soon as the frame is known.
    bool m_centreOnFrame = false;
    int m_replacements = 0;  // maps replaced so far: whether a command replaced the document
    SystemClipboard* m_clipboard = nullptr;
    std::unique_ptr<OutsideEditing> m_outside;  // the textures open in an image editor
    // Whether showStatus watches its message go.
    bool m_statusFollowed = false;
    QString m_travelNotice;  // in the status line for a while
    QTimer* m_travelNoticeTimer = nullptr;

    // "Textures", beside the map view.
    TexturesDock* m_texturesDock;
};

}  // namespace vellumor
