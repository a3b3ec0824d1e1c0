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
    // A listener may remove itself while it is told.
    const std::vector<Listener*> listeners = m_listeners;
    for (Listener* listener : listeners) {
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
            listener->currentTextureChanged();
    }
}

}  // namespace vellumor
