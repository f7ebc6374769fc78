// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/bitmap_channels.h"

#include <array>
#include <bit>

#include "platform/picture/little_endian.h"

namespace platform::picture {
namespace {

// Passes each colour channel of a decoded 16-bit bitmap through a 256-entry table that fills the
// missing low bits. The info header gives the depth and the channel masks, the number of bits in
// each mask selects the table, and the pixels are then rewritten in place. Other depths and
// picture kinds leave before the image is touched.
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr int kChannelBits = 8;

using ChannelTable = std::array<std::uint8_t, 256>;

// From the shifted value Qt gives (v << (8 - bits)) to v's bits repeated down to bit 0.
ChannelTable widening(int bits) {
    // With 5 bits, full white arrives as 248: value is 31, the first pass gives 248, the second
    // adds 248 >> 5 = 7, and the entry is 255. A 0 stays 0.
    ChannelTable table{};
    for (int shifted = 0; shifted < 256; ++shifted) {
        const int value = shifted >> (kChannelBits - bits);
        int wide = 0;
        for (int filled = 0; filled < kChannelBits; filled += bits)
            wide |= (value << (kChannelBits - bits)) >> filled;
        table[static_cast<size_t>(shifted)] = static_cast<std::uint8_t>(wide);
    }
    return table;
}

int bitsOf(std::uint32_t mask) {
    return std::popcount(mask);
}

}  // namespace

void widenShortChannels(QImage& image, QByteArrayView bytes, PictureKind kind) {
    if (kind != PictureKind::Bmp && kind != PictureKind::BareDib) return;
    // A BMP has a 14-byte file header before the info header; a bare DIB starts with the info
    // header.
    const qsizetype info = kind == PictureKind::Bmp ? 14 : 0;
    if (readU32(bytes, info) < kInfoHeaderBytes || readU16(bytes, info + 14) != 16) return;
    std::array<std::uint32_t, 3> masks = {0x7C00, 0x03E0, 0x001F};  // 5-5-5 unless told
    if (readU32(bytes, info + 16) == kBitFields)
        for (int i = 0; i < 3; ++i)
            masks[static_cast<size_t>(i)] = readU32(bytes, info + 40 + 4 * i);
    std::array<ChannelTable, 3> tables{};
    bool anyShort = false;
    for (size_t i = 0; i < 3; ++i) {
        const int bits = bitsOf(masks[i]);
        // These bounds also protect widening: with 0 bits its loop would never advance, and with
        // more than 8 its shift count would be negative.
        if (bits == 0 || bits > kChannelBits) return;  // an odd header: as Qt read it
        tables[i] = widening(bits);
        anyShort = anyShort || bits < kChannelBits;
    }
    if (!anyShort) return;
    // Both formats store a pixel as one QRgb, which the cast of the scan line below relies on.
    image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                          : QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* pixel = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = pixel[x];
            pixel[x] =
                qRgba(tables[0][qRed(p)], tables[1][qGreen(p)], tables[2][qBlue(p)], qAlpha(p));
        }
    }
}

}  // namespace platform::picture
