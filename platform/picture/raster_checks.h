// SPDX-License-Identifier: GPL-2.0-or-later
// Cheap walks over a raster file's structure, made before any pixel is decoded: they find
// files cut short and JPEGs whose scans would take far too long to decode.
#pragma once

#include <QByteArrayView>
#include <optional>

#include "platform/picture/metafile_header.h"
#include "platform/picture/picture_error.h"
#include "platform/picture/picture_kind.h"

namespace platform::picture {

// Progressive JPEGs from cameras and editors use about ten scans; a file with many more
// decodes the whole picture again for each one.
inline constexpr int kMaxJpegScans = 100;

// The number of scans (SOS markers) in a JPEG, counting no further than `limit` + 1.
int jpegScanCount(QByteArrayView jpeg, int limit = kMaxJpegScans);

// Why the JPEG cannot be shown although it may be sound: "is a 12-bit JPEG, which Parquo
// cannot show." (also lossless and hierarchical JPEGs, which libjpeg does not decode);
// nothing for the JPEGs it decodes, and for a file without a frame header.
std::optional<PictureReason> unsupportedJpegReason(QByteArrayView jpeg);

// True when the file ends before the data of its first picture does (BMP and GIF; other
// kinds are judged by their decoders).
bool endsBeforeItsPixels(QByteArrayView bytes, PictureKind kind);

// The size in a PNG's IHDR chunk and in a WebP's first chunk (VP8X canvas, VP8L or VP8
// frame), from the file's first bytes.
std::optional<PixelSize> pngHeaderSize(QByteArrayView head);
std::optional<PixelSize> webpHeaderSize(QByteArrayView head);

// The picture size that a GIF's screen, a BMP's (or DIB's) info header, a PNG or a WebP announces,
// read from the first kKindProbeBytes; nothing for other kinds or a header cut short.
std::optional<PixelSize> rasterHeaderSize(PictureKind kind, QByteArrayView head);

}  // namespace platform::picture
