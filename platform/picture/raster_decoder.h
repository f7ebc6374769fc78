// SPDX-License-Identifier: GPL-2.0-or-later
// Decodes JPEG, BMP, DIB, GIF, ICO and CUR pictures with Qt's decoders, after checking
// the file's header against the size limits and its structure for a cut-off end. Files
// the user picks are decoded in parquo-picture-helper; the program's own picture here.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include "platform/picture/picture_kind.h"

namespace platform::picture {

// Reads the picture of the given raster kind from `bytes`, scaled down with its aspect kept
// to fit within `fitWithin` (see fittedWithin()) when that is not empty and the picture
// is larger. Throws
// PictureRefusal when the picture is damaged, cut off or too large.
QImage decodeRasterPicture(const QByteArray& bytes, PictureKind kind, QSize fitWithin = {});

}  // namespace platform::picture
