// SPDX-License-Identifier: MIT
// The window's items that move a texture to and from other programs: the clipboard and the
// desktop's image editor.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>

#include "commands/clipboard.h"
#include "commands/messages.h"
#include "ui/form1.h"
#include "ui/preferences_dialog.h"

namespace vellumor {

namespace {

const char* const kNotCopied = "The texture could not be copied.";
const char* const kNotOpenedOutside = "The texture could not be opened in an image editor.";
// How long a notice of the image editor's files stays in the status line.
constexpr int kNoticeMilliseconds = 10000;

// How long a command's status stays: long enough to be read after a dialog has closed.
constexpr int kStatusMilliseconds = 20000;

// What Copy and Paste act on, decided here once: a text field with the keyboard keeps its own
// copy and paste; otherwise the keys reach the current texture. Qt gives most fields their keys
// first; this catches the rest (a read-only field) before the texture takes them.
class TextFieldKeys final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Shortcut) return false;
        QWidget* focus = QApplication::focusWidget();
        const bool copy = watched->objectName() == "COPYTEXTURE";
        if (auto* line = qobject_cast<QLineEdit*>(focus)) {
            copy ? line->copy() : line->paste();
        } else if (auto* text = qobject_cast<QTextEdit*>(focus)) {
            copy ? text->copy() : text->paste();
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
            copy ? plain->copy() : plain->paste();
        } else {
            return false;
        }
        return true;
    }
};

// The private folder's place: the program's cache location.
QString editingFolderParent() {
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty()) cache = QDir::tempPath();
    return QDir(cache).filePath("vellumor/image-editor");
}

}  // namespace

// What Copy and Paste act on is decided before their items reach the texture.
void Form1::setUpTravel() {
    auto* keys = new TextFieldKeys(this);
    COPYTEXTURE->installEventFilter(keys);
    PASTETEXTURE->installEventFilter(keys);
    m_clipboard = new SystemClipboard(this);
    m_clipboard->changed = [this] { showTravelState(); };
    m_outside = std::make_unique<OutsideEditing>(m_state.map, m_dialogs, openInImageEditor,
                                                 editingFolderParent());
    m_outside->onChanged = [this] {
        m_travelNotice.clear();  // what is open now says more than an older notice
        showTravelState();
        showDocumentInTitle();
    };
    m_outside->onNotice = [this](const std::string& text) { showTravelNotice(text); };
    m_travelNoticeTimer = new QTimer(this);
    m_travelNoticeTimer->setSingleShot(true);
    connect(m_travelNoticeTimer, &QTimer::timeout, this, [this] {
        m_travelNotice.clear();
        showTravelState();
    });
    // What the views post while they follow a save is shown once it is in.
    m_outside->runChange = [this](const std::function<void()>& change) {
        runCommand(kNotOpenedOutside, change);
    };
}

// Copy and Edit in Image Editor while the editor shows; Paste while it shows and the clipboard
// holds an image; Stop while a texture is open outside. The status line shows a notice while it
// lasts, else which textures are open outside.
void Form1::showTravelState() {
    const bool editor = Frame4 && !Frame4->isHidden() && EXTEXTURE->isEnabled();
    COPYTEXTURE->setEnabled(editor);
    PASTETEXTURE->setEnabled(editor && m_clipboard->hasImage());
    EDITOUTSIDE->setEnabled(editor);
    const std::vector<int> open = m_outside->textures();
    STOPOUTSIDE->setEnabled(!open.empty());
    const std::string note = outsideEditingNote();
    if (!m_travelNotice.isEmpty()) {
        statusBar()->show();
        statusBar()->showMessage(m_travelNotice);
    } else if (!open.empty()) {
        statusBar()->show();
        statusBar()->showMessage(QString::fromStdString(note.substr(3)));
    } else if (QStatusBar* bar = findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        bar->clearMessage();
        bar->hide();
    }
}

void Form1::showStatus(const QString& text) {
    QStatusBar* bar = statusBar();
    if (!m_statusFollowed) {
        m_statusFollowed = true;
        // Once it has gone, the bar shows what it showed before, or hides.
        connect(bar, &QStatusBar::messageChanged, this, [this](const QString& message) {
            if (message.isEmpty()) showTravelState();
        });
    }
    bar->show();
    bar->showMessage(text, kStatusMilliseconds);
}

void Form1::showTravelNotice(const std::string& text) {
    m_travelNotice = QString::fromStdString(text);
    m_travelNoticeTimer->start(kNoticeMilliseconds);
    showTravelState();
}

// " - texture 12 is open in an image editor", or the textures (several), or nothing.
std::string Form1::outsideEditingNote() const {
    if (!m_outside) return {};
    const std::vector<int> open = m_outside->textures();
    if (open.empty()) return {};
    std::string list;
    for (int texture : open) list += (list.empty() ? "" : ", ") + std::to_string(texture);
    return open.size() == 1 ? " - texture " + list + " is open in an image editor"
                            : " - textures " + list + " are open in an image editor";
}

void Form1::COPYTEXTURE_Click() {
    if (!COPYTEXTURE->isEnabled()) return;
    runCommand(kNotCopied, [this] { CopyTexture(m_state.map, m_state.editor, *m_clipboard); });
}

void Form1::PASTETEXTURE_Click() {
    if (!PASTETEXTURE->isEnabled()) return;
    runCommand(kNotPasted,
               [this] { PasteIntoTexture(m_state.map, m_state.editor, *m_clipboard, m_dialogs); });
}

// While the editor shows, the paste key is never lost without a word: with Paste off (nothing on
// the clipboard that it takes) the key falls through to the window, which says why. A text field
// keeps the key as its own, also a read-only one that lets it through.
void Form1::keyPressEvent(QKeyEvent* event) {
    const bool editor = Frame4 && !Frame4->isHidden() && EXTEXTURE->isEnabled();
    QWidget* focus = QApplication::focusWidget();
    const bool textField = qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
                           qobject_cast<QPlainTextEdit*>(focus);
    if (event->matches(QKeySequence::Paste) && editor && !textField && !PASTETEXTURE->isEnabled()) {
        runCommand(kNotPasted, [this] {
            PasteIntoTexture(m_state.map, m_state.editor, *m_clipboard, m_dialogs);
        });
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void Form1::EDITOUTSIDE_Click() {
    if (!EDITOUTSIDE->isEnabled()) return;
    runCommand(kNotOpenedOutside, [this] { m_outside->start(m_state.editor.CurrentTexture()); });
}

void Form1::STOPOUTSIDE_Click() {
    m_outside->stopAll();
}

void Form1::PREFERENCES_Click() {
    PreferencesDialog dialog(this);
    dialog.exec();
}

}  // namespace vellumor
