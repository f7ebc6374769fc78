// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/raster_checks.h"

#include <cstdlib>

#include "platform/picture/little_endian.h"
#include "platform/picture/picture_error.h"
#include "platform/picture/picture_limits.h"

namespace platform::picture {
namespace {

// Answers questions about a raster picture from its raw bytes, without decoding a pixel: the size
// its header claims, whether a GIF or BMP stops short of its pixels, how many scans a JPEG has and
// whether its coding is refused. Both JPEG questions walk the file through forEachJpegSegment(),
// whose visitor returns false to stop. The loader asks rasterHeaderSize() first, with only the
// leading bytes, to hold the claimed size against the limits before anything is decoded. Nothing
// is kept between calls.
constexpr unsigned char kJpegStartOfScan = 0xDA;
constexpr unsigned char kJpegEndOfImage = 0xD9;

unsigned char byteAt(QByteArrayView bytes, qsizetype offset) {
    return static_cast<unsigned char>(bytes[offset]);
}

bool isStandaloneMarker(unsigned char marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);  // TEM, RST0-RST7
}

// From inside entropy-coded data to the next marker's 0xFF, or the end.
qsizetype skipEntropyData(QByteArrayView jpeg, qsizetype offset) {
    while (offset + 1 < jpeg.size()) {
        if (byteAt(jpeg, offset) == 0xFF) {
            const unsigned char next = byteAt(jpeg, offset + 1);
            // FF 00 is a data byte of 0xFF, and restart markers belong to the scan. For FF FF the
            // search moves one byte, so that in FF FF D9 the second FF is returned as the marker's
            // start.
            if (next != 0x00 && next != 0xFF && !isStandaloneMarker(next)) return offset;
        }
        ++offset;
    }
    return jpeg.size();
}

// GIF data sub-blocks end with an empty one; nothing when the file ends first.
qsizetype skipSubBlocks(QByteArrayView gif, qsizetype offset) {
    while (offset < gif.size()) {
        const int length = byteAt(gif, offset);
        ++offset;
        if (length == 0) return offset;
        // May step past the end when the last block is cut; the loop then ends and -1 tells the
        // caller.
        offset += length;
    }
    return -1;
}

qsizetype colourTableBytes(unsigned char flags) {
    // Three bytes a colour, 2 to the power of the low three bits plus one: flags 0xF7 give 3 << 8
    // = 768 bytes for 256 colours.
    return (flags & 0x80) != 0 ? qsizetype{3} << ((flags & 0x07) + 1) : 0;
}

bool gifEndsEarly(QByteArrayView gif) {
    constexpr qsizetype kScreenDescriptorEnd = 13;
    constexpr qsizetype kImageDescriptorBytes = 10;
    if (gif.size() < kScreenDescriptorEnd) return true;
    qsizetype offset = kScreenDescriptorEnd + colourTableBytes(byteAt(gif, 10));
    while (offset < gif.size()) {
        const unsigned char block = byteAt(gif, offset);
        if (block == 0x21) {  // extension: label, then sub-blocks
            offset = skipSubBlocks(gif, offset + 2);
        } else if (block == 0x2C) {
            // The flags at byte 9 and the code size byte after the descriptor must be present
            // before they are used.
            if (offset + kImageDescriptorBytes + 1 > gif.size()) return true;
            offset += kImageDescriptorBytes + colourTableBytes(byteAt(gif, offset + 9));
            // Only the first image is followed, so a file cut in a later frame passes.
            return skipSubBlocks(gif, offset + 1) < 0;  // +1: the LZW code size
        } else {
            return false;  // a trailer or a stray byte: the decoder judges
        }
        if (offset < 0) return true;
    }
    return true;
}

bool bmpEndsEarly(QByteArrayView bmp) {
    constexpr qsizetype kInfoStart = 14;
    const std::uint32_t infoSize = readU32(bmp, kInfoStart);
    qint64 width = 0;
    qint64 height = 0;
    qint64 bitCount = 0;
    if (infoSize == 12) {
        width = readU16(bmp, kInfoStart + 4);
        height = readU16(bmp, kInfoStart + 6);
        bitCount = readU16(bmp, kInfoStart + 10);
    } else if (infoSize >= 40) {
        const std::uint32_t compression = readU32(bmp, kInfoStart + 16);
        // Only these two have rows of a fixed length, which the sum below relies on.
        if (compression != 0 && compression != 3) return false;  // run lengths: the decoder
        width = readI32(bmp, kInfoStart + 4);
        // A negative height marks rows stored from the top down.
        height = std::llabs(readI32(bmp, kInfoStart + 8));
        bitCount = readU16(bmp, kInfoStart + 14);
    } else {
        return false;
    }
    // A size past the limits is refused for that; only sane sizes are worth the sum.
    if (!fitsPictureLimits(width, height) || bitCount == 0 || bitCount > 32) return false;
    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 * 4 = 16
    // bytes, not 15.
    const qint64 rowBytes = (width * bitCount + 31) / 32 * 4;
    return readU32(bmp, 10) + rowBytes * height > bmp.size();
}

// Calls visit(marker, offset of its 0xFF) for each marker segment of a JPEG up to its end,
// skipping entropy-coded data, while visit returns true.
template <typename Visit>
void forEachJpegSegment(QByteArrayView jpeg, const Visit& visit) {
    qsizetype offset = 2;  // after the start-of-image marker
    while (offset + 1 < jpeg.size()) {
        if (byteAt(jpeg, offset) != 0xFF) {
            ++offset;
            continue;
        }
        const unsigned char marker = byteAt(jpeg, offset + 1);
        if (marker == 0xFF) {  // fill byte
            ++offset;
            continue;
        }
        if (marker == kJpegEndOfImage) break;
        if (isStandaloneMarker(marker) || marker == 0x00) {
            offset += 2;
            continue;
        }
        if (offset + 3 >= jpeg.size()) break;
        const qsizetype segment =
            qsizetype{byteAt(jpeg, offset + 2)} << 8 | byteAt(jpeg, offset + 3);
        // The length counts its own two bytes, so a smaller one is malformed and ends the walk.
        if (segment < 2) break;
        // Called before the segment's end is checked: only the marker and length are sure to be
        // there, and a visitor must test anything further itself.
        if (!visit(marker, offset)) break;
        offset += 2 + segment;
        if (marker == kJpegStartOfScan) offset = skipEntropyData(jpeg, offset);
    }
}

}  // namespace

