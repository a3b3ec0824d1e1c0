// SPDX-License-Identifier: MIT
#include "ui/form1.h"

#include <cmath>
#include <new>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSessionManager>
#include <QSettings>

#include "base/rounding.h"
#include "commands/bitmap_commands.h"
#include "commands/messages.h"
#include "commands/raw_commands.h"
#include "commands/texture_commands.h"
#include "commands/wad_commands.h"
#include "editor/texture_editor.h"
#include "ui/artwork.h"
#include "ui/model_dock.h"
#include "ui/objects_dock.h"
#include "ui/panel_place.h"
#include "ui/textures_dock.h"
#include "ui/toolkit/controls.h"

namespace vellumor {

namespace {

// The client area at the opening size.
constexpr QSize kOpeningClient(Form1::kClientWidth, Form1::kClientHeight);

// The client area: the panels sit on it, each growing with it. It is never smaller than its
// opening size: in a smaller window it scrolls (ClientScroll).
class ClientArea final : public QWidget {
public:
    explicit ClientArea(std::function<void()> resized) : m_resized(std::move(resized)) {
        setMinimumSize(kOpeningClient);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        m_resized();
    }

private:
    std::function<void()> m_resized;
};

// What holds the client area below the menu bar: without a frame of its own, and sized for the
// client area's opening size, which gives the window its opening size.
class ClientScroll final : public QScrollArea {
public:
    explicit ClientScroll(QWidget* parent) : QScrollArea(parent) {
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus);  // the keyboard stays with the controls
        setWidgetResizable(true);
    }
    QSize sizeHint() const override { return kOpeningClient; }
};

// The QSettings key of the client area's size.
const char* const kClientSizeKey = "window/clientSize";

// What the question before discarding a modified document names.
const char* const kExiting = "exiting";
const char* const kLoading = "loading another WAD";

const char* const kStartHint = "Open a WAD with File > Load Wad File (Ctrl+O) or drop one here.";

const char* const kEditorCannotOpen =
    "There is not enough memory to open the texture editor; the map view shows instead.";

}  // namespace

// Runs a command: memory that runs out (std::bad_alloc) is reported under `headline` and ends
// it, and what the views posted while they followed the change is shown once it is over. The
// commands change the document only once they have everything they need.
template <typename Command>
void Form1::command(const char* headline, Command&& body) {
    const Notices::Handling handling(m_notices);
    try {
        body();
    } catch (const std::bad_alloc&) {
        m_notices.post(memoryFailureMessage(headline));
    }
}

void Form1::runCommand(const char* headline, const std::function<void()>& body) {
    command(headline, body);
}

Form1::Form1(ProgramState& state, Dialogs& dialogs)
    : m_state(state), m_dialogs(dialogs), m_notices(dialogs) {
    endProgram = [] { QCoreApplication::exit(0); };
    setWindowTitle("Vellumor");
    setWindowIcon(makeWindowIcon());
    // The layout was drawn for the 8-point "MS Sans Serif"; classicFont finds its stand-in.
    setFont(toolkit::classicFont("MS Sans Serif", 8.25, false));

    buildMenus();
    auto* scroll = new ClientScroll(this);
    auto* client = new ClientArea([this] { layOutPanels(); });
    scroll->setWidget(client);
    setCentralWidget(scroll);
    m_client = client;
    Frame3 = new MapPanel(client, m_state.map, m_state.editor.current(), m_notices);
    Frame4 = new EditorPanel(client, m_state.editor, m_state.map, m_notices);
    Frame1 = new ExportPanel(client);
    Frame2 = new ImportPanel(client);
    m_startHint = new QLabel(kStartHint, client);
    m_startHint->setObjectName("StartHint");
    m_startHint->setAlignment(Qt::AlignCenter);
    layOutPanels();
    addDockWidget(Qt::RightDockWidgetArea, m_objectsDock);
    m_objectsDock->hide();  // closed until it was left open
    addDockWidget(Qt::RightDockWidgetArea, m_modelDock);
    m_modelDock->hide();
    addDockWidget(Qt::RightDockWidgetArea, m_texturesDock);
    m_texturesDock->hide();
    connectHandlers();
    m_state.map.addListener(this);
    resize(sizeHint());
    setAcceptDrops(true);  // a ".wad" dropped on the window loads
}

Form1::~Form1() {
    m_state.map.removeListener(this);
    // The panels hide as Qt takes the window down, after this part of it is gone.
    Frame4->setOnSharingChanged(nullptr);
}

