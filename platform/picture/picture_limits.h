// SPDX-License-Identifier: GPL-2.0-or-later
// The largest picture the loader accepts, checked against a file's header before
// anything is decoded, so that a small file claiming a huge picture costs nothing.
#pragma once

#include <QSize>
#include <QString>

namespace platform::picture {

inline constexpr int kMaxPictureSide = 32767;
inline constexpr qint64 kMaxPicturePixels = qint64{64} * 1024 * 1024;

inline bool fitsPictureLimits(qint64 width, qint64 height) {
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

}  // namespace platform::picture
