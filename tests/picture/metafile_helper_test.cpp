// SPDX-License-Identifier: GPL-2.0-or-later
// Every way the metafile helper can fail becomes a RuntimeError naming the file.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/picture/picture_loader.h"
#include "tests/picture/picture_test_support.h"
#include "tests/support/runtime_errors.h"

using picture_test::testPicture;
using platform::ErrorCode;
using platform::loadPictureFile;

namespace {

struct HelperFailure {
    const char* mode;
    int cpuSeconds;
    int timeoutMilliseconds;
    qint64 memoryBytes;
    const char* expected;  // part of the description
};

class MetafileHelperFailure : public ::testing::TestWithParam<HelperFailure> {
protected:
    void TearDown() override {
        qunsetenv("PARQUO_FAKE_HELPER_MODE");
        picture_test::useBuiltHelper();
    }
};

TEST_P(MetafileHelperFailure, BecomesAnErrorNamingTheFile) {
    const HelperFailure& failure = GetParam();
    platform::MetafileHelperSettings settings;
    settings.program = QStringLiteral(PARQUO_FAKE_PICTURE_HELPER);
    settings.cpuSeconds = failure.cpuSeconds;
    settings.timeoutMilliseconds = failure.timeoutMilliseconds;
    settings.memoryBytes = failure.memoryBytes;
    platform::setMetafileHelperSettings(settings);
    qputenv("PARQUO_FAKE_HELPER_MODE", failure.mode);

    const QString path = testPicture("good/emf/emf2svg-test-023.emf");
    const auto error = errorFrom([&] { loadPictureFile(path); });
    EXPECT_EQ(error.code(), ErrorCode::InvalidPicture);
    EXPECT_NE(error.description().find(path.toStdString()), std::string::npos);
    EXPECT_NE(error.description().find(failure.expected), std::string::npos) << error.description();
}

constexpr qint64 kMiB = 1 << 20;

INSTANTIATE_TEST_SUITE_P(
    Modes, MetafileHelperFailure,
    ::testing::Values(HelperFailure{"abort", 3, 10000, 1024 * kMiB, "drawing it failed"},
                      HelperFailure{"spin", 1, 20000, 1024 * kMiB, "took too long"},
                      HelperFailure{"sleep", 3, 300, 1024 * kMiB, "took too long"},
                      HelperFailure{"hog", 10, 20000, 256 * kMiB, ""},
                      HelperFailure{"garbage", 3, 10000, 1024 * kMiB, "gave no picture"},
                      HelperFailure{"status-66", 3, 10000, 1024 * kMiB, "EMF data cannot be read"},
                      HelperFailure{"status-67", 3, 10000, 1024 * kMiB, "too large"},
                      HelperFailure{"status-68", 3, 10000, 1024 * kMiB, "too much memory"}),
    [](const auto& info) {
        std::string name = info.param.mode;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST(MetafileHelper, MissingProgramIsReported) {
    platform::MetafileHelperSettings settings;
    settings.program = QStringLiteral("/nonexistent/parquo-picture-helper");
    platform::setMetafileHelperSettings(settings);
    const auto error = errorFrom([] { loadPictureFile(testPicture("good/wmf/libwmf-ant.wmf")); });
    picture_test::useBuiltHelper();
    EXPECT_EQ(error.code(), ErrorCode::InvalidPicture);
    EXPECT_NE(error.description().find("/nonexistent/parquo-picture-helper\" is missing"),
              std::string::npos)
        << error.description();
}

}  // namespace
