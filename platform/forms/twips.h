// SPDX-License-Identifier: GPL-2.0-or-later
// Screen measures: positions and sizes are single-precision twips, 15 to a pixel.
#pragma once

#include <cmath>

namespace platform {

inline constexpr float kTwipsPerPixel = 15.0f;

inline int twipsToPixels(float twips) {
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}
inline float pixelsToTwips(int pixels) {
    return static_cast<float>(pixels) * kTwipsPerPixel;
}

// A control's place inside its window's client area, in twips.
struct TwipsRect {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
};

}  // namespace platform
