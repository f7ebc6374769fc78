// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "tests/picture/picture_test_support.h"

// Runs the picture tests without a display unless the environment names a Qt platform, with the
// built helper set beforehand.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    picture_test::useBuiltHelper();
    return RUN_ALL_TESTS();
}
