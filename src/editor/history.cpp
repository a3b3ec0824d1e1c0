// SPDX-License-Identifier: MIT
#include "editor/history.h"

#include <utility>

namespace vellumor {

std::size_t Step::storedBytes() const {
    return pixels.size() * sizeof(RgbTriple) + map.byteCount() + sizeof(Step);
}

void History::setLimit(std::size_t limit) {
    m_limit = limit;
    trim();
}

Step& History::push(Step step) {
    const std::size_t bytes = step.storedBytes();
    m_undo.push_back(std::move(step));  // first: when it finds no memory, nothing has changed
    // A clean point among the redo steps is gone with them.
    if (m_clean >= std::ptrdiff_t(m_undo.size())) m_clean = -1;
    m_bytes += bytes;
    for (const Step& dropped : m_redo) m_bytes -= dropped.storedBytes();
    m_redo.clear();
    trim();
    return m_undo.back();  // trimming never drops the newest step
}

Step History::takeUndo() {
    Step step = std::move(m_undo.back());
    m_undo.pop_back();
    m_bytes -= step.storedBytes();
    return step;
}

Step History::takeRedo() {
    Step step = std::move(m_redo.back());
    m_redo.pop_back();
    m_bytes -= step.storedBytes();
    return step;
}

void History::undone(Step step) {
    const std::size_t bytes = step.storedBytes();
    m_redo.push_back(std::move(step));
    m_bytes += bytes;
    trim();
}

void History::redone(Step step) {
    const std::size_t bytes = step.storedBytes();
    m_undo.push_back(std::move(step));
    m_bytes += bytes;
    trim();
}

void History::putBackUndo(Step step) {
    redone(std::move(step));
}

void History::putBackRedo(Step step) {
    undone(std::move(step));
}

void History::clear() {
    m_undo.clear();
    m_redo.clear();
    m_bytes = 0;
    m_complete = true;
    m_clean = 0;
}

// The oldest undo steps go first, then the redo steps farthest from the present.
void History::trim() {
    while (m_bytes > m_limit && m_undo.size() + m_redo.size() > 1) {
        if (m_undo.size() > 1 || (m_undo.size() == 1 && m_redo.empty())) {
            m_bytes -= m_undo.front().storedBytes();
            m_undo.pop_front();
            m_complete = false;
            m_clean = m_clean > 0 ? m_clean - 1 : -1;
        } else {
            if (m_clean == std::ptrdiff_t(m_undo.size() + m_redo.size())) m_clean = -1;
            m_bytes -= m_redo.front().storedBytes();
            m_redo.pop_front();
        }
    }
}

}  // namespace vellumor
