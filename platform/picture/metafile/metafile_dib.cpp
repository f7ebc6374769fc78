// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/metafile/metafile_dib.h"

#include <array>

#include "platform/picture/picture_limits.h"

namespace platform::picture {
namespace {

// Turns Windows device-independent bitmaps into QImages. One parser reads the header into a layout
// of size, depth, masks and colour table, and both bitmap entry points rely on it. A packed bitmap
// is first cut into header and pixel bytes, then takes the same path as one whose parts arrive
// separately. JPEG and PNG payloads skip the pixel loop and go to Qt's decoders. Damaged headers
// throw MetafileDamaged, while encodings not decoded here give a null image.
constexpr std::uint32_t kCoreHeaderBytes = 12;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiJpeg = 4;
constexpr std::uint32_t kBiPng = 5;
constexpr std::uint32_t kBiAlphaBitfields = 6;

struct DibLayout {
    qint64 width = 0;
    qint64 height = 0;  // negative: rows from the top
    int bitCount = 0;
    std::uint32_t compression = kBiRgb;
    qsizetype headerBytes = 0;
    qsizetype colourBytes = 0;  // the colour table (and bit masks after a plain header)
    int colourCount = 0;
    int colourEntryBytes = 4;
    std::array<std::uint32_t, 3> masks{};
};

// The first field is the header's own size, which picks the field offsets. Sizes other than 12 or
// 40..1024 throw.
DibLayout layoutOf(const RecordBytes& header) {
    DibLayout dib;
    const std::uint32_t size = header.u32(0);
    if (size == kCoreHeaderBytes) {
        dib.width = header.u16(4);
        dib.height = header.i16(6);
        dib.bitCount = header.u16(10);
        // Colour entries after this short header are three bytes, without the padding byte of the
        // longer form.
        dib.colourEntryBytes = 3;
    } else if (size >= kInfoHeaderBytes && size <= 1024) {
        dib.width = header.i32(4);
        dib.height = header.i32(8);
        dib.bitCount = header.u16(14);
        dib.compression = header.u32(16);
        const std::uint32_t used = header.u32(32);
        // Up to 8 bits per pixel, a count of zero or one too large means a full table: 4 bits with
        // 0 used gives 16 entries, with 10 used gives 10.
        if (dib.bitCount <= 8)
            dib.colourCount = used != 0 && used < (1u << dib.bitCount) ? static_cast<int>(used)
                                                                       : 1 << dib.bitCount;
        else if (used <= 256)
            dib.colourCount = static_cast<int>(used);
    } else {
        throw MetafileDamaged{};
    }
    if (size == kCoreHeaderBytes && dib.bitCount <= 8) dib.colourCount = 1 << dib.bitCount;
    dib.headerBytes = size;
    const bool masked = dib.compression == kBiBitfields || dib.compression == kBiAlphaBitfields;
    if (masked) {
        // A 40-byte header has its masks right behind it, so they add to the bytes before the
        // colour table. In a longer header they lie inside, at the same offset 40, and add
        // nothing.
        const qsizetype maskAt = size == kInfoHeaderBytes ? size : 40;
        for (int i = 0; i < 3; ++i) dib.masks[i] = header.u32(maskAt + 4 * i);
        if (size == kInfoHeaderBytes) dib.colourBytes += dib.compression == kBiBitfields ? 12 : 16;
    } else if (dib.bitCount == 16) {
        dib.masks = {0x7C00, 0x03E0, 0x001F};
    } else {
        dib.masks = {0xFF0000, 0x00FF00, 0x0000FF};
    }
    dib.colourBytes += qsizetype{dib.colourCount} * dib.colourEntryBytes;
    return dib;
}

// The colour that `mask` picks out of `pixel`, stretched to 0..255.
int channel(std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const std::uint32_t top = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255 / top);
}

}  // namespace

