// SPDX-License-Identifier: MIT
#include "commands/outside_editing.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <new>

#include "commands/messages.h"
#include "editor/texture_geometry.h"

namespace vellumor {

namespace {

// An image editor's file of a texture is never this large; a larger one is not read.
constexpr qint64 kMaxFileBytes = qint64(64) << 20;

const char* const kLockName = "in-use.lock";
const char* const kNotOpened = "The texture could not be opened in an image editor.";
const char* const kNotReadBack = "The image editor's save could not be put into the texture.";

}  // namespace

struct OutsideEditing::Watch {
    int texture = -1;
    QString path;
    // Deleted later: a watch may end from within its own timer's timeout (a question open).
    std::unique_ptr<QTimer, void (*)(QTimer*)> timer{new QTimer,
                                                     [](QTimer* t) { t->deleteLater(); }};
    FileState snapshot;      // the file when it last changed
    QByteArray lastBytes;    // what was last written or read: the same again is no save
    std::optional<Fit> fit;  // the answer for an image of another size ...
    int fitSizes[4] = {};    // ... given for this image and texture size
};

OutsideEditing::OutsideEditing(MapModel& map, Dialogs& dialogs, Opener opener,
                               const QString& parent)
    : m_map(map),
      m_dialogs(dialogs),
      m_opener(std::move(opener)),
      m_watcher(new QFileSystemWatcher(this)) {
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this,
            [this](const QString& path) { fileChanged(path); });
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { folderChanged(); });
    m_map.addListener(this);
    QDir().mkpath(parent);
    removeAbandonedFolders(parent);
    m_dir = std::make_unique<QTemporaryDir>(QDir(parent).filePath("edit-XXXXXX"));
    if (!m_dir->isValid()) return;
    // The lock says the folder is in use for as long as this run lives.
    m_lock = std::make_unique<QLockFile>(QDir(m_dir->path()).filePath(kLockName));
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) m_folder = m_dir->path();
}

// The folders of runs that ended without removing theirs (a crash, a killed process): their lock
// names a process that is gone. A folder without a lock is one being made: it stays.
void OutsideEditing::removeAbandonedFolders(const QString& parent) {
    const QDir folders(parent);
    for (const QString& name : folders.entryList({"edit-*"}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        QDir folder(folders.filePath(name));
        if (!folder.exists(kLockName)) continue;
        QLockFile lock(folder.filePath(kLockName));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0)) continue;
        lock.unlock();
        folder.removeRecursively();
    }
}

OutsideEditing::~OutsideEditing() {
    m_map.removeListener(this);
    m_watches.clear();
    m_lock.reset();
    // m_dir removes the folder with whatever is left in it.
}

bool OutsideEditing::start(int texture) {
    const WadDocument& document = m_map.document();
    if (texture < 0 || std::size_t(texture) >= document.Textures.size()) return false;
    if (m_watches.count(texture)) endWatch(texture);
    if (m_folder.isEmpty()) {
        m_dialogs.showMessage(std::string(kNotOpened) +
                              "\n\nNo private folder could be made under " +
                              QFileInfo(m_dir->path()).absolutePath().toStdString() + ".");
        return false;
    }
    const TextureRect rect = ComputeTextureRect(document.Textures[std::size_t(texture)]);
    auto watch = std::make_unique<Watch>();
    watch->texture = texture;
    watch->path = QDir(m_folder).filePath(QString("texture-%1.png").arg(texture));
    const std::string path = watch->path.toStdString();
    const FileResult written =
        writeTextureImage(path, rect.TexWidth, rect.TexHeight, texturePixels(m_map, rect));
    if (!written.isDone()) {
        m_dialogs.showMessage(failureMessage(kNotOpened, written));
        return false;
    }
    QFile file(watch->path);
    if (file.open(QIODevice::ReadOnly)) watch->lastBytes = file.readAll();
    watch->snapshot = stateOf(watch->path);
    watch->timer->setSingleShot(true);
    connect(watch->timer.get(), &QTimer::timeout, this, [this, texture] { settled(texture); });
    m_watcher->addPath(watch->path);
    if (!m_watcher->directories().contains(m_folder)) m_watcher->addPath(m_folder);
    m_watches.emplace(texture, std::move(watch));

    const std::string why = m_opener(path);
    if (!why.empty()) {
        endWatch(texture);
        m_dialogs.showMessage(std::string(kNotOpened) + "\n\n" + why);
        if (onChanged) onChanged();
        return false;
    }
    if (onChanged) onChanged();
    return true;
}

