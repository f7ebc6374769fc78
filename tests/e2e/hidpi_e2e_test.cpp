// SPDX-License-Identifier: GPL-2.0-or-later
// On a screen of two device pixels to the pixel, a picture twice the size the board takes
// shows its finest detail: one picture pixel on one screen pixel, not a blur of four.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/e2e/program_under_test.h"

namespace e2e {
namespace {

constexpr int kScale = 2;
// A red band down the left edge, by which the program's window is found on the screen.
constexpr int kBand = 16;
// The widest window, for a 2-column board, is 1.55 picture widths.
constexpr double kWidestWindowFactor = 1.0 / 2 + 0.05 + 1.0;

class EndToEndHiDpi : public EndToEndTest {
protected:
    // Black and white pixels in turn right of the band, as wide as the board takes at twice
    // its pixels, and low enough for the width to decide the size.
    void prepare() override {
        const QSize screen = screenshot(QStringLiteral("hidpi-display")).size() / kScale;
        int width = screen.width();
        // The window's width by its formula, rounded to whole pixels, fits the screen.
        while (std::lround(kWidestWindowFactor * width) > screen.width()) --width;
        picture_ = QImage(width * kScale, width / 4 * kScale, QImage::Format_RGB32);
        for (int y = 0; y < picture_.height(); ++y) {
            for (int x = 0; x < picture_.width(); ++x)
                picture_.setPixel(x, y,
                                  x < kBand     ? qRgb(255, 0, 0)
                                  : (x + y) % 2 ? qRgb(255, 255, 255)
                                                : qRgb(0, 0, 0));
        }
        program.setDefaultPicture(picture_);
        program.setEnvironment(QStringLiteral("QT_SCALE_FACTOR"), QString::number(kScale));
    }
    QImage picture_;
};

TEST_F(EndToEndHiDpi, OnePixelDetailReachesTheScreen) {
    const QImage client = program.client(screenshot(QStringLiteral("hidpi-board")));
    // Inside the first tile (a fifth of the picture), away from its edges.
    const QRect inside(kBand + 4, 4, picture_.width() / 5 - kBand - 8, picture_.height() / 4 - 8);
    int flat = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x < inside.right(); ++x) {
            const int contrast =
                std::abs(qGreen(client.pixel(x, y)) - qGreen(client.pixel(x + 1, y)));
            flat += contrast < 200;
        }
    }
    EXPECT_EQ(flat, 0) << "of " << inside.width() * inside.height() << " neighbours";
}

}  // namespace
}  // namespace e2e
