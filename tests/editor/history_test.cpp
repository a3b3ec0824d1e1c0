// SPDX-License-Identifier: MIT
// The history's memory bound: which steps it drops and which it keeps.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "editor/history.h"
#include "support/threads.h"

namespace vellumor {
namespace {

Step pixelsStep(int texture) {
    Step step;
    step.texture = texture;
    step.area = {0, 0, 16, 16};
    step.pixels.resize(256);
    return step;
}

TEST(History, TheBoundDropsTheOldestStepsButNeverTheNewestUndo) {
    struct Case {
        const char* name;
        int undone;        // of steps 0 to 3, how many are undone before the bound shrinks
        std::size_t keep;  // steps the bound leaves room for
        std::size_t undo;  // steps left to undo and to redo afterwards
        std::size_t redo;
        int next;  // the texture of the step an undo takes next, -1: none
    };
    const Case cases[] = {
        {"only undo steps", 0, 2, 2, 0, 3},
        {"undo and redo steps", 2, 3, 1, 2, 1},
        {"no room: the newest undo stays, redo goes", 2, 0, 1, 0, 1},
        {"no room and nothing left to undo: the nearest redo stays", 4, 0, 0, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        History history;
        for (int texture = 0; texture < 4; ++texture) history.push(pixelsStep(texture));
        const std::size_t one = history.storedBytes() / 4;
        for (int i = 0; i < c.undone; ++i) history.undone(history.takeUndo());
        history.setLimit(c.keep * one);
        EXPECT_EQ(history.undoCount(), c.undo);
        // Only a dropped undo step loses the way back to the start.
        EXPECT_EQ(history.complete(), std::size_t(4 - c.undone) == c.undo);
        EXPECT_EQ(history.canRedo(), c.redo > 0);
        std::size_t redo = 0;
        if (c.next >= 0) {
            EXPECT_EQ(history.takeUndo().texture, c.next);
        }
        while (history.canRedo()) {
            const Step step = history.takeRedo();
            if (c.undone == 4) {
                EXPECT_EQ(step.texture, 0);  // the first to redo
            }
            ++redo;
        }
        EXPECT_EQ(redo, c.redo);
    }
}

TEST(History, TheCleanPointIsReachedByUndoAndRedoAndLostWithItsStep) {
    struct Case {
        const char* name;
        int undoneBeforeSave;  // of steps 0 to 3
        int moved;             // undos after the save (negative: redos)
        bool pushAfter;        // a new step after that
        std::size_t keep;      // steps the bound leaves room for afterwards; 0: no bound
        bool cleanMoved;       // clean after the moves
        bool cleanBack;        // clean after the same number of moves back
    };
    const Case cases[] = {
        {"saved now", 0, 0, false, 0, true, true},
        {"undone after the save", 0, 2, false, 0, false, true},
        {"redone past it", 2, -1, false, 0, false, true},
        {"a new step replaces the redo steps that lead to it", 0, 2, true, 0, false, false},
        {"a new step replaces the one step undone after the save", 0, 1, true, 0, false, false},
        {"the bound drops steps before it", 0, 0, false, 3, true, true},
        {"the bound drops the step before it and one after", 1, 0, false, 1, true, true},
        {"the bound drops the steps back to it", 0, 3, false, 1, false, false},
        {"the bound drops the redo steps up to it", 2, 2, false, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        History history;
        EXPECT_TRUE(history.isClean());
        for (int texture = 0; texture < 4; ++texture) history.push(pixelsStep(texture));
        EXPECT_FALSE(history.isClean());
        const std::size_t one = history.storedBytes() / 4;
        for (int i = 0; i < c.undoneBeforeSave; ++i) history.undone(history.takeUndo());
        history.markClean();
        for (int i = 0; i < c.moved; ++i) history.undone(history.takeUndo());
        for (int i = 0; i > c.moved; --i) history.redone(history.takeRedo());
        if (c.pushAfter) history.push(pixelsStep(9));
        if (c.keep) history.setLimit(c.keep * one);
        EXPECT_EQ(history.isClean(), c.cleanMoved);
        for (int i = 0; i < c.moved && history.canRedo(); ++i) history.redone(history.takeRedo());
        for (int i = 0; i > c.moved && history.canUndo(); --i) history.undone(history.takeUndo());
        EXPECT_EQ(history.isClean(), c.cleanBack);
    }
    History cleared;
    cleared.push(pixelsStep(0));
    cleared.forgetClean();
    cleared.undone(cleared.takeUndo());
    EXPECT_FALSE(cleared.isClean());
    cleared.clear();
    EXPECT_TRUE(cleared.isClean());
}

// Steps of a texture's size share chunks: a block given back serves the next step, so a full
// history that drops one step for each it takes holds no more memory; blocks never overlap; and
// once the steps are gone, at most two empty chunks stay.
TEST(StepPixels, BlocksGivenBackServeTheNextAndEmptyChunksGo) {
    constexpr std::size_t kTexture = 256 * 256;
    constexpr std::size_t kChunk = std::size_t(2) << 20;
    const std::size_t before = StepPixels::chunkBytes();
    {
        std::vector<StepPixels> steps;
        std::vector<std::uint8_t> marks;
        const auto take = [&](std::uint8_t mark) {
            steps.emplace_back(kTexture);
            std::fill_n(steps.back().data(), kTexture, RgbTriple{mark, 1, 2});
            marks.push_back(mark);
        };
        for (int i = 0; i < 40; ++i) take(std::uint8_t(i));
        const std::size_t held = StepPixels::chunkBytes();
        EXPECT_LE(held - before, 40 * kTexture * sizeof(RgbTriple) * 5 / 4);
        for (int i = 0; i < 200; ++i) {
            steps.erase(steps.begin());
            marks.erase(marks.begin());
            take(std::uint8_t(40 + i));
        }
        EXPECT_EQ(StepPixels::chunkBytes(), held);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const RgbTriple* pixels = steps[i].data();
            EXPECT_TRUE(std::all_of(pixels, pixels + kTexture, [&](RgbTriple p) {
                return p == RgbTriple{marks[i], 1, 2};
            })) << i;
        }
    }
    EXPECT_LE(StepPixels::chunkBytes(), before + 2 * kChunk);
}

// Once a step has needed a new chunk, the next ones are brought into memory beside: the steps
// that fill them cost the window's thread no page faults.
TEST(StepPixels, TheNextChunksAreInMemoryBeforeAStepWritesThem) {
    constexpr std::size_t kTexture = 256 * 256;  // 192 KiB: ten to a chunk
    constexpr std::size_t kChunk = std::size_t(2) << 20;
    std::vector<StepPixels> steps;
    steps.reserve(200);
    // Fills what the chunks held before, until a step needs a new one.
    const std::size_t held = StepPixels::chunkBytes();
    while (StepPixels::chunkBytes() == held && steps.size() < 100) steps.emplace_back(kTexture);
    if (StepPixels::chunkBytes() == held) GTEST_SKIP() << "steps take the heap's memory here";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (StepPixels::readyBytes() < 2 * kChunk && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(StepPixels::readyBytes(), 2 * kChunk);
    // The thread that makes them ready never keeps a paste waiting for the processor.
    EXPECT_TRUE(testing::threadGivesWay("step memory"));
    // The chunk just taken is filled first, then both that were ready.
    const std::size_t start = StepPixels::chunkBytes();
    const auto threadFaults = [] {
        rusage usage{};
        ::getrusage(RUSAGE_THREAD, &usage);
        return usage.ru_minflt;
    };
    const long before = threadFaults();
    while (StepPixels::chunkBytes() < start + 2 * kChunk) {
        steps.emplace_back(kTexture);
        std::fill_n(steps.back().data(), kTexture, RgbTriple{1, 2, 3});
    }
    // Without the chunks ready, each new one faults at its first write: once on huge pages, and
    // once a page without.
    EXPECT_LT(threadFaults() - before, 2);
}

}  // namespace
}  // namespace vellumor
