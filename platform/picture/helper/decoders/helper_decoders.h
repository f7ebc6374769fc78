// SPDX-License-Identifier: GPL-2.0-or-later
// The decoders of the kinds only parquo-picture-helper reads: PNG (libpng), WebP (libwebp),
// TIFF (libtiff), HEIF and AVIF (libheif). Each gives the picture in sRGB, upright, and
// reduced to fit `fitWithin` unless that is empty, or throws PictureRefusal.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <exception>

#include "platform/picture/picture_kind.h"

namespace platform::picture {

// Thrown when a decoder finds the picture past the limits without being told its size.
class PictureTooLarge : public std::exception {};

QImage decodePng(const QByteArray& bytes, QSize fitWithin);
QImage decodeWebp(const QByteArray& bytes, QSize fitWithin);
QImage decodeTiff(const QByteArray& bytes, QSize fitWithin);
// HEIF, HEIC and AVIF: their rotation, mirroring and crop are applied; Exif is not.
QImage decodeHeif(const QByteArray& bytes, QSize fitWithin, PictureKind kind);

// Readies the libraries before the helper confines itself (libheif registers its
// decoders).
void prepareHelperDecoders();

}  // namespace platform::picture
