// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/embedded_profile.h"

#include "platform/picture/little_endian.h"

namespace platform::picture {
namespace {

// Finds an ICC profile by walking the raw file bytes, without decoding the picture. A bitmap names
// the profile's offset and size in its version 5 header; a GIF spreads it over small blocks, which
// are joined while the extensions are stepped through. A range or block that runs past the end of
// the data gives an empty result.
constexpr std::uint32_t kV5HeaderBytes = 124;
constexpr qsizetype kColourSpaceType = 56;  // offsets in the V5 info header
constexpr qsizetype kProfileOffset = 112;
constexpr qsizetype kProfileSize = 116;
constexpr std::uint32_t kEmbeddedProfile = 0x4D424544;  // 'MBED'
constexpr QByteArrayView kGifProfileApplication("ICCRGBG1012");

QByteArray bitmapProfile(QByteArrayView bytes, qsizetype info) {
    // Shorter headers lack the fields read below; at those offsets they would have masks, palette
    // or pixels.
    if (readU32(bytes, info) < kV5HeaderBytes) return {};
    if (readU32(bytes, info + kColourSpaceType) != kEmbeddedProfile) return {};
    // The profile's place is counted from the start of the info header.
    const qint64 offset = info + qint64{readU32(bytes, info + kProfileOffset)};
    // Offset and size are both 64-bit, so two values near 4 GiB cannot wrap round and slip past
    // the bounds test.
    const qint64 size = readU32(bytes, info + kProfileSize);
    if (size == 0 || offset + size > bytes.size()) return {};
    return bytes.sliced(offset, size).toByteArray();
}

qsizetype colourTableBytes(unsigned char flags) {
    // The top bit says a table is present, and the low three bits n mean 2^(n+1) colours of three
    // bytes: n = 7 gives 3 << 8 = 768 bytes, n = 0 gives 6.
    return (flags & 0x80) != 0 ? qsizetype{3} << ((flags & 0x07) + 1) : 0;
}

QByteArray gifProfile(QByteArrayView gif) {
    constexpr qsizetype kScreenDescriptorEnd = 13;
    if (gif.size() < kScreenDescriptorEnd) return {};
    qsizetype offset = kScreenDescriptorEnd + colourTableBytes(static_cast<uchar>(gif[10]));
    // Extensions until the first image: the application extension's name block, then the
    // profile in data sub-blocks.
    while (offset + 2 < gif.size() && gif[offset] == 0x21) {
        const bool application = static_cast<uchar>(gif[offset + 1]) == 0xFF;
        offset += 2;
        // 0x0B is the length of the 11-character name after it. The loop condition leaves at least
        // one byte at offset, so both slices start within the data or at its end.
        const bool profile = application && gif.sliced(offset).startsWith(QByteArrayView("\x0B")) &&
                             gif.sliced(offset + 1).startsWith(kGifProfileApplication);
        // Skips the length byte and the name. In other extensions they pass through the loop below
        // as an ordinary sub-block.
        if (profile) offset += 1 + kGifProfileApplication.size();
        QByteArray data;
        while (offset < gif.size()) {
            const qsizetype length = static_cast<uchar>(gif[offset]);
            ++offset;
            // A zero length closes the extension.
            if (length == 0) break;
            if (offset + length > gif.size()) return {};
            if (profile) data += gif.sliced(offset, length);
            offset += length;
        }
        if (profile) return data;
    }
    return {};
}

}  // namespace

QByteArray embeddedColourProfile(QByteArrayView bytes, PictureKind kind) {
    switch (kind) {
        case PictureKind::Bmp:
            return bitmapProfile(bytes, 14);
        case PictureKind::BareDib:
            return bitmapProfile(bytes, 0);
        case PictureKind::Gif:
            return gifProfile(bytes);
        default:
            return {};
    }
}

}  // namespace platform::picture
