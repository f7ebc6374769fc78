// SPDX-License-Identifier: GPL-2.0-or-later
// The metafile player against references: exact pixels for the small files a script writes
// (one feature each), LibreOffice Draw's renderings for the test suites' files; compared
// over the flat inside of shapes, where edges and antialiased text are left out.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "platform/picture/picture_loader.h"
#include "tests/picture/picture_test_support.h"
#include "tests/support/runtime_errors.h"

using picture_test::maskedDifference;
using picture_test::testPicture;
using platform::picture::loadPictureFile;

namespace {

constexpr double kTolerance = 4;  // mean difference per channel, 0-255
constexpr double kSharpAtTwice = 0.25;

struct MetafileLook {
    const char* file;  // a fixture ("fixture:NAME") or a test picture
    double tolerance;
};

QString pathOf(const MetafileLook& look) {
    const QString file = QString::fromLatin1(look.file);
    if (file.startsWith(u"fixture:"))
        return QStringLiteral(PARQUO_FIXTURES "/metafiles/") + file.mid(8);
    return testPicture(file);
}

QString referenceOf(const MetafileLook& look) {
    const QString file = QString::fromLatin1(look.file);
    if (file.startsWith(u"fixture:")) return pathOf(look) + QStringLiteral(".png");
    return QStringLiteral(PARQUO_REFERENCE_PICTURES "/metafiles/") + file.section('/', -1) +
           QStringLiteral(".png");
}

class MetafileLookTest : public ::testing::TestWithParam<MetafileLook> {};

TEST_P(MetafileLookTest, MatchesItsReferenceInsideItsShapes) {
    const MetafileLook& look = GetParam();
    const QImage image = loadPictureFile(pathOf(look));
    const double difference = maskedDifference(image, referenceOf(look));
    ASSERT_GE(difference, 0) << "no reference, or nothing flat in it";
    EXPECT_LE(difference, look.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Metafiles, MetafileLookTest,
    ::testing::Values(
        MetafileLook{"fixture:wmf-colours.wmf", 0}, MetafileLook{"fixture:wmf-window.wmf", 0},
        MetafileLook{"fixture:wmf-stretchdib.wmf", 0}, MetafileLook{"fixture:wmf-savedc.wmf", 0},
        MetafileLook{"fixture:wmf-clip-invert.wmf", 0},
        MetafileLook{"fixture:emf-transform-path.emf", 0},
        MetafileLook{"fixture:emf-clip-region.emf", 0}, MetafileLook{"fixture:emf-wide-pen.emf", 0},
        MetafileLook{"fixture:emfplus-only.emf", 0}, MetafileLook{"fixture:emfplus-dual.emf", 0},
        MetafileLook{"good/emf/emf2svg-EA-test-file-001.emf", kTolerance},
        MetafileLook{"good/emf/emf2svg-test-007.emf", kTolerance},
        MetafileLook{"good/emf/emf2svg-test-023.emf", kTolerance},
        MetafileLook{"good/emf/emf2svg-test-030.emf", kTolerance},
        MetafileLook{"good/emf/emf2svg-test-104.emf", kTolerance},
        MetafileLook{"good/emf/emf2svg-test-152.emf", kTolerance},
        MetafileLook{"good/emf/emf2svg-test-165.emf", kTolerance},
        MetafileLook{"good/emf/emf2svg-test-166.emf", kTolerance},
        MetafileLook{"good/emf/emf2svg-test-183.emf", kTolerance},
        MetafileLook{"good/emf/gdiplus-test.emf", kTolerance},
        MetafileLook{"good/emf/pillow-drawing.emf", kTolerance},
        MetafileLook{"good/emf/uemf-test_libuemf_p_ref.emf", kTolerance},
        MetafileLook{"good/emf/uemf-test_libuemf_ref.emf", kTolerance},
        MetafileLook{"good/emf/uemf-test_mm_anisotropic_ref.emf", kTolerance},
        MetafileLook{"good/wmf/gdiplus-test.wmf", kTolerance},
        MetafileLook{"good/wmf/libwmf-2doorvan.wmf", kTolerance},
        MetafileLook{"good/wmf/libwmf-Eg.wmf", kTolerance},
        MetafileLook{"good/wmf/libwmf-anim0002.wmf", kTolerance},
        MetafileLook{"good/wmf/libwmf-ant.wmf", kTolerance},
        MetafileLook{"good/wmf/libwmf-arrow01.wmf", kTolerance},
        MetafileLook{"good/wmf/libwmf-fjftest.wmf", kTolerance},
        // Draw scales this formula by the window it sets instead of its placeable bounds,
        // so its rendering shows a quarter of the formula, magnified.
        MetafileLook{"good/wmf/libwmf-formula1.wmf", 6},
        MetafileLook{"good/wmf/libwmf-fulltest.wmf", kTolerance},
        MetafileLook{"good/wmf/libwmf-p0000001.wmf", kTolerance},
        MetafileLook{"good/wmf/libwmf-p0000016.wmf", kTolerance},
        MetafileLook{"good/wmf/libwmf-sample2.wmf", kTolerance},
        MetafileLook{"good/wmf/libwmf-text.wmf", kTolerance},
        MetafileLook{"good/wmf/pillow-drawing.wmf", kTolerance},
        MetafileLook{"good/wmf/uemf-test_libuemf_ref.wmf", kTolerance}),
    [](const auto& info) {
        QString name = QString::fromLatin1(info.param.file).section(QRegularExpression("[/:]"), -1);
        name.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
        return name.toStdString();
    });

// An EMF+ -only file: drawn, not a blank board.
TEST(MetafilePlayer, AnEmfPlusOnlyFileIsDrawn) {
    const QImage image = loadPictureFile(testPicture("good/emf/uemf-test_libuemf_p_ref.emf"));
    qint64 inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) inked += image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(inked, qint64{image.width()} * image.height() / 10);
}

TEST(MetafilePlayer, AnEmfPlusOnlyFileOutsideWhatItDrawsIsRefusedInWords) {
    const QString path = QStringLiteral(PARQUO_FIXTURES "/metafiles/emfplus-outside.emf");
    const auto error = errorFrom([&] { loadPictureFile(path); });
    EXPECT_EQ(error.code(), platform::ErrorCode::InvalidPicture);
    EXPECT_NE(error.description().find("draws with records Parquo cannot show"), std::string::npos)
        << error.description();
}

}  // namespace

