// SPDX-License-Identifier: MIT
#include "editor/current_texture.h"

#include <algorithm>

namespace vellumor {

CurrentTexture::CurrentTexture(MapModel& map) : m_map(map) {
    m_map.addListener(this);
}

CurrentTexture::~CurrentTexture() {
    m_map.removeListener(this);
}

void CurrentTexture::select(std::int16_t index) {
    if (index == m_index) return;
    m_index = index;
    notify();
}

void CurrentTexture::markShown() {
    if (m_shown) return;
    m_shown = true;
    notify();
}

void CurrentTexture::mapReplaced() {
    if (!m_shown) return;
    m_shown = false;
    notify();
}

void CurrentTexture::addListener(Listener* listener) {
    m_listeners.push_back(listener);
}

void CurrentTexture::removeListener(Listener* listener) {
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener),
                      m_listeners.end());
}

void CurrentTexture::notify() {
    // By index, with no copy of the list: telling allocates nothing, so selecting a texture
    // cannot fail for want of memory.
    for (std::size_t i = 0; i < m_listeners.size(); ++i) m_listeners[i]->currentTextureChanged();
}

}  // namespace vellumor
