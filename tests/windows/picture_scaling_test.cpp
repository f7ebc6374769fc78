// SPDX-License-Identifier: GPL-2.0-or-later
// The viewer's thumbnail and the chooser's preview reduce the picture once, with a filter:
// detail finer than their pixels comes out flat, not as moire or ramps, and they match
// ImageMagick's Lanczos reduction of the same pixels.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <numbers>

#include "tests/support/channel_difference.h"
#include "window_test_support.h"
#include "windows/chooser_window.h"
#include "windows/main_window.h"
#include "windows/viewer_window.h"

namespace {

constexpr int kSide = 1200;  // the test pictures: 1200 x 900, shown unscaled on the board
constexpr int kShortSide = 900;

// Rings whose pixels grow finer outwards, from broad at the centre to one pixel wide at the
// edge of the inscribed circle.
QImage zonePlate() {
    QImage image(kSide, kShortSide, QImage::Format_RGB32);
    const double reach = kShortSide / 2.0;
    for (int y = 0; y < kShortSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const double dx = x + 0.5 - kSide / 2.0;
            const double dy = y + 0.5 - kShortSide / 2.0;
            const double phase = std::numbers::pi * (dx * dx + dy * dy) / (2 * reach);
            const int value = static_cast<int>(std::lround(127.5 + 127.5 * std::cos(phase)));
            image.setPixel(x, y, qRgb(value, value, value));
        }
    }
    return image;
}

// One-pixel black lines every other pixel, across and down.
QImage onePixelGrid() {
    QImage image(kSide, kShortSide, QImage::Format_RGB32);
    for (int y = 0; y < kShortSide; ++y) {
        for (int x = 0; x < kSide; ++x)
            image.setPixel(x, y, x % 2 == 0 || y % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
    return image;
}

double standardDeviation(const std::vector<int>& values) {
    double sum = 0;
    for (int v : values) sum += v;
    const double mean = sum / values.size();
    double squares = 0;
    for (int v : values) squares += (v - mean) * (v - mean);
    return std::sqrt(squares / values.size());
}

// How far the shown pixels stray from flat where the picture's detail is finer than them:
// in the zone plate's outer ring (from 0.8 to 0.95 of the inscribed circle, in the picture),
// or, for the grid, everywhere but the outermost pixels.
double aliasing(const QImage& shown, bool ring) {
    std::vector<int> values;
    const double across = double(kSide) / shown.width();
    const double down = double(kShortSide) / shown.height();
    const double reach = kShortSide / 2.0;
    for (int y = 3; y < shown.height() - 3; ++y) {
        for (int x = 3; x < shown.width() - 3; ++x) {
            const double dx = (x + 0.5) * across - kSide / 2.0;
            const double dy = (y + 0.5) * down - kShortSide / 2.0;
            const double r = std::hypot(dx, dy) / reach;
            if (ring && (r < 0.8 || r > 0.95)) continue;
            values.push_back(qGreen(shown.pixel(x, y)));
        }
    }
    return standardDeviation(values);
}

enum class View { Thumbnail, Preview };

// The program on `picture`, and the view that shows it, in device pixels.
struct Shown {
    Shown(const QImage& picture, View view) : program(&picture) {
        if (view == View::Thumbnail) {
            program.view().Rfsh();
            control = &program.view().Image1;
        } else {
            const QString path = folder.filePath("picture.bmp");
            writePicture(path, picture);
            program.chooser().Image1.setPicture(program.main().boardPicture(path));
            control = &program.chooser().Image1;
        }
    }
    QImage pixels() const {
        return control->widget().grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    TestProgram program;
    QTemporaryDir folder;
    platform::forms::PictureBox* control = nullptr;
};

struct AliasingCase {
    const char* name;
    View view;
    bool zonePlate;
};

// The measure is 0 for a flat result; sampling without a filter gives about 60.
constexpr double kMostAliasing = 2;

}  // namespace

TEST(PictureScaling, DetailFinerThanTheViewsPixelsComesOutFlat) {
    const AliasingCase cases[] = {
        {"thumbnail, zone plate", View::Thumbnail, true},
        {"preview, zone plate", View::Preview, true},
        {"thumbnail, 1-pixel grid", View::Thumbnail, false},
        {"preview, 1-pixel grid", View::Preview, false},
    };
    for (const AliasingCase& c : cases) {
        const Shown shown(c.zonePlate ? zonePlate() : onePixelGrid(), c.view);
        const double measure = aliasing(shown.pixels(), c.zonePlate);
        RecordProperty(c.name, std::to_string(measure));
        EXPECT_LE(measure, kMostAliasing) << c.name;
    }
}

// ImageMagick (in the test packages) reduces the very pixels the view was given.
TEST(PictureScaling, TheViewsMatchALanczosReduction) {
    const QImage leopard =
        QImage(QStringLiteral(PARQUO_TEST_JPEG)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(leopard.isNull());
    for (const View view : {View::Thumbnail, View::Preview}) {
        const Shown shown(leopard, view);
        const QImage pixels = shown.pixels();
        const QString in = shown.folder.filePath("in.png");
        const QString out = shown.folder.filePath("out.png");
        ASSERT_TRUE(leopard.save(in));
        const QString size = QStringLiteral("%1x%2!").arg(pixels.width()).arg(pixels.height());
        ASSERT_EQ(QProcess::execute("convert", {in, "-filter", "Lanczos", "-resize", size, out}),
                  0);
        const QImage reference = QImage(out).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(reference.size(), pixels.size());
        const std::array<double, 3> difference = meanChannelDifference(pixels, reference);
        const char* name = view == View::Thumbnail ? "thumbnail" : "preview";
        RecordProperty(name, std::to_string(difference[0]) + " " + std::to_string(difference[1]) +
                                 " " + std::to_string(difference[2]));
        for (double channel : difference) EXPECT_LE(channel, 1.0) << name;
    }
}
