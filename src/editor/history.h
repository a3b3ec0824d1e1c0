// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "base/pixels.h"
#include "document/wad_document.h"
#include "editor/step_pixels.h"

namespace vellumor {

// One change the user can take back. A step holds the state on the other side of it: before it
// while it can be undone, after it while it can be redone. Applying it swaps that state with the
// document's, so undo and redo are the same operation and a step stores one copy, not two.
struct Step {
    // Placement: a texture moved to pixels of its own, its record and the pixels it took together.
    enum class Kind { Pixels, Record, Map, Placement };
    Kind kind = Kind::Pixels;
    int texture = -1;  // the texture a stroke or an update was made on; -1 for the whole map

    PixelRect area;        // Pixels, Placement: the rectangle the step changed
    StepPixels pixels;     // Pixels, Placement: its rows, left to right, top to bottom
    TextureRecord record;  // Record, Placement: the record of `texture`
    TextureMap map;        // Map: a whole map and its size in bytes
    std::int32_t mapBytes = 0;

    // Bytes the step keeps in memory.
    std::size_t storedBytes() const;
};

// The steps that can be undone and redone, newest last. Holds at most `limit` stored bytes and
// drops its oldest steps beyond that, though never the newest one.
class History {
public:
    static constexpr std::size_t kDefaultLimit = std::size_t(256) << 20;

    explicit History(std::size_t limit = kDefaultLimit) : m_limit(limit) {}

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    std::size_t undoCount() const { return m_undo.size(); }
    // The steps, oldest first; the last redo step is the next to redo.
    const std::deque<Step>& undoSteps() const { return m_undo; }
    const std::deque<Step>& redoSteps() const { return m_redo; }
    // Whether every step since the history started is still held: undoing them all gives back
    // the document it started with.
    bool complete() const { return m_complete; }
    std::size_t storedBytes() const { return m_bytes; }
    // The clean point: the state last loaded or saved. Undoing or redoing back to it makes the
    // history clean again; it is lost when its step is dropped or a new step replaces the redo
    // steps that led to it.
    bool isClean() const { return m_clean == std::ptrdiff_t(m_undo.size()); }
    void markClean() { m_clean = std::ptrdiff_t(m_undo.size()); }
    void forgetClean() { m_clean = -1; }
    void setLimit(std::size_t limit);

    // A new step: what could be redone is dropped. Returns the step as held, which the caller may
    // still fill in (its size must stay).
    Step& push(Step step);
    // The step to apply for an undo or a redo; the caller applies it and hands it back with
    // undone() or redone(), or with putBack() when it could not be applied.
    Step takeUndo();
    Step takeRedo();
    void undone(Step step);  // becomes the next redo
    void redone(Step step);  // becomes the next undo
    void putBackUndo(Step step);
    void putBackRedo(Step step);
    // Drops every step; the document as it is now is the clean point.
    void clear();

private:
    void trim();

    std::deque<Step> m_undo;
    std::deque<Step> m_redo;
    std::size_t m_bytes = 0;
    std::size_t m_limit;
    bool m_complete = true;
    std::ptrdiff_t m_clean = 0;  // undo steps held at the clean point; -1: out of reach
};

}  // namespace vellumor
