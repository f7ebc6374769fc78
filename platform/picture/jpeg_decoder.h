// SPDX-License-Identifier: GPL-2.0-or-later
// Decodes JPEG pictures with libjpeg: upright by their Exif orientation, in sRGB by their
// ICC profile, and no larger than they are shown, by libjpeg's scaling while it decodes.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace platform::picture {

// The JPEG in `bytes`, turned upright, its colours converted to sRGB when it carries a
// profile (RGB, grey or CMYK), and scaled down with its aspect kept to fit `fitWithin`
// when that is not empty (see fittedWithin()). A picture larger than the pixel limit is
// decoded at 1/2, 1/4 or 1/8 of its size when that brings it within. Throws
// PictureRefusal when the picture is damaged, cut off, too large or of a kind of JPEG
// that cannot be shown.
QImage decodeJpeg(const QByteArray& bytes, QSize fitWithin);

}  // namespace platform::picture
