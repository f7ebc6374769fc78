// SPDX-License-Identifier: GPL-2.0-or-later
// The way a camera says which side of a photo is up: the Exif Orientation tag, and turning
// the stored picture upright by it.
#pragma once

#include <QByteArrayView>
#include <QImage>

namespace platform::picture {

// Exif's eight orientations: 1 stands upright; 6 must be turned 90 degrees clockwise, 8
// counter-clockwise, 3 half a turn; 2, 4, 5 and 7 are those mirrored.
inline constexpr int kUprightOrientation = 1;

// The Orientation of the first Exif block ("Exif\0\0" and a TIFF header) among the payloads
// of a JPEG's APP1 segments, which may also hold XMP and others; 1 when there is none or
// it cannot be read.
int exifOrientation(QByteArrayView app1Payload);

// The Orientation of a bare Exif block (its TIFF header and first directory, as PNG's eXIf
// and TIFF's own files hold it); 1 when there is none or it cannot be read.
int exifOrientationOfTiff(QByteArrayView tiff);

// True when the orientation swaps width and height.
bool orientationSwapsSides(int orientation);

// The stored picture turned (and mirrored) as the orientation says.
QImage uprightPicture(const QImage& stored, int orientation);

}  // namespace platform::picture
