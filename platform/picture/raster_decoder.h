// SPDX-License-Identifier: GPL-2.0-or-later
// Decodes JPEG, BMP, DIB, GIF, ICO and CUR pictures in the program itself; Qt's
// decoders for these have been fuzzed (tests/fuzz) and keep within the size limits
// checked here before any pixel is decoded.
#pragma once

#include <QIODevice>
#include <QImage>
#include <QString>

#include "platform/picture/picture_kind.h"

namespace platform {

// Reads the picture of the given raster kind from `device`. Throws RuntimeError naming
// `path` when the picture is damaged or too large.
QImage decodeRasterPicture(QIODevice& device, PictureKind kind, const QString& path);

}  // namespace platform
