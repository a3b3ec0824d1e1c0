// SPDX-License-Identifier: MIT
// Out of memory: with the address space limited (RLIMIT_AS) below what the largest map needs,
// "Load Wad File" of a 128-page WAD, "Load Bitmap" of a 32767-row bitmap and "Edit Textures" at
// zoom 16 on a 256 x 256 texture each show a clear message and leave the program working with
// what it had, never ending it.
//
// Each case runs once for every headroom of a sweep (the address space in use plus so many MiB),
// from too little for anything large to enough for everything, in a forked child, so that this
// test process keeps its own limit and a crash is seen as one. AddressSanitizer reserves terabytes
// of address space for its shadow memory and cannot start under such a limit: the sanitizer build
// skips these cases.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

#include "document/wad_file.h"
#include "support/bmp_builder.h"
#include "support/program.h"

#if defined(__SANITIZE_ADDRESS__)
#define VELLUMOR_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELLUMOR_ADDRESS_SANITIZER 1
#endif
#endif

namespace vellumor {
namespace {

using testing::Bytes;
using testing::Program;

constexpr std::size_t kMiB = std::size_t(1) << 20;
constexpr int kPages = 128;
constexpr int kMaxBitmapRows = 32767;

// The address space the process holds now, from the kernel's own count.
std::size_t addressSpaceInUse() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
    }
    return 0;
}

// While alive, the process may hold at most what it holds now plus `headroom` bytes.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(std::size_t headroom) {
        ::getrlimit(RLIMIT_AS, &m_saved);
        rlimit limited = m_saved;
        limited.rlim_cur = addressSpaceInUse() + headroom;
        m_active = ::setrlimit(RLIMIT_AS, &limited) == 0;
    }
    ~AddressSpaceLimit() { lift(); }
    void lift() {
        if (m_active) ::setrlimit(RLIMIT_AS, &m_saved);
        m_active = false;
    }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

private:
    rlimit m_saved{};
    bool m_active = false;
};

// What one child saw: how it ended, and its lines ("outcome: ..." and "FAILED: ...").
struct ChildRun {
    bool ended = false;  // by a signal or an exit code other than 0 and 1
    std::string how;
    std::string report;
};

// Runs `body` in a forked child; the child's report comes back through a pipe.
ChildRun inChild(const std::function<void(std::ostream& report)>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return {true, "no pipe", {}};
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::ostringstream report;
        try {
            body(report);
        } catch (const std::exception& error) {
            report << "FAILED: an exception left the command: " << error.what() << "\n";
        }
        const std::string text = report.str();
        (void)!::write(fds[1], text.data(), text.size());
        ::_exit(text.find("FAILED") == std::string::npos ? 0 : 1);
    }
    ::close(fds[1]);
    ChildRun run;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        run.report.append(buffer, std::size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) {
        run.ended = true;
        run.how = "ended by signal " + std::to_string(WTERMSIG(status));
    } else if (WEXITSTATUS(status) > 1) {
        run.ended = true;
        run.how = "ended with exit code " + std::to_string(WEXITSTATUS(status));
    }
    return run;
}

