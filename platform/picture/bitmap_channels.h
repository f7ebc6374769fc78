// SPDX-License-Identifier: GPL-2.0-or-later
// Mends the colours of 16-bit BMPs as Qt's reader gives them: a 5- or 6-bit channel is
// shifted into 8 bits, so that white comes out as 248; every other viewer replicates the
// bits, which gives 255.
#pragma once

#include <QByteArrayView>
#include <QImage>

#include "platform/picture/picture_kind.h"

namespace platform::picture {

// Widens the channels of `image`, decoded from the 16-bit BMP or DIB in `bytes`, by bit
// replication; other pictures are left as they are.
void widenShortChannels(QImage& image, QByteArrayView bytes, PictureKind kind);

}  // namespace platform::picture
