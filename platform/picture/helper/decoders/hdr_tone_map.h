// SPDX-License-Identifier: GPL-2.0-or-later
// Shows a high-dynamic-range picture (PQ or HLG, as phones write HEIF and AVIF) on an
// ordinary sRGB screen.
#pragma once

#include <QImage>
#include <cstdint>

#include "platform/picture/helper/decoders/finished_picture.h"

namespace platform::picture {

enum class HdrTransfer { Pq, Hlg };

// Pixels of `bits` bits a sample, R, G, B (and A) as 16-bit words, `strideBytes` apart.
struct HdrPixels {
    const std::uint16_t* data;
    int strideBytes;
    int width;
    int height;
    int bits;
    bool alpha;
};

// The picture in sRGB, ARGB32 (or RGB32 without alpha). The samples are made linear by the
// transfer (PQ absolute; HLG through its system gamma for a 1000-nit screen), with SDR
// white at 203 nits as BT.2408 places it, and converted to sRGB's primaries; highlights up
// to 1000 nits are rolled off above 75 % of white on the largest channel, so that hues
// stay and nothing clips harshly; colours outside sRGB are clipped.
QImage hdrToSrgb(const HdrPixels& pixels, HdrTransfer transfer, const Chromaticities& primaries);

}  // namespace platform::picture
