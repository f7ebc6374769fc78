// SPDX-License-Identifier: GPL-2.0-or-later
// The About box on a real display: the flags stand in their block and slide.
#include <gtest/gtest.h>

#include "tests/e2e/program_under_test.h"
#include "tests/e2e/tile_pictures.h"

namespace e2e {
namespace {

// The block of flags in the box's client area, in pixels: three columns of 48
// pixels from (176, 8), three rows of 40; the flags are 32 x 32.
const QRect kFlagBlock(176, 8, 128, 112);

int colourfulPixels(const QImage& area) {
    int count = 0;
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) count += isColourful(area.pixelColor(x, y));
    }
    return count;
}

using EndToEndAbout = EndToEndTest;

TEST_F(EndToEndAbout, ShowsTheFlagsSlidingInTheirBlock) {
    program.choose(kAbout);
    const auto about = waitForWindow(QStringLiteral("^About Parquo"));
    ASSERT_TRUE(about) << "Help > About showed no About box";
    auto block = [&](const QString& shot) {
        return cut(screenshot(shot), geometry(*about)).copy(kFlagBlock);
    };
    // Seven flags of 32 x 32 stand in the block, mostly in strong colours.
    constexpr int kFlagPixels = 7 * 32 * 32 / 4;
    QImage first;
    ASSERT_TRUE(waitUntil([&] {
        return colourfulPixels(first = block("about-first")) > kFlagPixels;
    })) << "no flags in the About box";

    // A tick every 500 ms moves one flag: within a few the block looks different.
    QImage later;
    EXPECT_TRUE(waitUntil([&] { return (later = block("about-mid-cycle")) != first; }))
        << "the flags do not move";
    EXPECT_GT(colourfulPixels(later), kFlagPixels) << "the flags are missing mid-cycle";
}

}  // namespace
}  // namespace e2e
