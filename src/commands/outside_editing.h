// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/dialogs.h"
#include "commands/texture_transfer.h"
#include "editor/map_model.h"

class QFileSystemWatcher;
class QLockFile;
class QTemporaryDir;
class QTimer;

namespace vellumor {

// The program and arguments that the image editor's command line `command` runs to open `path`:
// words split at blanks, single or double quotes grouping words (a backslash before " or before
// a backslash in double quotes stands for that character), %f, %F, %u and %U the path and %% a
// percent sign, anywhere in a word. The path is added as the last argument when no word names
// it. Never run through a shell.
struct EditorCommand {
    std::vector<std::string> words;  // the program, then its arguments
    std::string problem;             // why the command cannot run; empty when it can
};
EditorCommand editorCommand(const std::string& command, const std::string& path);

// Textures open in an image editor outside the program: each is written as a PNG file into a
// private folder, opened, and watched; every save the editor makes comes back into its texture as
// one step of the history. A file is read only once it is a whole PNG whose size and time have
// stopped changing, so a write under way, a file cut short or an editor's rename dance is never
// read half; only a regular file of a bounded size is read at all. A save takes in only the
// texels it changed since its file was written: texels changed in the program meanwhile (by
// painting, or by another texture's save that shares them) stay, the user is asked where both
// changed one, and the file is written again to show them. The watches end with the document;
// each file goes when its watch ends.
class OutsideEditing final : public QObject, private MapModel::Listener {
    Q_OBJECT
public:
    // Opens `path` in the image editor; returns an empty text when it started, else why not.
    using Opener = std::function<std::string(const std::string& path)>;

    // The files go into a new folder under `parent`, removed with this object; folders there that
    // earlier runs left behind are removed first.
    OutsideEditing(MapModel& map, Dialogs& dialogs, Opener opener, const QString& parent);
    // An image editor's file of a texture is never larger; a larger one is not read.
    static constexpr std::size_t kMaxFileBytes = std::size_t(64) << 20;
    ~OutsideEditing() override;

    // Edit in Image Editor on texture `texture`: written, opened and watched (a texture already
    // open outside is opened again). A file that cannot be written or an editor that cannot start
    // is reported, and no watch stays. Returns whether the texture is open outside.
    bool start(int texture);
    // Ends the watch of `texture`, or of every texture, removing the files.
    void stop(int texture);
    void stopAll();

    // The textures open outside, lowest first, and the file of one.
    std::vector<int> textures() const;
    std::string filePath(int texture) const;
    const QString& folder() const { return m_folder; }

    // How long a changed file must keep its size and time before it is read.
    void setSettleMilliseconds(int milliseconds) { m_settle = milliseconds; }
    // Which textures are open outside changed.
    std::function<void()> onChanged;
    // A save came back into texture `texture` as a step.
    std::function<void(int texture)> onApplied;
    // Something the user should know that asks for no answer, for the status line.
    std::function<void(const std::string& text)> onNotice;
    // Runs each change a save makes, as the window runs a command (empty: runs it as it is).
    std::function<void(const std::function<void()>& change)> runChange;

private:
    struct Watch;
    // A texture's texels, rows top first.
    struct Texels {
        int width = 0, height = 0;
        std::vector<RgbTriple> texels;
    };
    struct FileState {
        bool exists = false;
        qint64 size = -1;
        qint64 modified = -1;
        bool operator==(const FileState&) const = default;
    };

    void mapReplaced() override;
    void fileChanged(const QString& path);
    void folderChanged();
    void touched(Watch& watch);
    void settled(int texture);
    void readBack(Watch& watch);
    PutOutcome takeIn(int texture, const TextureRect& rect, const Picture& image,
                      const Texels& written, std::optional<Fit>& fit, Texels& saved);
    void writeAgain(Watch& watch);
    void notice(const std::string& text);
    static FileState stateOf(const QString& path);
    static void removeAbandonedFolders(const QString& parent);
    void endWatch(int texture);

    MapModel& m_map;
    Dialogs& m_dialogs;
    Opener m_opener;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QLockFile> m_lock;
    QString m_folder;
    QFileSystemWatcher* m_watcher;
    std::map<int, std::unique_ptr<Watch>> m_watches;
    std::map<int, QString> m_ended;  // the files of watches that ended, by texture
    int m_settle = 300;
    bool m_asking = false;  // a save is being put in, and may be asking about its size
};

}  // namespace vellumor
