// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <limits>
#include <new>

#include <QWidget>

#include "base/rounding.h"
#include "editor/map_model.h"
#include "editor/texture_editor.h"
#include "ui/notices.h"

namespace vellumor {

// What the texture editor's three views share: the models they show, the panel that holds them
// (they follow the model only while it shows) and where they post messages.
struct EditorContext {
    TextureEditor& editor;
    MapModel& map;
    QWidget* panel;
    Notices& notices;

    bool shown() const { return !panel->isHidden(); }
};

inline constexpr const char* kEditorOutOfMemory =
    "There is not enough memory for this; the texture editor goes on with what it had.";

// Runs a handler of the editor: when memory runs out part way, the user is told and the editor
// goes on with what it had; what the views posted is shown once it is over. (A template, not a
// std::function, which could itself need memory.)
template <typename Handler>
void guarded(const EditorContext& context, Handler&& handler) {
    const Notices::Handling handling(context.notices);
    try {
        handler();
    } catch (const std::bad_alloc&) {
        context.notices.post(kEditorOutOfMemory);
    }
}

// A pointer position taken to the nearest pixel, within 16 bits: the implicit mouse capture can
// report positions far outside a surface.
inline int mousePixel(double position) {
    return roundHalfEvenClamped(position, std::numeric_limits<std::int16_t>::min(),
                                std::numeric_limits<std::int16_t>::max());
}

}  // namespace vellumor
