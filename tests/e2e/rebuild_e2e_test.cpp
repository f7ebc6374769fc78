// SPDX-License-Identifier: GPL-2.0-or-later
// The board rebuilt after the chooser closes, frame by frame on a real display: the
// chooser's pixels are gone from the main window before the last tile slides out.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "tests/e2e/program_under_test.h"
#include "tests/e2e/tile_pictures.h"

// Last: Xlib's macros clash with Qt's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace e2e {
namespace {

// The chooser's Cancel button in its client area, in pixels.
const QPoint kCancel(408 + 40, 400 + 16);
constexpr int kCell = 81;  // a tile of the start-up picture and its seam

using Clock = std::chrono::steady_clock;

// The screen's pixels as the X server holds them, read straight from it: many
// looks a second, fast enough to see each frame of a slide.
class ScreenReader {
public:
    ScreenReader() : display_(XOpenDisplay(nullptr)) {}
    ~ScreenReader() {
        if (display_) XCloseDisplay(display_);
    }
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    bool open() const { return display_ != nullptr; }
    bool mapped(WindowId window) {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display_, window, &attributes) != 0 &&
               attributes.map_state == IsViewable;
    }
    int width(WindowId window) {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display_, window, &attributes) != 0 ? attributes.width : 0;
    }
    QColor pixel(QPoint at) {
        XImage* image = XGetImage(display_, DefaultRootWindow(display_), at.x(), at.y(), 1, 1,
                                  AllPlanes, ZPixmap);
        if (!image) return {};
        const unsigned long value = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return QColor((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
    }

private:
    Display* display_;
};

class EndToEndRebuild : public EndToEndTest {};

TEST_F(EndToEndRebuild, TheChoosersPixelsAreGoneBeforeTheLastTileSlidesOut) {
    ScreenReader screen;
    ASSERT_TRUE(screen.open());
    const QPoint client = program.clientOrigin();
    const auto centreOf = [&](int column, int row) {
        return client + QPoint(column * kCell + kCell / 2, row * kCell + kCell / 2);
    };
    // The cells the chooser covers, away from the last row, where the slide draws.
    const std::pair<int, int> covered[] = {{1, 1}, {2, 1}, {3, 1}, {4, 1},
                                           {1, 2}, {2, 2}, {3, 2}, {4, 2}};

    program.choose(kChoosePicture);
    const auto chooser = waitForWindow(QStringLiteral("^Choose a picture file:$"));
    ASSERT_TRUE(chooser) << "File > Choose Picture showed no chooser";
    moveWindow(*chooser, centreOf(0, 0));
    ASSERT_TRUE(waitUntil([&] {
        return !near(screen.pixel(centreOf(2, 1)), kStartUpPicture.colour(7));
    })) << "the chooser does not cover the board";

    const QRect chooserPlace = geometry(*chooser);
    const WindowId dialog = *chooser;
    int slideFrames = 0;
    int ghostFrames = 0;
    // Looks from the moment before the click, on a connection of its own.
    std::thread watcher([&] {
        ScreenReader look;
        const Clock::time_point end = Clock::now() + std::chrono::seconds(3);
        while (Clock::now() < end) {
            if (look.mapped(dialog)) continue;
            // The last tile stands at home or on its way out: the slide-out is on.
            if (!near(look.pixel(centreOf(4, 3) - QPoint(kCell / 3, 0)),
                      kStartUpPicture.colour(19)))
                continue;
            ++slideFrames;
            for (const auto& [column, row] : covered) {
                if (!chooserPlace.contains(centreOf(column, row))) continue;
                if (!near(look.pixel(centreOf(column, row)),
                          kStartUpPicture.colour(row * 5 + column))) {
                    ++ghostFrames;
                    break;
                }
            }
        }
    });
    click(dialog, kCancel);
    watcher.join();
    EXPECT_GT(slideFrames, 0) << "no look caught the last tile sliding out";
    EXPECT_EQ(ghostFrames, 0) << "the chooser's pixels were still on the board in " << ghostFrames
                              << " of " << slideFrames << " looks at the slide";
    screenshot(QStringLiteral("rebuild-after-cancel"));
}

// From 5 columns to 2 the window grows from 500 to 620 pixels; the last tile slides out
// into the new outside slot, right of the old window's edge: the window is wider first.
TEST_F(EndToEndRebuild, TheWindowTakesItsNewSizeBeforeTheLastTileSlidesOut) {
    const QPoint kWidthLeftArrow(384 + 6, 200 + 12);  // in the chooser's client area
    const int kNewWidth = 620;                        // (1 / 2 + 0.05 + 1) x 400
    ScreenReader screen;
    ASSERT_TRUE(screen.open());
    const WindowId main = program.mainWindow();
    ASSERT_LT(screen.width(main), kNewWidth);
    program.choose(kChoosePicture);
    const auto chooser = waitForWindow(QStringLiteral("^Choose a picture file:$"));
    ASSERT_TRUE(chooser) << "File > Choose Picture showed no chooser";
    moveWindow(*chooser, geometry(main).topLeft() + QPoint(0, 500));
    for (int k = 0; k < 3; ++k) click(*chooser, kWidthLeftArrow);
    // Where the last tile of the 2 x 4 board leaves the gap: the middle of its home.
    const QPoint gap = program.clientOrigin() + QPoint(201 + 100, 3 * kCell + kCell / 2);
    bool grown = false;
    bool gapWhenGrown = false;
    std::thread watcher([&] {
        ScreenReader look;
        const Clock::time_point end = Clock::now() + std::chrono::seconds(3);
        while (Clock::now() < end && !grown) {
            if (look.width(main) < kNewWidth) continue;
            grown = true;
            gapWhenGrown = isGrey(look.pixel(gap));
        }
    });
    click(*chooser, kCancel);
    watcher.join();
    EXPECT_TRUE(grown) << "the window never took its new width";
    EXPECT_FALSE(gapWhenGrown) << "the last tile had slid out before the window grew";
    screenshot(QStringLiteral("rebuild-wider"));
}

}  // namespace
}  // namespace e2e