void Form1::connectHandlers() {
    Frame4->setOnSharingChanged([this] { showOwnPixelsState(); });
    m_objectsDock->onObjectChosen = [this](std::vector<int> records) {
        Frame3->setObjectRecords(std::move(records));
        m_modelDock->showObject(m_objectsDock->chosenObject());
    };
    m_objectsDock->onOpenRecord = [this](int record) {
        if (record <= kLastReachableTexture) openTexture(record);
    };
    m_modelDock->onOpenRecord = m_objectsDock->onOpenRecord;
    Frame4->setOnShowUsers([this](int record) { m_objectsDock->showTextureUsers(record); });
    Frame3->onOpenTexture = [this](int texture) { openTexture(texture); };
    connectTexturesDock();
    connect(Frame2->Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

// The panels fill the client area less the margins they have at the opening size, and the start
// hint stays across its middle.
void Form1::layOutPanels() {
    const QSize grown = (m_client->size() - kOpeningClient).expandedTo({0, 0});
    for (QGroupBox* panel : panels())
        panel->setGeometry(kPanelPlace.adjusted(0, 0, grown.width(), grown.height()));
    const QSize client = kOpeningClient + grown;
    m_startHint->setGeometry(0, client.height() / 2 - 10, client.width(), 20);
}

QSize Form1::clientSize() const {
    return centralWidget()->size();
}

// The window's size hint holds the opening client area below the menu bar; a size saved on a
// larger screen is kept within this one.
void Form1::restoreSize(const QSettings& settings) {
    m_objectsDock->restore(settings);
    m_modelDock->restore(settings);
    m_texturesDock->restore(settings);
    const QSize client = settings.value(kClientSizeKey).toSize();
    if (!client.isValid() || client.isEmpty()) return;
    QSize outer = sizeHint() + (client - kOpeningClient);
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        outer = outer.boundedTo(screen->availableGeometry().size());
    resize(outer);
}

// The size the window has when it is not maximised or full screen.
void Form1::saveSize(QSettings& settings) const {
    m_objectsDock->save(settings);
    m_modelDock->save(settings);
    m_texturesDock->save(settings);
    const QSize menu = size() - clientSize();
    const QSize normal = isMaximized() || isFullScreen() ? normalGeometry().size() : size();
    settings.setValue(kClientSizeKey, normal - menu);
}

void Form1::Form_Load() {
    centreOnScreen();
    m_centreOnFrame = frameGeometry().size() == size();
    ResetViews();
}

// Centred in real arithmetic on the outer size, whatever the platform's first placement.
void Form1::centreOnScreen() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->geometry();
    const QRect outer = frameGeometry();
    const double left = area.x() + (area.width() - outer.width()) / 2.0;
    const double top = area.y() + (area.height() - outer.height()) / 2.0;
    move(int(roundHalfEven(left)), int(roundHalfEven(top)));
}

bool Form1::event(QEvent* event) {
    // A window manager adds its title bar and borders once the window is shown; the window is
    // placed, moved or activated then, and the frame's size is known from that moment.
    const QEvent::Type type = event->type();
    const bool placed = type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize ||
                        type == QEvent::WindowActivate;
    if (m_centreOnFrame && placed && frameGeometry().size() != size()) {
        m_centreOnFrame = false;
        centreOnScreen();
    }
    if (type == QEvent::WindowActivate)
        QMetaObject::invokeMethod(
            this, [this] { noticeDiskChange(); }, Qt::QueuedConnection);
    return QMainWindow::event(event);
}

void Form1::ResetViews() {
    Frame1->hide();
    Frame2->hide();
    Frame3->hide();
    Frame4->hide();
    switchTextureCommands(false);
    showOwnPixelsState();
    showTravelState();
    switchDocumentCommands(false);
    showStartHint();
}

// The one line on how to start, while nothing is loaded and no panel shows.
void Form1::showStartHint() {
    bool panel = false;
    for (QGroupBox* frame : panels()) panel = panel || !frame->isHidden();
    m_startHint->setVisible(!m_state.map.hasDocument() && !panel);
}

void Form1::EnableDocumentCommands() {
    switchDocumentCommands(true);
}

// ---- Commands ----

// Whether a modified document may be let go before `action`: the user is asked, and may save it.
bool Form1::mayDiscard(const char* action) {
    bool goOn = false;
    command(kNotSaved, [&] { goOn = settleChanges(m_state.map, m_dialogs, action); });
    return goOn;
}

// The RAW commands work on the file chosen in their dialog, never through the document: it stays
// as it was, reachable through View Bitmap and Edit Textures, so nothing is asked before them.
void Form1::XTIMAGE_Click() {
    const Views before = views();
    ResetViews();
    repaint();  // the hidden panel leaves the screen before a dialog opens
    bool exported = false;
    command(kNotExported, [&] {
        const RawExportResult result = RawExport(m_state.map, m_dialogs);
        if (!result.file.isDone()) return;
        Frame1->showExport(result.file.path, result.rows);
        exported = true;
    });
    restoreViews(
        {exported ? static_cast<QGroupBox*>(Frame1) : before.panel, before.documentCommands});
    showStartHint();
}

// The import panel stands beside the document: View Bitmap and Save Wad File still reach it.
void Form1::IMIMAGE_Click() {
    const bool document = views().documentCommands;
    ResetViews();
    Frame2->show();
    showStartHint();
    if (document) EnableDocumentCommands();
}

// A done import shows no panel, so the status bar says what it did; an import into the
// document's own file asks whether to load it again, since the document no longer matches it.
void Form1::Command1_Click() {
    const Views before = views();
    ResetViews();
    repaint();
    const int replacements = m_replacements;
    bool imported = false;
    QString status;
    command(kNotImported, [&] {
        const FileResult result = RawImport(m_state.map, m_dialogs);
        if (!result.isDone()) return;
        imported = true;
        const QString wad = QFileInfo(QString::fromStdString(result.path)).fileName();
        status = QString("Imported %1.raw into %1").arg(wad);
        if (!isDocumentFile(m_state.map, result.path)) {
            status += ".";
        } else if (offerReload(m_state.map, m_dialogs, result.path)) {
            status += " and loaded it again.";
        } else {
            status += "; your document was kept as it was: saving it writes over the import.";
        }
    });
    if (m_replacements != replacements) {
        showMapView();
    } else {
        restoreViews({imported ? nullptr : before.panel, before.documentCommands});
    }
    showStartHint();
    if (!status.isEmpty()) showStatus(status);
}

void Form1::LDWAD_Click() {
    if (!mayDiscard(kLoading)) return;
    replacingCommand(kNotLoaded, [this] {
        // Nothing chosen, a damaged file, no map image or no memory: the document stays.
        const FileResult loaded = LoadWad(m_state.map, m_dialogs);
        if (!loaded.isDone()) return;
        showMapView();
        offerRecovery(loaded.path);
    });
}

void Form1::openWad(const std::string& path) {
    if (!mayDiscard(kLoading)) return;
    replacingCommand(kNotLoaded, [this, &path] {
        if (!LoadWad(m_state.map, m_dialogs, path).isDone()) return;
        showMapView();
        offerRecovery(path);
    });
}

Form1::Views Form1::views() const {
    Views shown;
    for (QGroupBox* panel : panels()) {
        if (!panel->isHidden()) shown.panel = panel;
    }
    shown.documentCommands = SVWAD->isEnabled();
    return shown;
}

void Form1::restoreViews(const Views& views) {
    ResetViews();
    if (views.panel) views.panel->show();
    if (views.documentCommands) EnableDocumentCommands();
    if (views.panel == Frame4) enableTextureCommands();
}

void Form1::enableTextureCommands() {
    switchTextureCommands(true);
    showOwnPixelsState();
    showTravelState();
}

void Form1::showOwnPixelsState() {
    OWNPIXELS->setEnabled(!Frame4->isHidden() && Frame4->sharingRecords() > 0);
}

// A command that may replace the document: the panels hide while it runs (a hidden panel does
// not follow a map that is replaced), and when it ends without replacing the document the window
// is as it was, so the loaded document and its edits stay reachable.
template <typename Command>
void Form1::replacingCommand(const char* headline, Command&& body) {
    const Views before = views();
    ResetViews();
    repaint();  // the hidden panel leaves the screen before a dialog opens
    const int replacements = m_replacements;
    command(headline, body);
    if (m_replacements == replacements) {
        restoreViews(before);
    } else if (m_state.map.hasDocument()) {
        EnableDocumentCommands();
    }
    showStartHint();
}

void Form1::runReplacingCommand(const char* headline, const std::function<void()>& body) {
    replacingCommand(headline, body);
}

// The map view for the document; when memory for the view runs out, no panel shows.
void Form1::showMapView() {
    try {
        Frame3->present();
    } catch (const std::bad_alloc&) {
        m_notices.post(kViewOutOfMemory);
    }
    EnableDocumentCommands();
}

void Form1::VWbitmap_Click() {
    // The texture the editor last showed (the map's mark follows it) comes into sight.
    ResetViews();
    command(kNotLoaded, [this] { showMapView(); });
}

void Form1::SVBITMAP_Click() {
    command(kNotSaved, [this] { SaveAsBitmap(m_state.map, m_dialogs); });
}

void Form1::LDBITMAP_Click() {
    command(kNotLoaded, [this] { LoadBitmap(m_state.map, m_dialogs); });
}

void Form1::ED_TEXTURE_Click() {
    ResetViews();
    command(kNotLoaded, [this] {
        try {
            Frame4->open();
            m_state.editor.current().markShown();
            EnableDocumentCommands();
            enableTextureCommands();
        } catch (const std::bad_alloc&) {
            Frame4->hide();
            m_notices.post(kEditorCannotOpen);
            showMapView();
        }
    });
}

// A double click on the map view: "Edit Textures", then the texture as "Texture :" opens it.
void Form1::openTexture(int texture) {
    const Notices::Handling handling(m_notices);
    ED_TEXTURE_Click();
    if (Frame4->isHidden()) return;  // no memory for the editor
    Frame4->openTexture(std::int16_t(texture));
}

void Form1::EXTEXTURE_Click() {
    if (Frame4->isHidden()) return;
    command(kNotSaved, [this] { ExportTexture(m_state.map, m_state.editor, m_dialogs); });
}

void Form1::IMTEXTURE_Click() {
    if (Frame4->isHidden()) return;
    command(kNotImported, [this] { ImportTexture(m_state.map, m_state.editor, m_dialogs); });
}

void Form1::OWNPIXELS_Click() {
    if (Frame4->isHidden() || !OWNPIXELS->isEnabled()) return;
    command(kNoFreePlace, [this] { GiveTextureOwnPixels(m_state.map, m_state.editor, m_dialogs); });
}

void Form1::ADDPAGE_Click() {
    if (!EDITMENU->menuAction()->isEnabled() || !m_state.map.hasDocument()) return;
    command(kPageNotAdded, [this] {
        try {
            AddTexturePage(m_state.map, m_dialogs);
        } catch (const SurfaceException& error) {
            m_notices.post(surfaceFailureMessage(kPageNotAdded, error));
        }
    });
}

// The View menu works on the map view; a shortcut reaches here only through a menu the user could
// open. Nothing of it changes the document.
void Form1::VIEWOPTIONS_Click() {
    Frame3->setOverlay(
        {VWOUTLINES->isChecked(), VWFREE->isChecked(), VWGRID->isChecked(), VWUNUSED->isChecked()});
}

void Form1::ZOOMIN_Click() {
    if (VIEWMENU->menuAction()->isEnabled()) command(kNotLoaded, [this] { Frame3->zoomIn(); });
}

void Form1::ZOOMOUT_Click() {
    if (VIEWMENU->menuAction()->isEnabled()) command(kNotLoaded, [this] { Frame3->zoomOut(); });
}

void Form1::ZOOMACTUAL_Click() {
    if (VIEWMENU->menuAction()->isEnabled()) command(kNotLoaded, [this] { Frame3->setZoom(1); });
}

void Form1::FITWIDTH_Click() {
    if (VIEWMENU->menuAction()->isEnabled()) command(kNotLoaded, [this] { Frame3->fitWidth(); });
}

void Form1::UNDO_Click() {
    applyStep(&MapModel::undo, kNotUndone);
}

void Form1::REDO_Click() {
    applyStep(&MapModel::redo, kNotRedone);
}

// Applies an undo or a redo; the views follow what it changed. A step made on another texture
// opens that texture in the editor, where the user sees it come back.
void Form1::applyStep(std::optional<MapModel::Applied> (MapModel::*step)(), const char* headline) {
    // A shortcut reaches here only through a menu the user could open.
    if (!EDITMENU->menuAction()->isEnabled()) return;
    command(headline, [&] {
        std::optional<MapModel::Applied> applied;
        try {
            applied = (m_state.map.*step)();
        } catch (const SurfaceException& error) {
            m_notices.post(surfaceFailureMessage(headline, error));
            return;
        }
        if (applied && applied->texture >= 0 && applied->texture <= kLastReachableTexture &&
            !Frame4->isHidden() && applied->texture != m_state.editor.CurrentTexture()) {
            Frame4->openTexture(std::int16_t(applied->texture));
        }
    });
}

void Form1::mapReplaced() {
    ++m_replacements;
}

void Form1::historyChanged() {
    UNDO->setEnabled(m_state.map.canUndo());
    REDO->setEnabled(m_state.map.canRedo());
    showDocumentInTitle();
    showStartHint();
    m_autosave.changed();
}

// "Vellumor" while nothing is loaded, else the file's name with the platform's modified mark.
void Form1::showDocumentInTitle() {
    const MapModel& map = m_state.map;
    if (!map.hasDocument()) {
        setWindowFilePath({});
        setWindowTitle("Vellumor");
        setWindowModified(false);
        return;
    }
    const QString path = QString::fromStdString(map.documentPath());
    setWindowFilePath(path);
    setWindowTitle(QString::fromStdString(documentName(map) + "[*]" + outsideEditingNote()) +
                   " - Vellumor");
    // Qt redoes the title and sends an event even when the mark stays: only a change goes on.
    if (isWindowModified() != map.modified()) setWindowModified(map.modified());
}

void Form1::SAVE_Click() {
    command(kNotSaved, [this] { SaveWadInPlace(m_state.map, m_dialogs); });
}

void Form1::SVWAD_Click() {
    command(kNotSaved, [this] { SaveWad(m_state.map, m_dialogs); });
}

void Form1::EXIT_Click() {
    if (!mayDiscard(kExiting)) return;
    m_autosave.discard();
    endProgram();
}

void Form1::closeEvent(QCloseEvent* event) {
    if (!mayDiscard(kExiting)) {
        event->ignore();
        return;
    }
    m_autosave.discard();
    event->accept();
    endProgram();
}

// The desktop session ends: asked as Exit asks where the session manager lets the program ask.
void Form1::commitSession(QSessionManager& manager) {
    if (manager.allowsInteraction()) {
        const bool goOn = mayDiscard(kExiting);
        manager.release();
        if (!goOn) manager.cancel();
        return;
    }
    // No question allowed: the changes are kept in a recovery copy.
    m_autosave.saveNow();
    m_autosave.finishWrite();
}

bool Form1::offerRecovery(const std::optional<std::string>& original) {
    const Notices::Handling handling(m_notices);  // at start it runs outside any command
    const RecoveryStore& store = m_autosave.store();
    std::vector<RecoveryStore::Copy> copies;
    if (!original) {
        copies = store.offered();
    } else if (std::optional<RecoveryStore::Copy> copy = store.offeredFor(*original)) {
        copies.push_back(std::move(*copy));
    }
    for (const RecoveryStore::Copy& copy : copies) {
        const Answer answer =
            m_dialogs.ask(QuestionKind::RecoverDiscard, "Recover unsaved changes to " +
                                                            documentName(copy.original) + " from " +
                                                            copy.time + "?");
        if (answer == Answer::Discard) {
            RecoveryStore::removeCopy(copy.path);
            continue;
        }
        if (answer != Answer::Recover) continue;
        // A damaged copy is refused as any damaged WAD is, and kept for the user to look at.
        WadDocument recovered;
        std::string namesNote;
        const FileResult read = readWadWithNames(copy.path, recovered, namesNote);
        if (!reportOutcome(m_dialogs, read, kNotLoaded)) continue;
        const FileResult made = withMapImage(m_dialogs, kNotLoaded, copy.path, read, [&] {
            m_state.map.replaceDocument(std::move(recovered), copy.original, copy.stamp);
        });
        if (!made.isDone()) continue;
        if (!namesNote.empty()) m_notices.post(namesNote);
        m_autosave.adopt(copy.path);
        m_state.map.markModified();
        ResetViews();
        showMapView();
        return true;
    }
    return false;
}

namespace {

// The one local ".wad" file a drag carries, or nothing.
std::optional<std::string> draggedWad(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1) return std::nullopt;
    const QUrl url = data->urls().first();
    if (!url.isLocalFile() || !url.toLocalFile().endsWith(".wad", Qt::CaseInsensitive))
        return std::nullopt;
    return url.toLocalFile().toStdString();
}

}  // namespace

void Form1::dragEnterEvent(QDragEnterEvent* event) {
    if (draggedWad(event->mimeData())) event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event) {
    const std::optional<std::string> path = draggedWad(event->mimeData());
    if (!path) return;
    event->acceptProposedAction();
    // Loaded once the drop is over: the program that dragged it is not kept waiting while a
    // message is open.
    QMetaObject::invokeMethod(
        this, [this, wad = *path] { openWad(wad); }, Qt::QueuedConnection);
}

}  // namespace vellumor
