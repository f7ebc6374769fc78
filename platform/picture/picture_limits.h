// SPDX-License-Identifier: GPL-2.0-or-later
// The largest picture the loader accepts, checked against a file's header before
// anything is decoded, so that a small file claiming a huge picture costs nothing.
#pragma once

#include <QCoreApplication>
#include <QSize>
#include <QString>

namespace platform::picture {

inline constexpr int kMaxPictureSide = 32767;
inline constexpr qint64 kMaxPicturePixels = qint64{64} * 1024 * 1024;

inline bool fitsPictureLimits(qint64 width, qint64 height) {
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

inline constexpr const char* kTooLargeReason = QT_TRANSLATE_NOOP(
    "Picture",
    "holds a picture of %1 x %2 pixels, which is too large (at most %3 pixels on a side and 64 "
    "megapixels in all).");

// "It holds a picture of W x H pixels, ..." for the error description.
inline QString tooLargeReason(qint64 width, qint64 height) {
    return QCoreApplication::translate("Picture", kTooLargeReason)
        .arg(width)
        .arg(height)
        .arg(kMaxPictureSide);
}

}  // namespace platform::picture
