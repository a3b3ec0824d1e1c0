// SPDX-License-Identifier: MIT
#pragma once

#include <QGroupBox>
#include <QRect>
#include <QSize>
#include <QString>

#include "ui/toolkit/controls.h"

namespace vellumor {

// Where each of the window's four panels lies at the window's opening size. A larger window gives
// the panels what it grows by (Form1), and each panel gives it to its viewports.
inline constexpr QRect kPanelPlace(8, 8, 777, 537);

// A panel's caption, place and size at the opening size.
inline void placePanel(QGroupBox* panel, const QString& caption) {
    toolkit::placeFrame(panel, caption, kPanelPlace.x(), kPanelPlace.y(), kPanelPlace.width(),
                        kPanelPlace.height());
}

// How far a panel of `size` has grown past its size at the opening size; never below nothing.
inline QSize panelGrowth(QSize size) {
    return (size - kPanelPlace.size()).expandedTo({0, 0});
}

}  // namespace vellumor
