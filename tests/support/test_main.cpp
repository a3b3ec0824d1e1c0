// SPDX-License-Identifier: MIT
#include <QApplication>

#include <gtest/gtest.h>

// Every test program runs on Qt's offscreen platform, so no window opens on a desktop.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
