// SPDX-License-Identifier: GPL-2.0-or-later
// Finds the ICC colour profile that a BMP, DIB or GIF file carries (JPEGs are read by
// their decoder), so that its colours can be shown in sRGB.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include "platform/picture/picture_kind.h"

namespace platform::picture {

// The profile embedded in a BMP or DIB with a version 5 header ("MBED"), or in a GIF's
// ICCRGBG1 application extension before its first image; empty when there is none or it
// lies outside the file.
QByteArray embeddedColourProfile(QByteArrayView bytes, PictureKind kind);

}  // namespace platform::picture
