// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "editor/map_model.h"

namespace vellumor {

// The one current texture: the editor's, which the map's mark, the Objects dock and the Model
// view follow through its listener. It counts as shown once the editor has shown it on the map
// held; a new map forgets that, and until the editor opens again nothing is marked.
class CurrentTexture final : private MapModel::Listener {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // index() or shown() changed.
        virtual void currentTextureChanged() = 0;
    };

    explicit CurrentTexture(MapModel& map);
    ~CurrentTexture() override;
    CurrentTexture(const CurrentTexture&) = delete;
    CurrentTexture& operator=(const CurrentTexture&) = delete;

    // The editor's texture, shown or not.
    std::int16_t index() const { return m_index; }
    // The texture the editor has shown on the map held, or -1 before it has shown one.
    int shown() const { return m_shown ? m_index : -1; }

    void select(std::int16_t index);
    // The editor shows the current texture.
    void markShown();

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

private:
    void mapReplaced() override;
    void notify();

    MapModel& m_map;
    std::int16_t m_index = 0;
    bool m_shown = false;
    std::vector<Listener*> m_listeners;
};

}  // namespace vellumor
