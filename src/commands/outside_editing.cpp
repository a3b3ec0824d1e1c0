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
#include <utility>

#include "commands/messages.h"
#include "document/platform.h"
#include "editor/texture_geometry.h"

namespace vellumor {

namespace {

const char* const kLockName = "in-use.lock";
const char* const kNotOpened = "The texture could not be opened in an image editor.";
const char* const kNotReadBack = "The image editor's save could not be put into the texture.";

// "texture 3" or "textures 3, 5".
std::string textureList(const std::vector<int>& textures) {
    std::string list;
    for (int texture : textures) list += (list.empty() ? "" : ", ") + std::to_string(texture);
    return (textures.size() == 1 ? "texture " : "textures ") + list;
}

}  // namespace

EditorCommand editorCommand(const std::string& command, const std::string& path) {
    EditorCommand result;
    std::string word;
    bool inWord = false, named = false;
    char quote = 0;
    for (std::size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        const char next = i + 1 < command.size() ? command[i + 1] : 0;
        if (quote == 0 && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
            if (inWord) result.words.push_back(std::exchange(word, {}));
            inWord = false;
            continue;
        }
        inWord = true;
        if (quote == 0 && (c == '\'' || c == '"')) {
            quote = c;
        } else if (c == quote) {
            quote = 0;
        } else if (quote == '"' && c == '\\' && (next == '"' || next == '\\')) {
            word += next;
            ++i;
        } else if (c == '%' && (next == 'f' || next == 'F' || next == 'u' || next == 'U')) {
            word += path;
            named = true;
            ++i;
        } else if (c == '%' && next == '%') {
            word += '%';
            ++i;
        } else {
            word += c;
        }
    }
    if (quote != 0) {
        result.words.clear();
        result.problem = std::string("The image editor's command has a ") +
                         (quote == '"' ? "double" : "single") + " quote that is not closed.";
        return result;
    }
    if (inWord) result.words.push_back(std::move(word));
    if (result.words.empty()) {
        result.problem = "The image editor's command is empty.";
        return result;
    }
    if (!named) result.words.push_back(path);
    return result;
}

struct OutsideEditing::Watch {
    int texture = -1;
    QString path;
    // Deleted later: a watch may end from within its own timer's timeout (a question open).
    std::unique_ptr<QTimer, void (*)(QTimer*)> timer{new QTimer,
                                                     [](QTimer* t) { t->deleteLater(); }};
    FileState snapshot;  // the file when it last changed
    std::vector<std::uint8_t>
        lastBytes;   // what was last written or read: the same again is no save
    Texels written;  // the texels the file held when written or last taken in: what a save changed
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
    watch->written = {rect.TexWidth, rect.TexHeight, texturePixels(m_map, rect)};
    const FileResult written =
        writeTextureImage(path, rect.TexWidth, rect.TexHeight, watch->written.texels);
    if (!written.isDone()) {
        m_dialogs.showMessage(failureMessage(kNotOpened, written));
        return false;
    }
    watch->lastBytes = platform::readRegularFile(path, kMaxFileBytes).bytes;
    watch->snapshot = stateOf(watch->path);
    m_ended.erase(texture);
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
    m_ended[texture] = found->second->path;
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
    if (m_watches.empty() || m_map.history().canUndo() || m_map.history().canRedo()) return;
    const std::vector<int> open = textures();
    stopAll();
    notice("Another WAD was loaded: saves of " + textureList(open) +
           " in the image editor are no longer taken in, and " +
           (open.size() == 1 ? "its file was" : "their files were") + " removed");
}

void OutsideEditing::notice(const std::string& text) {
    if (onNotice) onNotice(text);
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

// A file renamed over the watched one, or made anew, shows as a change of the folder. So does a
// save that comes after its watch ended: it is not taken in, and the user is told.
void OutsideEditing::folderChanged() {
    for (auto& [texture, watch] : m_watches) {
        if (stateOf(watch->path) != watch->snapshot) touched(*watch);
    }
    for (const auto& [texture, path] : m_ended) {
        if (!QFile::remove(path)) continue;
        notice("The image editor saved texture " + std::to_string(texture) +
               " after its file was closed: that save was not taken in. Edit in Image Editor "
               "opens the texture again");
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
    if (m_asking) {  // one question at a time: this save is looked at once it is answered
        watch.timer->start(m_settle);
        return;
    }
    platform::RegularFileRead read =
        platform::readRegularFile(watch.path.toStdString(), kMaxFileBytes);
    if (read.missing) return;  // mid-rename: the new file shows as a change of the folder
    if (!read.problem.empty()) {
        m_asking = true;
        m_dialogs.showMessage(failureMessage(
            kNotReadBack, FileResult::failed(watch.path.toStdString(), read.problem)));
        m_asking = false;
        return;
    }
    if (read.bytes == watch.lastBytes) return;
    if (!isCompletePng(read.bytes.data(), read.bytes.size()))
        return;  // the next change finishes it
    Picture image;
    std::string reason;
    if (!decodePicture(read.bytes.data(), read.bytes.size(), image, reason)) {
        // Said once for these bytes; the editor's next save is looked at afresh.
        watch.lastBytes = std::move(read.bytes);
        m_asking = true;
        m_dialogs.showMessage(std::string(kNotReadBack) + "\n\n" + reason + ".");
        m_asking = false;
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
    // Kept before a question: the same save seen again while it is open is not asked about twice.
    std::vector<std::uint8_t> previous = std::exchange(watch.lastBytes, std::move(read.bytes));
    // The question may open a dialog, and the watch may end while it is open.
    std::optional<Fit> fit = watch.fit;
    const Texels written = watch.written;
    Texels saved;
    PutOutcome outcome = PutOutcome::Unchanged;
    m_asking = true;
    const auto change = [&] {
        try {
            outcome = takeIn(texture, rect, image, written, fit, saved);
        } catch (const std::bad_alloc&) {
            m_dialogs.showMessage(memoryFailureMessage(kNotReadBack));
        }
    };
    runChange ? runChange(change) : change();
    m_asking = false;
    const auto still = m_watches.find(texture);
    if (still == m_watches.end()) return;
    Watch& kept = *still->second;
    kept.fit = fit;
    if (outcome == PutOutcome::Cancelled || saved.texels.empty()) {
        // Nothing was taken in: the same file saved again is looked at (and asked about) again.
        kept.lastBytes = std::move(previous);
        return;
    }
    kept.written = {rect.TexWidth, rect.TexHeight, texturePixels(m_map, rect)};
    // A file of the texture's size is made to show what the texture now holds; one of another
    // size keeps the editor's size.
    if (image.width == rect.TexWidth && image.height == rect.TexHeight &&
        kept.written.texels != saved.texels) {
        writeAgain(kept);
    }
    if (outcome == PutOutcome::Put && onApplied) onApplied(texture);
}

// The save's texels at the texture's size (`saved`, the size question answered when the image has
// another), then only those it changed since its file was written go into the texture, as one
// step. Where the texture changed the same texel meanwhile to another colour, the user chooses.
PutOutcome OutsideEditing::takeIn(int texture, const TextureRect& rect, const Picture& image,
                                  const Texels& written, std::optional<Fit>& fit, Texels& saved) {
    const int width = rect.TexWidth, height = rect.TexHeight;
    const std::vector<RgbTriple> current = texturePixels(m_map, rect);
    if (image.width == width && image.height == height) {
        saved = {width, height, texelsOf(image, width, height)};
    } else {
        if (!fit) {
            const Answer answer =
                m_dialogs.ask(QuestionKind::ScaleCropCancel,
                              sizeQuestion(image.width, image.height, width, height));
            if (answer == Answer::Scale) fit = Fit::Scale;
            if (answer == Answer::Crop) fit = Fit::Crop;
            if (!fit) return PutOutcome::Cancelled;
        }
        if (*fit == Fit::Scale) {
            saved = {width, height, scaledTexels(image, width, height)};
        } else {
            // Past a smaller image the texture stays as it is.
            saved = {width, height, current};
            const int w = std::min(width, image.width), h = std::min(height, image.height);
            const std::vector<RgbTriple> part = texelsOf(image, w, h);
            for (int r = 0; r < h; ++r) {
                std::copy_n(part.begin() + std::ptrdiff_t(r) * w, w,
                            saved.texels.begin() + std::ptrdiff_t(r) * width);
            }
        }
    }

    std::vector<RgbTriple> merged = saved.texels;
    std::vector<std::size_t> both;
    // A texture whose size changed since its file was written has nothing to compare with: the
    // save goes in whole, as its size question said.
    if (written.width == width && written.height == height) {
        for (std::size_t i = 0; i < merged.size(); ++i) {
            if (saved.texels[i] == written.texels[i]) {
                merged[i] = current[i];
            } else if (current[i] != written.texels[i] && current[i] != saved.texels[i]) {
                both.push_back(i);
            }
        }
    }
    if (!both.empty()) {
        const std::string count = std::to_string(both.size()) +
                                  (both.size() == 1 ? " texel that was" : " texels that were");
        const Answer answer = m_dialogs.ask(
            QuestionKind::YesNo,
            "The image editor's save of texture " + std::to_string(texture) + " changes " + count +
                " also changed here since its file was written. Take the image editor's colours "
                "for them?\n\nNo keeps the colours here. The rest of the save is taken in either "
                "way.");
        if (answer != Answer::Yes) {
            for (std::size_t i : both) merged[i] = current[i];
        }
    }
    std::optional<Fit> sameSize;
    return putImageIntoTexture(m_map, texture, rect, pictureOf(width, height, merged), m_dialogs,
                               sameSize);
}

// The file gets the texture's texels, so that the editor shows them when it loads it again; its
// own change of the file is then no save.
void OutsideEditing::writeAgain(Watch& watch) {
    const std::string path = watch.path.toStdString();
    const FileResult written =
        writeTextureImage(path, watch.written.width, watch.written.height, watch.written.texels);
    if (!written.isDone()) {
        notice("Texture " + std::to_string(watch.texture) +
               " keeps texels its image editor's file does not show, and the file could not be "
               "written again: " +
               written.reason);
        return;
    }
    watch.lastBytes = platform::readRegularFile(path, kMaxFileBytes).bytes;
    notice("Texture " + std::to_string(watch.texture) +
           " kept texels changed here since its file was written; the file was written again "
           "with them, and the image editor shows them when it loads it again");
}

}  // namespace vellumor
