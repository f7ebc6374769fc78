// SPDX-License-Identifier: GPL-2.0-or-later
// The helper's own player of WMF and EMF files (EMF+ records included), drawing them with
// QPainter as Windows would.
#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSize>

#include "platform/picture/metafile/metafile_bytes.h"
#include "platform/picture/picture_kind.h"

namespace platform::picture {

// The picture the metafile claims is larger than the loader takes.
struct MetafileTooLarge {};

// The most records one file may hold; more ends the drawing as damaged.
inline constexpr qsizetype kMaxMetafileRecords = 2'000'000;

// Draws the metafile on white at its natural size times `scale` (pixels to the natural
// pixel, for screens of more than one device pixel to the pixel), or fitted within
// `fitWithin` when that is given and the drawing would be larger. Throws MetafileDamaged,
// MetafileUnsupported or MetafileTooLarge.
QImage drawMetafile(PictureKind kind, QByteArrayView bytes, QSize fitWithin = {}, double scale = 1);

// A blank picture for the natural size times `scale`, fitted; throws MetafileTooLarge.
QImage blankMetafilePicture(QSizeF natural, QSize fitWithin, double scale = 1);

QImage drawWmf(const RecordBytes& file, QSize fitWithin, double scale = 1);
QImage drawEmf(const RecordBytes& file, QSize fitWithin, int depth = 0, double scale = 1);

}  // namespace platform::picture
