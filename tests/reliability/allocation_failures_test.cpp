// SPDX-License-Identifier: MIT
// An allocation failure anywhere in a command: each command runs again and again, the first of
// its allocations failing on the first run, the second on the second, and so on until one runs
// through, and after every run the window's invariants hold (the map and its surface equal, the
// counts right, one panel, the commands all on or off, Undo following the history), nothing has
// escaped the command, every message it showed says memory ran out, and the next run starts
// from whatever the last one left. Unlike the address-space limit, this runs under the
// sanitizers too, which then watch every path a failure takes.
//
// This test program's global operator new counts allocations while a failure is armed and throws
// std::bad_alloc (or returns null, for the nothrow forms) at the armed one. Qt allocates through
// it as well; its own containers allocate with malloc, which is left alone.
#include <gtest/gtest.h>

#include <QAction>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <new>

#include "support/monkey.h"

namespace {

long g_allocationsLeft = -1;  // -1: off; 0: the next allocation fails
bool g_counting = false;      // only while an event is in the window
bool g_failed = false;

// The program's own code is linked into this executable; Qt and the C++ library are shared
// libraries. Only allocations made from the executable's code fail: Qt's own code is not written
// to be unwound by an exception, and a failure there would test Qt rather than the program.
extern "C" char __executable_start;
extern "C" char etext;

bool fromProgram(const void* caller) {
    return caller >= &__executable_start && caller < &etext;
}

bool failHere(const void* caller) {
    if (!g_counting || g_allocationsLeft < 0 || !fromProgram(caller)) return false;
    if (g_allocationsLeft-- > 0) return false;
    g_failed = true;
    return true;
}

// While alive, the `index`-th allocation the window makes from now fails, once.
class FailingAllocation {
public:
    explicit FailingAllocation(long index) {
        g_failed = false;
        g_allocationsLeft = index;
    }
    ~FailingAllocation() { g_allocationsLeft = -1; }
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;
    bool fired() const { return g_failed; }
};

}  // namespace

void* operator new(std::size_t size) {
    if (!failHere(__builtin_return_address(0))) {
        if (void* p = std::malloc(size > 0 ? size : 1)) return p;
    }
    throw std::bad_alloc();
}

