// SPDX-License-Identifier: GPL-2.0-or-later
// The device-independent bitmaps inside metafile records, as pictures.
#pragma once

#include <QImage>

#include "platform/picture/metafile/metafile_bytes.h"

namespace platform::picture {

// A bitmap given as its header with colour table and, apart, its pixels. A null picture
// for what cannot be drawn (a compression the player does not know); MetafileDamaged when
// the pixels claimed are not there.
QImage dibImage(const RecordBytes& header, const RecordBytes& bits);

// A PNG, JPEG, GIF or BMP file inside a record, told by its first bytes; a null picture for
// any other kind. Only readers loaded before confinement are used, so that the picture
// does not depend on what the helper may still open.
QImage embeddedImage(QByteArrayView file);

// A packed bitmap: header, colour table and pixels one after the other.
QImage packedDibImage(const RecordBytes& packed);

}  // namespace platform::picture