// For a screen of two device pixels to the pixel a metafile is drawn at twice its natural
// size, as sharp as at its own: its reference enlarged pixel for pixel, but for a few
// antialiased edge pixels (0.04 at most; drawn at its own size and enlarged smoothly,
// 1.1 to 2.9). Where the bound is smaller, it is fitted to the bound instead.
TEST(MetafilePlayer, IsDrawnForTheScreensDevicePixels) {
    struct Case {
        const char* fixture;
        QSize bound;
        QSize drawn;
    } cases[] = {
        {"wmf-colours.wmf", {1000, 1000}, {200, 160}},
        {"wmf-window.wmf", {1000, 1000}, {200, 160}},
        {"emf-clip-region.emf", {1000, 1000}, {200, 160}},
        {"emf-wide-pen.emf", {1000, 1000}, {200, 160}},
        {"wmf-colours.wmf", {150, 150}, {150, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const QString path = QStringLiteral(PARQUO_FIXTURES "/metafiles/") + c.fixture;
        const QImage image = loadPictureFile(path, c.bound, {}, 2);
        ASSERT_EQ(image.size(), c.drawn);
        EXPECT_EQ(platform::picture::drawnScaleOf(image), 2);
        if (c.drawn != QSize(200, 160)) continue;
        const QImage reference =
            QImage(path + QStringLiteral(".png"))
                .convertToFormat(QImage::Format_RGB32)
                .scaled(c.drawn, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        EXPECT_LE(picture_test::worstChannelDifference(image.convertToFormat(QImage::Format_RGB32),
                                                       reference),
                  kSharpAtTwice);
    }
    // Unbounded, or at one pixel to the pixel, it keeps its natural size.
    const QString colours = QStringLiteral(PARQUO_FIXTURES "/metafiles/wmf-colours.wmf");
    EXPECT_EQ(loadPictureFile(colours, {}, {}, 2).size(), QSize(100, 80));
    EXPECT_EQ(platform::picture::drawnScaleOf(loadPictureFile(colours, {1000, 1000})), 1);
}
