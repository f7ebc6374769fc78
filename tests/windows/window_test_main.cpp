// SPDX-License-Identifier: GPL-2.0-or-later
// The window tests run on Qt's offscreen platform, with slides unpaced.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/forms/controls.h"
#include "platform/forms/pacing.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::pacing::setEnabled(false);
    QApplication::setFont(platform::sansSerifFont(8));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
