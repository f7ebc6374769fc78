// SPDX-License-Identifier: GPL-2.0-or-later
// Screen measures: positions and sizes are single-precision twips, 15 to a pixel.
#pragma once

#include <cmath>

#include "platform/units.h"

namespace platform::forms {

inline int twipsToPixels(float twips) {
    return static_cast<int>(std::lround(twips / static_cast<float>(kTwipsPerPixel)));
}
inline float pixelsToTwips(int pixels) {
    return static_cast<float>(pixels) * static_cast<float>(kTwipsPerPixel);
}

// A control's place inside its window's client area, in twips.
struct TwipsRect {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
};

}  // namespace platform::forms
