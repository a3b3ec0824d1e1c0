// SPDX-License-Identifier: MIT
#pragma once

#include <QCursor>
#include <QIcon>

namespace vellumor {

// The pictures of the main window, drawn in code.
QIcon makeWindowIcon();     // 16 x 16, in the 16 colours of the classic palette
QCursor pencilCursor();     // 32 x 32, two colours, hot spot at the tip (0, 0)
QCursor magnifierCursor();  // 32 x 32, two colours, hot spot at the lens centre (9, 8)
QCursor dropperCursor();    // 32 x 32, two colours, hot spot at the tip (0, 31)

}  // namespace vellumor
