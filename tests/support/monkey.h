// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <QWidget>

#include "support/files.h"
#include "support/program.h"

namespace vellumor::testing::monkey {

// What a careless user does to the window: a menu command as the menus offer it, an Undo or
// Redo shortcut, a mouse press, move, release or double click on a picture surface, a value on a
// scroll bar, a text into a field, a click on a button, a new size for the window; and what
// another program does: changes the loaded file on disk ("append", "rewrite" or "touch" in
// `text`, `value` saying which bytes) while the user works elsewhere, then back in the window.
enum class Kind {
    Menu,
    Shortcut,
    Press,
    Move,
    Release,
    DoubleClick,
    Scroll,
    Type,
    Click,
    Resize,
    Disk
};

// One event, written out whole so that a run can be replayed without its seed. Targets are the
// window's own names: "LDWAD" for a menu item, "Frame4.Picture5" for a panel's control.
struct Event {
    Kind kind = Kind::Menu;
    std::string target;
    int button = 0;  // Press, Release, DoubleClick: 1, 2 or 4 (0: another); Move: those held
    double x = 0;    // in the surface's inner-area pixels, anywhere; Resize: the client area's size
    double y = 0;
    int value = 0;     // Scroll
    std::string text;  // Type: `text` typed `repeat` times over
    int repeat = 1;
    std::string pick;  // what a file dialog the event opens answers: a pool file, "" cancels
    // What a question the event raises is answered: "save", "discard", "cancel", "yes", "no",
    // "load-again", "keep";
    // "" goes on as a program that never asked. After "save", the save dialog answers `saveTo`.
    std::string answer;
    std::string saveTo;
    // How a save asks about a file changed on disk is answered: "overwrite", "save-as" (whose
    // dialog answers `saveTo`) or "cancel".
    std::string overwrite;

    bool operator==(const Event&) const = default;
};

// One line per event, and back; parse() returns nothing for a line it cannot read.
std::string format(const Event& event);
std::optional<Event> parse(const std::string& line);
std::string formatAll(const std::vector<Event>& events);
// Every line that is not empty and does not start with '#'; throws std::invalid_argument for a
// line it cannot read.
std::vector<Event> parseAll(const std::string& text);

// The files the dialogs choose from, made in a fresh folder, the same for every run: good WADs of
// 1 to 300 rows and up to a few thousand textures (some with RAW side files that match, some with
// side files that do not), damaged WADs, bitmaps 256 pixels wide and of other widths, damaged
// bitmaps, PNG maps and textures, a folder, and names that are missing or lie in a missing
// folder.
class FilePool {
public:
    FilePool();
    const TempDir& dir() const { return m_dir; }
    std::string path(const std::string& name) const;

    std::vector<std::string> wads;  // to open as a WAD, good and damaged
    std::vector<std::string> goodWads;
    std::vector<std::string> bitmaps;   // to open as a bitmap (BMP or PNG)
    std::vector<std::string> textures;  // to import into a texture: images of several sizes
    std::vector<std::string> outputs;   // to save to, some of which cannot be written
    std::vector<std::string> all;       // every name above

private:
    TempDir m_dir;
};

// Why a run stopped: the event (counted from 0) after which an invariant failed, and which.
struct Failure {
    std::size_t event = 0;
    std::string what;
};

// The real window on the offscreen platform, shown, with dialogs that answer from a FilePool.
class Monkey {
public:
    explicit Monkey(std::uint64_t seed = 1);
    ~Monkey();

    // A random event among those a user could reach now.
    Event next();
    // Applies the event as a user would (an event the window does not offer now does nothing),
    // then checks every invariant. Returns what failed; empty when everything holds.
    std::string apply(const Event& event);

    // Called just before an event reaches the window and just after, before the invariants are
    // checked; a test may watch the window's own work there.
    std::function<void()> onEventStart;
    std::function<void()> onEventEnd;

    Program& program() { return *m_program; }
    const FilePool& pool() const { return m_pool; }

private:
    std::string check(std::size_t messagesBefore, const Event& event, bool saved,
                      bool modifiedBefore, std::size_t questionsBefore);
    std::string checkHistory();

    // Another program's change of the document's file (`file` holds its bytes now), until the
    // document is loaded or saved anew: no save may write over it without the question.
    struct ForeignChange {
        std::string path;
        Bytes bytes;
    };
    std::string changeDiskFile(const Event& event);
    std::string checkDiskFile(const FileStamp& stampBefore, std::size_t questionsBefore,
                              const std::vector<std::string>& chosen);

    FilePool m_pool;
    std::unique_ptr<Program> m_program;
    QWidget m_elsewhere;  // another program's window, in front while it changes the file
    std::optional<ForeignChange> m_foreign;
    // The document's file holds other content than the document was loaded from or saved as (a
    // change, or an import into it): only then may a save ask before overwriting it.
    bool m_diskDiffers = false;
    std::mt19937_64 m_random;
    // The table and the map when the history last started (a load, the RAW commands).
    struct Start {
        std::vector<TextureRecord> table;
        std::int32_t mapBytes = 0;
        TextureMap map;
    };
    std::optional<Start> m_start;
};

// Runs `events` on a fresh program, checking after each; the first failure, if any.
std::optional<Failure> replay(const std::vector<Event>& events);

}  // namespace vellumor::testing::monkey