// A short fingerprint of everything a document holds, so that "as it was" needs no second copy.
std::uint64_t fingerprint(const WadDocument& d) {
    std::uint64_t h = 1469598103934665603ull;
    auto add = [&h](const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    add(&d.WadVersion, 4);
    add(&d.NumTextures, 4);
    add(d.Textures.data(), d.Textures.size() * sizeof(TextureRecord));
    add(&d.MapBytes, 4);
    add(d.TextureMap.bytes().data(), d.TextureMap.byteCount());
    add(d.WadTail.data(), d.WadTail.size());
    return h;
}

int shownPanels(const Form1& form) {
    int shown = 0;
    for (QGroupBox* panel : form.panels()) shown += panel->isHidden() ? 0 : 1;
    return shown;
}

// The window's invariants, and every message since `from` clear: not empty, and naming memory
// when memory ran out.
void checkWindow(Program& p, std::size_t from, std::ostream& report) {
    if (!p.state.map.surfaceMatchesMap()) report << "FAILED: MapSurface differs from TextureMap\n";
    const WadDocument& d = p.document();
    if (d.Textures.size() != std::size_t(d.NumTextures) ||
        d.TextureMap.byteCount() != std::size_t(d.MapBytes)) {
        report << "FAILED: the table or the map does not match its count\n";
    }
    if (shownPanels(p.form) > 1) report << "FAILED: more than one panel shows\n";
    if (testing::documentCommands(p.form) == testing::DocumentCommands::Mixed)
        report << "FAILED: the document commands are partly on\n";
    if (p.form.UNDO->isEnabled() != p.state.map.canUndo())
        report << "FAILED: Undo does not follow the history\n";
    for (std::size_t i = from; i < p.dialogs.messages.size(); ++i) {
        const std::string& m = p.dialogs.messages[i];
        if (m.find("memory") == std::string::npos)
            report << "FAILED: an unclear message: " << m << "\n";
    }
}

std::string firstMessage(const Program& p, std::size_t from) {
    if (p.dialogs.messages.size() <= from) return {};
    std::string m = p.dialogs.messages[from];
    for (char& c : m) {
        if (c == '\n') c = ' ';
    }
    return m;
}

// Still working, under the same limit, as a user could go on: where a failed load left the
// document commands off, "Load Wad File" of `reload` first; then a stroke in the editor and its
// undo, and "Save Wad File", whose file loads back equal to the document once the limit is lifted.
void checkStillWorks(Program& p, const std::string& reload, const std::string& savePath,
                     AddressSpaceLimit& limit, std::ostream& report) {
    if (!p.form.EDITMENU->menuAction()->isEnabled() && !p.loadWad(reload)) {
        report << "FAILED: the small WAD does not load again: " << firstMessage(p, 0) << "\n";
        return;
    }
    if (p.form.Frame4->isHidden()) p.form.ED_TEXTURE->trigger();
    const EditorPanel& editor = *p.form.Frame4;
    const testing::EditorControls& controls = p.controls;
    if (!editor.isHidden()) {
        const std::uint64_t before = fingerprint(p.document());
        p.state.editor.setSelectedColour({1, 2, 3});
        controls.Picture5->onMouseDown(1, 1, 1);
        controls.Picture5->onMouseUp(1, 1, 1);
        if (fingerprint(p.document()) == before) {
            report << "outcome: (no stroke: " << firstMessage(p, p.dialogs.messages.size() - 1)
                   << ")\n";
        } else {
            p.form.UNDO->trigger();
            if (fingerprint(p.document()) != before) report << "FAILED: the stroke's undo\n";
        }
    }
    p.dialogs.paths.push_back(savePath);
    const std::size_t from = p.dialogs.messages.size();
    p.form.SVWAD->trigger();
    const bool saved = p.dialogs.messages.size() == from;
    checkWindow(p, 0, report);
    limit.lift();
    if (!saved) {
        report << "outcome: (not saved: " << firstMessage(p, from) << ")\n";
        return;
    }
    WadDocument back;
    if (!readWadFile(savePath, back, WadReadScope::Whole).isDone()) {
        report << "FAILED: the saved WAD does not load\n";
        return;
    }
    back.TextureNames = p.document().TextureNames;
    if (!(back == p.document())) report << "FAILED: the saved WAD is not the document\n";
}

// Texture 0 covers the whole first page (256 x 256); texture 1 is 8 x 8.
Bytes smallWad() {
    testing::WadFields f;
    f.numTextures = 3;
    f.textures = {
        {0, 0, 0, 255, 255, 255, 255}, {200, 10, 0, 255, 7, 255, 7}, {16, 32, 0, 255, 63, 255, 63}};
    f.mapBytes = 256 * kMapRowBytes;
    f.map.resize(std::size_t(f.mapBytes));
    for (std::size_t i = 0; i < f.map.size(); ++i) f.map[i] = std::uint8_t(i * 13 + i / 768);
    f.tail = {1, 2, 3, 4};
    return testing::wadBytes(f);
}

class OutOfMemory : public ::testing::Test {
protected:
    void SetUp() override {
#if defined(VELLUMOR_ADDRESS_SANITIZER)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space and cannot run "
                        "under an address-space limit; the release build runs these cases";
#endif
        testing::writeFile(dir.file("small.wad"), smallWad());
    }

    // Runs `command` in a child for every headroom of the sweep; prints what each one came to.
    // With `fromTooLittle`, the sweep must reach from too little memory to enough; without, it
    // must succeed at every headroom.
    void sweep(const char* name, const std::vector<int>& headroomsMiB,
               const std::function<void(Program&, std::size_t, std::ostream&)>& command,
               bool fromTooLittle = true) {
        int failedWithMessage = 0, succeeded = 0;
        for (const int headroom : headroomsMiB) {
            const ChildRun run = inChild([&](std::ostream& report) {
                Program p;
                p.form.show();
                if (!p.loadWad(dir.file("small.wad"))) {
                    report << "FAILED: the small WAD does not load\n";
                    return;
                }
                command(p, std::size_t(headroom) * kMiB, report);
            });
            std::cout << "[ " << name << " ] headroom " << headroom
                      << " MiB: " << (run.ended ? run.how + "\n" : "") << run.report;
            EXPECT_FALSE(run.ended)
                << name << ", headroom " << headroom << " MiB: " << run.how << "\n"
                << run.report;
            EXPECT_EQ(run.report.find("FAILED"), std::string::npos)
                << name << ", headroom " << headroom << " MiB:\n"
                << run.report;
            if (run.report.find("outcome: message") != std::string::npos) ++failedWithMessage;
            if (run.report.find("outcome: done") != std::string::npos) ++succeeded;
        }
        if (fromTooLittle) {
            EXPECT_GT(failedWithMessage, 0) << name;
            EXPECT_GT(succeeded, 0) << name;
        } else {
            EXPECT_EQ(succeeded, int(headroomsMiB.size())) << name;
        }
    }

    testing::TempDir dir;
};

TEST_F(OutOfMemory, LoadWadOfA128PageWadShowsAMessageAndKeepsTheDocument) {
    testing::writeFile(dir.file("big.wad"), testing::makeWad(3, kPages * kPageRows, kMiB, 9));
    sweep("Load Wad File, 128 pages", {4, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 96, 128},
          [&](Program& p, std::size_t headroom, std::ostream& report) {
              const std::uint64_t before = fingerprint(p.document());
              AddressSpaceLimit limit(headroom);
              const std::size_t from = p.dialogs.messages.size();
              p.dialogs.paths.push_back(dir.file("big.wad"));
              p.form.LDWAD->trigger();
              checkWindow(p, from, report);
              const bool loaded = p.document().MapBytes == kPages * kPageRows * kMapRowBytes;
              if (p.dialogs.messages.size() == from) {
                  report << "outcome: done\n";
                  if (!loaded || p.form.Frame3->isHidden()) report << "FAILED: not shown\n";
              } else {
                  report << "outcome: message: " << firstMessage(p, from) << "\n";
                  // Either nothing changed, or the WAD is in and only its view found no memory.
                  if (!loaded && fingerprint(p.document()) != before)
                      report << "FAILED: the document changed\n";
              }
              checkStillWorks(p, dir.file("small.wad"), dir.file("saved.wad"), limit, report);
          });
}

TEST_F(OutOfMemory, LoadBitmapOf32767RowsShowsAMessageAndKeepsTheMap) {
    testing::BmpFields bitmap;
    bitmap.height = kMaxBitmapRows;
    bitmap.pixels.assign(std::size_t(kMaxBitmapRows) * kMapRowBytes, 0x5A);
    testing::writeFile(dir.file("tall.bmp"), testing::bmpBytes(bitmap));
    sweep("Load Bitmap, 32767 rows", {4, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 96, 128},
          [&](Program& p, std::size_t headroom, std::ostream& report) {
              const std::uint64_t before = fingerprint(p.document());
              AddressSpaceLimit limit(headroom);
              const std::size_t from = p.dialogs.messages.size();
              p.dialogs.paths.push_back(dir.file("tall.bmp"));
              p.form.LDBITMAP->trigger();
              checkWindow(p, from, report);
              const bool loaded = p.document().MapBytes == kMaxBitmapRows * kMapRowBytes;
              if (p.dialogs.messages.size() == from) {
                  report << "outcome: done\n";
                  if (!loaded || p.form.Frame3->isHidden()) report << "FAILED: not shown\n";
              } else {
                  report << "outcome: message: " << firstMessage(p, from) << "\n";
                  if (!loaded && fingerprint(p.document()) != before)
                      report << "FAILED: the map changed\n";
                  if (!loaded && p.form.Frame3->isHidden())
                      report << "FAILED: the map view went away\n";
              }
              checkStillWorks(p, dir.file("small.wad"), dir.file("saved.wad"), limit, report);
          });
}

// The canvas of a 256 x 256 texture at zoom 16 is 4097 x 4097 pixels, 48 MiB.
// The canvas magnifies the texture's preview and keeps no pixels of its own, so zoom 16 on a
// 256 x 256 texture needs no more memory than zoom 2: no headroom of a few MiB stops it.
TEST_F(OutOfMemory, EditTexturesAtZoom16OnA256Texture) {
    sweep(
        "Edit Textures, zoom 16 on 256 x 256", {8, 16},
        [&](Program& p, std::size_t headroom, std::ostream& report) {
            const std::uint64_t before = fingerprint(p.document());
            AddressSpaceLimit limit(headroom);
            const std::size_t from = p.dialogs.messages.size();
            p.form.ED_TEXTURE->trigger();
            const testing::EditorControls& controls = p.controls;
            for (int click = 0; click < 16; ++click) controls.Picture6->onMouseDown(1, 1, 1);
            checkWindow(p, from, report);
            if (fingerprint(p.document()) != before) report << "FAILED: the document changed\n";
            const int zoom = p.state.editor.Zoom();
            if (p.form.Frame4->isHidden() || zoom != kMaxZoom ||
                p.dialogs.messages.size() != from ||
                controls.Picture5->outerWidth() != 256 * zoom + 1 ||
                controls.Picture5->outerHeight() != 256 * zoom + 1) {
                report << "FAILED: not shown at zoom 16 (zoom " << zoom << ", "
                       << p.dialogs.messages.size() - from << " messages)\n";
            } else {
                report << "outcome: done\n";
            }
            checkStillWorks(p, dir.file("small.wad"), dir.file("saved.wad"), limit, report);
        },
        false);
}

// At zoom 16 on an 8 x 8 texture, the texture number goes to the 256 x 256 one.
TEST_F(OutOfMemory, GoingToA256TextureAtZoom16) {
    sweep(
        "Texture :, 8 x 8 to 256 x 256 at zoom 16", {8, 16},
        [&](Program& p, std::size_t headroom, std::ostream& report) {
            p.form.ED_TEXTURE->trigger();
            const testing::EditorControls& controls = p.controls;
            controls.Text1->setText("1");
            controls.Command2->click();
            while (p.state.editor.Zoom() < kMaxZoom) controls.Picture6->onMouseDown(1, 1, 1);
            AddressSpaceLimit limit(headroom);
            const std::size_t from = p.dialogs.messages.size();
            controls.Text1->setText("0");
            controls.Command2->click();
            checkWindow(p, from, report);
            if (p.state.editor.CurrentTexture() != 0 || controls.Text1->text() != "0")
                report << "FAILED: texture 0 is not selected\n";
            if (p.state.editor.Zoom() != kMaxZoom || p.dialogs.messages.size() != from ||
                controls.Picture5->outerWidth() != 256 * kMaxZoom + 1)
                report << "FAILED: not shown at zoom 16\n";
            else
                report << "outcome: done\n";
            checkStillWorks(p, dir.file("small.wad"), dir.file("saved.wad"), limit, report);
        },
        false);
}

}  // namespace
}  // namespace vellumor
