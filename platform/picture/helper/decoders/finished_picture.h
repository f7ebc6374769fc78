// SPDX-License-Identifier: GPL-2.0-or-later
// What every decoder of the helper-only kinds does once it has the stored pixels: the
// colours into sRGB, the picture upright, its size checked and the reduction to the screen.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <cstdint>

#include "platform/picture/picture_kind.h"

namespace platform::picture {

// A 16-bit sample as the nearest 8-bit one (65535 to 255), rounded, not cut off.
inline std::uint8_t nearest8Bit(std::uint32_t sample16) {
    return static_cast<std::uint8_t>((sample16 * 255 + 32767) / 65535);
}

// Refuses a picture whose stored size is empty or past the pixel limits, before a pixel
// of it is decoded.
void checkStoredSize(qint64 width, qint64 height, PictureKind kind);

// `stored` (RGB32 or ARGB32) in sRGB by `profile` (none: taken as sRGB), turned upright
// by the Exif `orientation`, and reduced to fit `fitWithin` unless that is empty.
QImage finishedPicture(QImage stored, QByteArrayView profile, int orientation, QSize fitWithin);

// The Exif orientation of a bare Exif block (a TIFF header, with or without the
// "Exif\0\0" that JPEG puts before it), as PNG's eXIf and WebP's EXIF chunks hold it.
int orientationOfExifBlock(QByteArrayView exif);

// An ICC profile for RGB of the given primaries and white (CIE xy), with the sRGB tone
// curve or, when `gamma` is above 0, a pure power curve of that exponent; empty when
// Little CMS cannot make it.
struct Chromaticities {
    double redX, redY, greenX, greenY, blueX, blueY, whiteX, whiteY;
};
inline constexpr Chromaticities kSrgbChromaticities{0.64, 0.33, 0.30,   0.60,
                                                    0.15, 0.06, 0.3127, 0.3290};
QByteArray rgbProfile(const Chromaticities& primaries, double gamma = 0);

}  // namespace platform::picture
