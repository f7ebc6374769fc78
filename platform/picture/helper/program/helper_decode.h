// SPDX-License-Identifier: GPL-2.0-or-later
// What parquo-picture-helper does with a picture file's bytes, apart from reading them and
// writing the answer: the raster decoders or the metafile player, with every way they can
// fail turned into the status the helper ends with. The fuzz targets and the benchmark run
// the same code in their own process.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include "platform/picture/helper/protocol/helper_reply.h"
#include "platform/picture/picture_error.h"
#include "platform/picture/picture_kind.h"

namespace platform::picture {

struct HelperDecode {
    HelperStatus status = HelperStatus::Drawn;
    QImage image;           // for HelperStatus::Drawn
    PictureReason refusal;  // for HelperStatus::Refused
};

// Loads what decoding `kind` needs from files (Qt's decoder, the fonts for metafile text)
// now, before the helper confines itself and can open no more.
void prepareDecoding(PictureKind kind);

// Decodes `bytes`, which must hold a picture of `kind`, scaled down to fit within
// `fitWithin` unless that is empty; a metafile is drawn at `metafileScale` pixels to its
// natural pixel where that fits (see drawMetafile()).
HelperDecode decodeForHelper(PictureKind kind, const QByteArray& bytes, QSize fitWithin,
                             double metafileScale = 1);

}  // namespace platform::picture
