// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include "platform/picture/picture_loader.h"
#include "tests/picture/picture_test_support.h"

namespace {

// Without the shared test pictures there is nothing to test against: say so
// loudly rather than fail on every file.
class NeedsTestPictures : public ::testing::Environment {
public:
    void SetUp() override {
        if (!QDir(QStringLiteral(PARQUO_TEST_PICTURES "/good")).exists()) {
            GTEST_SKIP() << "test pictures not found in " PARQUO_TEST_PICTURES
                            " (configure with -DPARQUO_TEST_PICTURES=<folder>)";
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new NeedsTestPictures);
    picture_test::useBuiltHelper();
    return RUN_ALL_TESTS();
}
