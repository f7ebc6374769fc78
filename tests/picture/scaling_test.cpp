// SPDX-License-Identifier: GPL-2.0-or-later
// The board's picture when it is reduced to fit: as sharp as a Lanczos reduction of the
// whole picture, and without aliasing where its detail is finer than the board shows.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <cmath>

#include "platform/picture/picture_loader.h"
#include "platform/picture/picture_scaling.h"
#include "tests/picture/picture_test_support.h"

using picture_test::worstChannelDifference;
using platform::picture::loadPictureFile;

namespace {

struct LanczosCase {
    QSize bound;
    const char* reference;
};

class FittedPhoto : public ::testing::TestWithParam<LanczosCase> {};

// The references are ImageMagick's "-filter Lanczos -resize" of the whole photo
// (fixtures/scaling/SOURCES.md); the loader decodes it scaled and filters once.
TEST_P(FittedPhoto, MatchesALanczosReductionOfTheWholePhoto) {
    const QImage reference(QStringLiteral(PARQUO_FIXTURES "/scaling/") + GetParam().reference);
    ASSERT_FALSE(reference.isNull());
    const QImage fitted =
        loadPictureFile(picture_test::testPicture("good/jpg/imagers-cat.jpg"), GetParam().bound);
    EXPECT_LE(worstChannelDifference(fitted, reference), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Reductions, FittedPhoto,
                         ::testing::Values(LanczosCase{{96, 96}, "imagers-cat-96x72.lanczos.png"},
                                           LanczosCase{{200, 200},
                                                       "imagers-cat-200x150.lanczos.png"}));

constexpr int kZonePlateSide = 1024;

// A zone plate: rings whose frequency grows with the radius, r / side cycles a pixel, up
// to half a cycle (the finest a picture holds) at the edge of the inscribed circle.
QImage zonePlate() {
    QImage plate(kZonePlateSide, kZonePlateSide, QImage::Format_Grayscale8);
    const double centre = kZonePlateSide / 2.0;
    for (int y = 0; y < kZonePlateSide; ++y) {
        uchar* row = plate.scanLine(y);
        for (int x = 0; x < kZonePlateSide; ++x) {
            const double r2 =
                (x + 0.5 - centre) * (x + 0.5 - centre) + (y + 0.5 - centre) * (y + 0.5 - centre);
            row[x] =
                static_cast<uchar>(std::lround(127.5 + 127 * std::cos(M_PI * r2 / kZonePlateSide)));
        }
    }
    return plate;
}

// The standard deviation of the grey in the plate's outer ring, where its rings are
// 0.40 to 0.475 cycles a source pixel: finer than a reduction by 2 or more can show,
// so a clean reduction leaves them even grey there (0), and aliasing leaves false rings.
double outerRingDeviation(const QImage& reduced) {
    const double centre = reduced.width() / 2.0;
    const double scale = double(kZonePlateSide) / reduced.width();
    double sum = 0;
    double squares = 0;
    int count = 0;
    for (int y = 0; y < reduced.height(); ++y) {
        for (int x = 0; x < reduced.width(); ++x) {
            const double r = std::hypot(x + 0.5 - centre, y + 0.5 - centre) * scale;
            if (r < 0.80 * kZonePlateSide / 2 || r > 0.95 * kZonePlateSide / 2) continue;
            const double grey = qGray(reduced.pixel(x, y));
            sum += grey;
            squares += grey * grey;
            ++count;
        }
    }
    const double mean = sum / count;
    return std::sqrt(std::max(0.0, squares / count - mean * mean));
}

struct ZoneCase {
    const char* format;
    int side;  // of the board's picture
};

class ZonePlate : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(ZonePlate, ReducedForTheBoardLeavesNoAliasing) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("plate.") + GetParam().format);
    QImageWriter writer(path, GetParam().format);
    writer.setQuality(100);
    ASSERT_TRUE(writer.write(zonePlate()));
    const int side = GetParam().side;
    const QImage board = loadPictureFile(path, QSize(side, side));
    ASSERT_EQ(board.size(), QSize(side, side));
    EXPECT_LE(outerRingDeviation(board), 2.0);
}

INSTANTIATE_TEST_SUITE_P(BoardSizes, ZonePlate,
                         ::testing::Values(ZoneCase{"jpg", 300}, ZoneCase{"jpg", 500},
                                           ZoneCase{"bmp", 300}, ZoneCase{"bmp", 500}),
                         [](const auto& info) {
                             return std::string(info.param.format) + "_" +
                                    std::to_string(info.param.side);
                         });

TEST(ScaledPicture, KeepsTransparencyAndFlatColours) {
    QImage picture(90, 60, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int y = 0; y < 60; ++y)
        for (int x = 45; x < 90; ++x) picture.setPixel(x, y, qRgba(200, 100, 50, 255));
    const QImage scaled = platform::picture::scaledPicture(picture, QSize(30, 20))
                              .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(scaled.size(), QSize(30, 20));
    EXPECT_EQ(qAlpha(scaled.pixel(2, 10)), 0);
    EXPECT_EQ(scaled.pixel(27, 10), qRgba(200, 100, 50, 255));
    // Enlarging works too.
    EXPECT_EQ(platform::picture::scaledPicture(picture, QSize(180, 120)).size(), QSize(180, 120));
}

}  // namespace
