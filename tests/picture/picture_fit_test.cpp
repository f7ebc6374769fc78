// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/picture_fit.h"

#include <gtest/gtest.h>

namespace {

// Checks how a picture's size is brought down to a bound. Both tests walk one table: the first
// compares each result with the size written there, the second feeds the result back in and
// measures how far its shape has drifted. A default QSize as the bound means no limit, and a
// picture that already fits keeps its size.
struct Case {
    const char* what;
    QSize picture;
    QSize bound;
    QSize fitted;
};

// The fitted sizes are rounded to whole pixels: the tall strip's width is 300 * 1133 / 2200 =
// 154.5, given as 155. No side falls below one pixel, however thin the picture.
const Case kCases[] = {
    {"within: untouched", {640, 480}, {1032, 1133}, {640, 480}},
    {"exactly the bound", {1032, 100}, {1032, 1133}, {1032, 100}},
    {"one pixel too wide", {1033, 100}, {1032, 1133}, {1032, 100}},
    {"phone photo", {4032, 3024}, {1032, 1133}, {1032, 774}},
    {"phone photo upright", {3024, 4032}, {1032, 1133}, {850, 1133}},
    {"tall strip", {300, 2200}, {1032, 1133}, {155, 1133}},
    {"one pixel wide", {1, 30000}, {1032, 1133}, {1, 1133}},
    {"no bound", {4032, 3024}, {}, {4032, 3024}},
    {"a bound of one pixel", {640, 480}, {1, 1}, {1, 1}},
};

}  // namespace

TEST(PictureFit, ScalesDownWhatDoesNotFitAndLeavesTheRest) {
    for (const Case& c : kCases) {
        EXPECT_EQ(platform::picture::fittedWithin(c.picture, c.bound), c.fitted) << c.what;
    }
}

TEST(PictureFit, KeepsTheShapeAndTheResultFitsAgain) {
    for (const Case& c : kCases) {
        const QSize fitted = platform::picture::fittedWithin(c.picture, c.bound);
        EXPECT_EQ(platform::picture::fittedWithin(fitted, c.bound), fitted) << c.what;
        if (fitted == c.picture || fitted == QSize(1, 1)) continue;
        // Within a pixel of the picture's own aspect, on the shorter side.
        const double shorter =
            c.picture.width() >= c.picture.height()
                ? fitted.width() * double(c.picture.height()) / c.picture.width()
                : fitted.height() * double(c.picture.width()) / c.picture.height();
        const int actual =
            c.picture.width() >= c.picture.height() ? fitted.height() : fitted.width();
        // The upright photo gives 1133 * 3024 / 4032 = 849.75 against 850. The one pixel wide
        // picture needs nearly the whole margin: 1133 / 30000 is about 0.04, against a width of 1.
        EXPECT_NEAR(actual, shorter, 1.0) << c.what;
    }
}
