// SPDX-License-Identifier: MIT
// The history's memory bound: which steps it drops and which it keeps.
#include <gtest/gtest.h>

#include "editor/history.h"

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

}  // namespace
}  // namespace vellumor