void* operator new(std::size_t size, std::align_val_t alignment) {
    const std::size_t a = std::size_t(alignment);
    if (!failHere(__builtin_return_address(0))) {
        if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace vellumor {
namespace {

namespace monkey = testing::monkey;

struct Scenario {
    const char* name;
    const char* setup;    // events before, with every allocation served
    const char* command;  // the events each run repeats with one allocation failing
    // Whether the command surely allocates from the program's code. Showing a texture may not:
    // the canvas magnifies the preview, whose pixels fit the block it already has. Nor may undo
    // and redo of pixels: the step and the map trade them in place.
    bool allocates = true;
};

const char* const kLoaded = "Menu LDWAD pick=t100-r64.wad\n";
const char* const kEditing =
    "Menu LDWAD pick=t100-r64.wad\nMenu ED_TEXTURE\nType Frame4.Text1 \"0\"\n"
    "Click Frame4.Command2\n";
const char* const kPainted =
    "Menu LDWAD pick=t100-r64.wad\nMenu ED_TEXTURE\nPress Frame4.Picture5 button=1 x=10 y=10\n"
    "Move Frame4.Picture5 button=1 x=200 y=90\nRelease Frame4.Picture5 button=1 x=200 y=90\n";

const Scenario kScenarios[] = {
    {"Load Wad File", kLoaded, "Menu LDWAD pick=t4000-r300.wad"},
    {"Load Wad File, with a stroke under way", kPainted,
     "Press Frame4.Picture5 button=1 x=4 y=4\nMenu LDWAD pick=t2000-r255.wad"},
    {"Load Bitmap, 24 bits", kLoaded, "Menu LDBITMAP pick=b256-r300.bmp"},
    {"Load Bitmap, 8 bits through the decoder", kLoaded, "Menu LDBITMAP pick=b256-8bit.bmp"},
    {"Load Bitmap, with a stroke under way", kPainted,
     "Press Frame4.Picture5 button=1 x=4 y=4\nMove Frame4.Picture5 button=1 x=40 y=8\n"
     "Menu LDBITMAP pick=b256-r40-top.bmp"},
    {"Save Wad File", kPainted, "Menu SVWAD pick=out.wad"},
    {"Save As Bitmap", kLoaded, "Menu SVBITMAP pick=out.bmp"},
    {"Extract Image Data", kLoaded, "Menu XTIMAGE pick=t2000-r255.wad"},
    {"Import Image Data", kLoaded, "Menu IMIMAGE\nClick Frame2.Command1 pick=t4000-r300.wad"},
    {"Edit Textures", kLoaded, "Menu ED_TEXTURE", false},
    {"zoom in", kEditing, "Press Frame4.Picture6 button=1 x=1 y=1", false},
    {"texture scroll bar", kEditing, "Scroll Frame4.VScroll3 value=40", false},
    {"Texture :", kEditing, "Type Frame4.Text1 \"3\"\nClick Frame4.Command2", false},
    {"Update", kEditing,
     "Type Frame4.Text6 \"255\"\nType Frame4.Text8 \"200\"\nClick Frame4.Command3", false},
    {"a stroke", kEditing,
     "Press Frame4.Picture5 button=1 x=3 y=3\nMove Frame4.Picture5 button=1 x=300 y=200\n"
     "Move Frame4.Picture5 button=1 x=30 y=250\nRelease Frame4.Picture5 button=1 x=30 y=250"},
    {"Export Texture", kEditing, "Menu EXTEXTURE pick=out.png"},
    {"Import Texture", kEditing, "Menu IMTEXTURE pick=tex-256.png\nMenu UNDO"},
    {"pointing at the map", kLoaded,
     "Move Frame3.Picture1 button=0 x=20 y=30\nMove Frame3.Picture1 button=0 x=200 y=3"},
    {"a double click on the map", kLoaded, "DoubleClick Frame3.Picture1 button=1 x=3 y=3"},
    {"Undo and Redo of a stroke", kPainted, "Menu UNDO\nMenu REDO", false},
    {"Undo and Redo of Load Bitmap", kLoaded,
     "Menu LDBITMAP pick=b256-r600.bmp\nMenu UNDO\nMenu REDO\nMenu UNDO"},
    {"Undo of Update in the editor", kEditing,
     "Type Frame4.Text2 \"100\"\nClick Frame4.Command3\nMenu UNDO\nShortcut REDO", false},
};

class AllocationFailures : public ::testing::TestWithParam<Scenario> {};

TEST_P(AllocationFailures, AreCaughtAtTheCommandAndLeaveTheWindowWhole) {
    const Scenario& scenario = GetParam();
    const std::vector<monkey::Event> setup = monkey::parseAll(scenario.setup);
    const std::vector<monkey::Event> command = monkey::parseAll(scenario.command);
    monkey::Monkey m;
    // Only the window's thread counts allocations: no autosave runs beside the commands.
    m.program().form.autosave().setDelay(Autosave::kDelayMs);
    for (const monkey::Event& e : setup) ASSERT_EQ(m.apply(e), "") << monkey::format(e);
    m.onEventStart = [] { g_counting = true; };
    m.onEventEnd = [] { g_counting = false; };

    long failures = 0;
    std::size_t mostObjects = 0;  // surfaces and contexts after a run that failed
    for (long index = 0;; ++index) {
        SCOPED_TRACE("allocation " + std::to_string(index) + " failing");
        const std::size_t from = m.program().dialogs.messages.size();
        FailingAllocation failing(index);
        for (const monkey::Event& e : command) ASSERT_EQ(m.apply(e), "") << monkey::format(e);
        if (!failing.fired()) break;
        ++failures;
        for (std::size_t i = from; i < m.program().dialogs.messages.size(); ++i) {
            EXPECT_NE(m.program().dialogs.messages[i].find("memory"), std::string::npos)
                << m.program().dialogs.messages[i];
        }
        ASSERT_LT(index, 100000) << "the command never ran through";
        mostObjects = std::max(mostObjects, m.program().state.gdi.objectCount());
    }
    // A run that fails part way frees the surfaces it made: none holds more than a whole run.
    EXPECT_LE(mostObjects, m.program().state.gdi.objectCount());
    if (scenario.allocates) {
        EXPECT_GT(failures, 0);
    }
    std::cout << "[ " << scenario.name << " ] " << failures << " allocations, each failed once\n";
}

INSTANTIATE_TEST_SUITE_P(Commands, AllocationFailures, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

}  // namespace
}  // namespace vellumor
