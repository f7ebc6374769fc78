// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/picture_fit.h"

#include <gtest/gtest.h>

namespace {

using platform::picture::ScreenRoom;

// A 1600 x 1200 screen with no frame known yet; the same with a window manager's
// frame and a tall menu bar; a 3840 x 2160 screen; a screen taller than any board.
const ScreenRoom kLaptop{{1600, 1200}, {0, 0}, 22};
const ScreenRoom kFramed{{1600, 1200}, {0, 60}, 40};
const ScreenRoom kWide{{3840, 2160}, {4, 28}, 24};
const ScreenRoom kHuge{{4000, 3000}, {0, 0}, 22};

struct Case {
    const char* what;
    QSize picture;
    const ScreenRoom& room;
    QSize board;
};

// On the laptop the widest window (1.55 x W) allows 1032 pixels across and the
// height formula (H x 15 + 1000 twips) 1133 pixels down.
const Case kCases[] = {
    {"fits: untouched", {640, 480}, kLaptop, {640, 480}},
    {"widest that fits", {1032, 100}, kLaptop, {1032, 100}},
    {"one pixel too wide", {1033, 100}, kLaptop, {1032, 100}},
    {"phone photo", {4032, 3024}, kLaptop, {1032, 774}},
    {"phone photo upright", {3024, 4032}, kLaptop, {850, 1133}},
    {"wallpaper", {1920, 1080}, kLaptop, {1032, 581}},
    {"tall strip", {300, 2200}, kLaptop, {155, 1133}},
    {"one pixel wide", {1, 30000}, kLaptop, {1, 1133}},
    {"frame and menu bar take height", {1000, 1200}, kFramed, {908, 1090}},
    {"phone photo, big screen", {4032, 3024}, kWide, {2477, 1858}},
    {"tall on a big screen", {20, 2117}, kWide, {20, 2093}},
    {"tallest the window formula takes", {20, 2117}, kHuge, {20, 2117}},
    {"one pixel taller than the window formula takes", {20, 2118}, kHuge, {20, 2117}},
    {"a screen too small for any board", {640, 480}, {{50, 50}, {0, 0}, 22}, {1, 1}},
};

}  // namespace

TEST(PictureFit, ScalesDownWhatDoesNotFitAndLeavesTheRest) {
    for (const Case& c : kCases) {
        EXPECT_EQ(platform::picture::boardPictureSize(c.picture, c.room), c.board) << c.what;
    }
}

TEST(PictureFit, KeepsTheShapeAndTheResultFitsAgain) {
    for (const Case& c : kCases) {
        const QSize board = platform::picture::boardPictureSize(c.picture, c.room);
        EXPECT_EQ(platform::picture::boardPictureSize(board, c.room), board) << c.what;
        if (board == c.picture || board == QSize(1, 1)) continue;
        // Within a pixel of the picture's own aspect, on the shorter side.
        const double shorter =
            c.picture.width() >= c.picture.height()
                ? board.width() * double(c.picture.height()) / c.picture.width()
                : board.height() * double(c.picture.width()) / c.picture.height();
        const int actual = c.picture.width() >= c.picture.height() ? board.height() : board.width();
        EXPECT_NEAR(actual, shorter, 1.0) << c.what;
    }
}