QImage dibImage(const RecordBytes& header, const RecordBytes& bits) {
    const DibLayout dib = layoutOf(header);
    if (dib.compression == kBiJpeg || dib.compression == kBiPng) return embeddedImage(bits.view());
    const qint64 rows = std::llabs(dib.height);
    // Width and height come from the data, so they are checked before they size the stride and the
    // image.
    if (!fitsPictureLimits(dib.width, rows)) throw MetafileDamaged{};
    const bool masked = dib.compression == kBiBitfields || dib.compression == kBiAlphaBitfields;
    if (dib.compression != kBiRgb && !(masked && (dib.bitCount == 16 || dib.bitCount == 32)))
        return {};
    if (dib.bitCount != 1 && dib.bitCount != 4 && dib.bitCount != 8 && dib.bitCount != 16 &&
        dib.bitCount != 24 && dib.bitCount != 32)
        throw MetafileDamaged{};
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits take 15 bytes but a stride of 16.
    const qint64 stride = (dib.width * dib.bitCount + 31) / 32 * 4;
    // The pixel loop reads through a raw pointer, so the length of all rows is required here.
    bits.need(0, stride * rows);

    std::array<QRgb, 256> palette{};
    // Steps over any masks between header and table: 40 header bytes plus 12 mask bytes put the
    // table at 52.
    const qsizetype colourAt =
        dib.headerBytes + (dib.colourBytes - qsizetype{dib.colourCount} * dib.colourEntryBytes);
    for (int i = 0; i < dib.colourCount && i < 256; ++i) {
        const qsizetype at = colourAt + qsizetype{i} * dib.colourEntryBytes;
        // A table cut short is tolerated; the entries left unread stay zero.
        if (!header.has(at, 3)) break;
        palette[i] = qRgb(header.u8(at + 2), header.u8(at + 1), header.u8(at));
    }
    QImage image(static_cast<int>(dib.width), static_cast<int>(rows), QImage::Format_RGB32);
    if (image.isNull()) throw MetafileDamaged{};
    const auto* data = reinterpret_cast<const unsigned char*>(bits.view().data());
    for (qint64 row = 0; row < rows; ++row) {
        const unsigned char* line = data + row * stride;
        // A positive height stores the bottom row first, so with 3 rows, row 0 lands at y = 2.
        const qint64 y = dib.height > 0 ? rows - 1 - row : row;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        for (qint64 x = 0; x < dib.width; ++x) {
            switch (dib.bitCount) {
                case 1:
                    // The leftmost pixel is the highest bit of its byte.
                    out[x] = palette[(line[x / 8] >> (7 - x % 8)) & 1];
                    break;
                case 4:
                    out[x] = palette[(line[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF];
                    break;
                case 8:
                    out[x] = palette[line[x]];
                    break;
                case 24:
                    out[x] = qRgb(line[3 * x + 2], line[3 * x + 1], line[3 * x]);
                    break;
                case 16: {
                    const std::uint32_t pixel = line[2 * x] | line[2 * x + 1] << 8;
                    out[x] = qRgb(channel(pixel, dib.masks[0]), channel(pixel, dib.masks[1]),
                                  channel(pixel, dib.masks[2]));
                    break;
                }
                // Only 32 bits gets here, as other depths were rejected above.
                default: {
                    const std::uint32_t pixel = line[4 * x] | line[4 * x + 1] << 8 |
                                                line[4 * x + 2] << 16 |
                                                std::uint32_t{line[4 * x + 3]} << 24;
                    out[x] = qRgb(channel(pixel, dib.masks[0]), channel(pixel, dib.masks[1]),
                                  channel(pixel, dib.masks[2]));
                }
            }
        }
    }
    return image;
}

// Chooses the decoder by the leading bytes; unknown data gives a null image.
QImage embeddedImage(QByteArrayView file) {
    const char* format = file.startsWith("\x89PNG")        ? "png"
                         : file.startsWith("\xFF\xD8\xFF") ? "jpeg"
                         : file.startsWith("GIF8")         ? "gif"
                         : file.startsWith("BM")           ? "bmp"
                                                           : nullptr;
    if (format == nullptr) return {};
    return QImage::fromData(file, format);
}

// The pixels follow the header, masks and colour table directly. The first slice keeps all three,
// so dibImage can parse the layout again.
QImage packedDibImage(const RecordBytes& packed) {
    const DibLayout dib = layoutOf(packed);
    const qsizetype bitsAt = dib.headerBytes + dib.colourBytes;
    packed.need(0, bitsAt);
    return dibImage(packed.slice(0, bitsAt), packed.slice(bitsAt, packed.size() - bitsAt));
}

}  // namespace platform::picture
