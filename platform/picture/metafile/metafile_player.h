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

// Draws the metafile on white at its natural size, or fitted within `fitWithin` when that
// is given. Throws MetafileDamaged, MetafileUnsupported or MetafileTooLarge.
QImage drawMetafile(PictureKind kind, QByteArrayView bytes, QSize fitWithin = {});

// A blank picture for the natural size, fitted; throws MetafileTooLarge.
QImage blankMetafilePicture(QSizeF natural, QSize fitWithin);

QImage drawWmf(const RecordBytes& file, QSize fitWithin);
QImage drawEmf(const RecordBytes& file, QSize fitWithin, int depth = 0);

}  // namespace platform::picture