void OutsideEditing::stop(int texture) {
    if (!m_watches.count(texture)) return;
    endWatch(texture);
    if (onChanged) onChanged();
}

void OutsideEditing::stopAll() {
    if (m_watches.empty()) return;
    while (!m_watches.empty()) endWatch(m_watches.begin()->first);
    if (onChanged) onChanged();
}

void OutsideEditing::endWatch(int texture) {
    const auto found = m_watches.find(texture);
    if (found == m_watches.end()) return;
    m_watcher->removePath(found->second->path);
    QFile::remove(found->second->path);
    m_watches.erase(found);
}

std::vector<int> OutsideEditing::textures() const {
    std::vector<int> open;
    for (const auto& [texture, watch] : m_watches) open.push_back(texture);
    return open;
}

std::string OutsideEditing::filePath(int texture) const {
    const auto found = m_watches.find(texture);
    return found == m_watches.end() ? std::string() : found->second->path.toStdString();
}

// Another document, or the same one read afresh, starts a new history: the files belong to the
// old one.
void OutsideEditing::mapReplaced() {
    if (!m_map.history().canUndo() && !m_map.history().canRedo()) stopAll();
}

OutsideEditing::FileState OutsideEditing::stateOf(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return {};
    return {true, info.size(), info.lastModified().toMSecsSinceEpoch()};
}

void OutsideEditing::fileChanged(const QString& path) {
    for (auto& [texture, watch] : m_watches) {
        if (watch->path == path) touched(*watch);
    }
}

// A file renamed over the watched one, or made anew, shows as a change of the folder.
void OutsideEditing::folderChanged() {
    for (auto& [texture, watch] : m_watches) {
        if (stateOf(watch->path) != watch->snapshot) touched(*watch);
    }
}

void OutsideEditing::touched(Watch& watch) {
    // A rename over the file ends the system's watch of it: the path is watched again.
    if (QFileInfo::exists(watch.path) && !m_watcher->files().contains(watch.path))
        m_watcher->addPath(watch.path);
    watch.snapshot = stateOf(watch.path);
    watch.timer->start(m_settle);
}

void OutsideEditing::settled(int texture) {
    const auto found = m_watches.find(texture);
    if (found == m_watches.end()) return;
    Watch& watch = *found->second;
    const FileState now = stateOf(watch.path);
    if (now != watch.snapshot) {
        touched(watch);
        return;
    }
    if (!now.exists) return;  // mid-rename: the new file shows as a change of the folder
    readBack(watch);
}

void OutsideEditing::readBack(Watch& watch) {
    QFile file(watch.path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) return;
    const QByteArray bytes = file.readAll();
    if (bytes == watch.lastBytes) return;
    if (m_asking) {  // one question at a time: this save is looked at once it is answered
        watch.timer->start(m_settle);
        return;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    if (!isCompletePng(data, std::size_t(bytes.size()))) return;  // the next change finishes it
    Picture image;
    std::string reason;
    watch.lastBytes = bytes;
    if (!decodePicture(data, std::size_t(bytes.size()), image, reason)) {
        // Said once for these bytes; the editor's next save is looked at afresh.
        m_dialogs.showMessage(std::string(kNotReadBack) + "\n\n" + reason + ".");
        return;
    }

    const int texture = watch.texture;
    const WadDocument& document = m_map.document();
    if (std::size_t(texture) >= document.Textures.size()) return;
    const TextureRect rect = ComputeTextureRect(document.Textures[std::size_t(texture)]);
    const int sizes[4] = {image.width, image.height, rect.TexWidth, rect.TexHeight};
    if (!std::equal(sizes, sizes + 4, watch.fitSizes)) {
        watch.fit.reset();
        std::copy(sizes, sizes + 4, watch.fitSizes);
    }
    // The question may open a dialog, and the watch may end while it is open.
    std::optional<Fit> fit = watch.fit;
    PutOutcome outcome = PutOutcome::Unchanged;
    m_asking = true;
    const auto change = [&] {
        try {
            outcome = putImageIntoTexture(m_map, texture, rect, image, m_dialogs, fit);
        } catch (const std::bad_alloc&) {
            m_dialogs.showMessage(memoryFailureMessage(kNotReadBack));
        }
    };
    runChange ? runChange(change) : change();
    m_asking = false;
    if (const auto still = m_watches.find(texture); still != m_watches.end())
        still->second->fit = fit;
    if (outcome == PutOutcome::Put && onApplied) onApplied(texture);
}

}  // namespace vellumor
