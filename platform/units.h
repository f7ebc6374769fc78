// SPDX-License-Identifier: GPL-2.0-or-later
// Screen measures: window and control positions and sizes are in twips, picture
// and tile sizes in pixels.
#pragma once

namespace platform {

inline constexpr int kTwipsPerPixel = 15;

}  // namespace platform