int jpegScanCount(QByteArrayView jpeg, int limit) {
    int scans = 0;
    forEachJpegSegment(jpeg, [&](unsigned char marker, qsizetype) {
        if (marker == kJpegStartOfScan) ++scans;
        // Stops at the first scan over the limit, so a file of 1000 scans with a limit of 100
        // gives 101.
        return scans <= limit;
    });
    return scans;
}

std::optional<PictureReason> unsupportedJpegReason(QByteArrayView jpeg) {
    std::optional<PictureReason> reason;
    forEachJpegSegment(jpeg, [&](unsigned char marker, qsizetype at) {
        if (marker < 0xC0 || marker > 0xCF || marker == 0xC4 || marker == 0xC8 || marker == 0xCC)
            return true;  // not a frame header (DHT, JPG and DAC share the range)
        const int frameType = marker & 0x0F;
        // The sample depth follows the marker and length; a file cut right there counts as 8 bits,
        // which gives no reason.
        const int precision = at + 4 < jpeg.size() ? byteAt(jpeg, at + 4) : 8;
        if (frameType == 3 || frameType == 7 || frameType == 11 || frameType == 15)
            reason = losslessJpegReason();
        else if (frameType == 5 || frameType == 6 || frameType == 13 || frameType == 14)
            reason = hierarchicalJpegReason();
        else if (precision != 8)
            reason = unshownJpegDepthReason(precision);
        // The first frame header settles it, with or without a reason.
        return false;
    });
    return reason;
}

std::optional<PixelSize> rasterHeaderSize(PictureKind kind, QByteArrayView head) {
    if (kind == PictureKind::Gif && head.size() >= 10)
        return PixelSize{readU16(head, 6), readU16(head, 8)};
    if (kind == PictureKind::Png) return pngHeaderSize(head);
    if (kind == PictureKind::Webp) return webpHeaderSize(head);
    if (kind != PictureKind::Bmp && kind != PictureKind::BareDib) return std::nullopt;
    // A BMP has a 14-byte file header before the info header that a bare DIB starts with.
    const qsizetype info = kind == PictureKind::Bmp ? 14 : 0;
    if (head.size() < info + 16) return std::nullopt;
    if (readU32(head, info) == 12)
        return PixelSize{readU16(head, info + 4), readU16(head, info + 6)};
    // Widened before the sign is dropped, because -2147483648 has no positive counterpart in 32
    // bits.
    return PixelSize{std::llabs(qint64{readI32(head, info + 4)}),
                     std::llabs(qint64{readI32(head, info + 8)})};
}

std::optional<PixelSize> pngHeaderSize(QByteArrayView head) {
    constexpr qsizetype kIhdrEnd = 24;  // signature, chunk length and type, width, height
    // The length test comes first, since sliced() needs those bytes to exist.
    if (head.size() < kIhdrEnd || head.sliced(12, 4) != "IHDR") return std::nullopt;
    return PixelSize{readBigU32(head, 16), readBigU32(head, 20)};
}

std::optional<PixelSize> webpHeaderSize(QByteArrayView head) {
    if (head.size() < 30) return std::nullopt;
    const QByteArrayView chunk = head.sliced(12, 4);
    const auto u24 = [&](qsizetype at) { return readU16(head, at) | readU16(head, at + 2) << 16; };
    // Sizes are stored less one in 24 bits, and the mask drops the fourth byte read: 7F 07 00 is
    // 1919, so 1920 pixels.
    if (chunk == "VP8X") return PixelSize{(u24(24) & 0xFFFFFF) + 1, (u24(27) & 0xFFFFFF) + 1};
    if (chunk == "VP8L" && static_cast<unsigned char>(head[20]) == 0x2F) {
        const std::uint32_t bits = readU32(head, 21);
        // Two 14-bit fields, each less one: 0x77C27F holds 639 and 479, so 640 by 480.
        return PixelSize{(bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1};
    }
    // Here the size is stored as it is; the mask removes the two scaling bits above it.
    if (chunk == "VP8 " && head.sliced(23, 3) == "\x9D\x01\x2A")
        return PixelSize{readU16(head, 26) & 0x3FFF, readU16(head, 28) & 0x3FFF};
    return std::nullopt;
}

bool endsBeforeItsPixels(QByteArrayView bytes, PictureKind kind) {
    if (kind == PictureKind::Gif) return gifEndsEarly(bytes);
    if (kind == PictureKind::Bmp) return bmpEndsEarly(bytes);
    // For other kinds false means only that nothing was checked.
    return false;
}

}  // namespace platform::picture
