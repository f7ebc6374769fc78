// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/exif_orientation.h"

#include <QTransform>

namespace platform::picture {
namespace {

// Finds the Orientation value in Exif data and turns a picture by it. exifOrientation strips the
// signature and passes the rest to exifOrientationOfTiff, which searches the first directory
// through a bounds-checked reader. Data that fails a check yields the upright value, for which
// uprightPicture returns the picture as stored.
constexpr QByteArrayView kExifSignature("Exif\0\0", 6);
constexpr std::uint32_t kOrientationTag = 0x0112;
constexpr std::uint32_t kShortType = 3;
constexpr int kIfdEntryBytes = 12;

// TIFF data in either byte order ("II" little-endian, "MM" big-endian).
class TiffReader {
public:
    explicit TiffReader(QByteArrayView tiff) : tiff_(tiff), big_(tiff.startsWith("MM")) {}
    bool valid() const {
        return tiff_.size() >= 8 && (tiff_.startsWith("II") || tiff_.startsWith("MM")) &&
               u16(2) == 42;
    }
    std::uint32_t u16(qsizetype at) const {
        // Past the end reads as 0, so callers may read at an offset taken from the file before
        // checking it.
        if (at < 0 || at + 2 > tiff_.size()) return 0;
        const auto a = static_cast<unsigned char>(tiff_[at]);
        const auto b = static_cast<unsigned char>(tiff_[at + 1]);
        return big_ ? (std::uint32_t{a} << 8 | b) : (std::uint32_t{b} << 8 | a);
    }
    std::uint32_t u32(qsizetype at) const {
        return big_ ? (u16(at) << 16 | u16(at + 2)) : (u16(at + 2) << 16 | u16(at));
    }
    qsizetype size() const { return tiff_.size(); }

private:
    QByteArrayView tiff_;
    bool big_;
};

}  // namespace

int exifOrientationOfTiff(QByteArrayView tiff) {
    const TiffReader reader(tiff);
    if (!reader.valid()) return kUprightOrientation;
    const qsizetype ifd = reader.u32(4);
    const qsizetype entries = reader.u16(ifd);
    // The whole directory must fit: two entries at offset 8 need 8 + 2 + 24 = 34 bytes.
    if (ifd < 8 || ifd + 2 + entries * kIfdEntryBytes > reader.size()) return kUprightOrientation;
    for (qsizetype i = 0; i < entries; ++i) {
        const qsizetype entry = ifd + 2 + i * kIfdEntryBytes;
        if (reader.u16(entry) != kOrientationTag) continue;
        if (reader.u16(entry + 2) != kShortType || reader.u32(entry + 4) != 1) break;
        // A single short fills the first two bytes of the four-byte value field in either byte
        // order; u32 would turn a big-endian 6 into 0x60000.
        const int value = static_cast<int>(reader.u16(entry + 8));
        return value >= 1 && value <= 8 ? value : kUprightOrientation;
    }
    return kUprightOrientation;
}

int exifOrientation(QByteArrayView app1Payload) {
    if (!app1Payload.startsWith(kExifSignature)) return kUprightOrientation;
    return exifOrientationOfTiff(app1Payload.sliced(kExifSignature.size()));
}

bool orientationSwapsSides(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

QImage uprightPicture(const QImage& stored, int orientation) {
    // Mirrored first, then turned a quarter clockwise, as the Exif standard draws them.
    const bool mirror = orientation == 2 || orientation == 7;
    const bool flip = orientation == 4 || orientation == 5;
    QImage image = mirror || flip ? stored.mirrored(mirror, flip) : stored;
    if (orientation == 3) return image.mirrored(true, true);
    if (orientationSwapsSides(orientation)) {
        // 5, 6 and 7 share the clockwise quarter turn: 5 was flipped and 7 mirrored above, so 5
        // ends with rows and columns exchanged.
        const qreal degrees = orientation == 8 ? 270 : 90;
        return image.transformed(QTransform().rotate(degrees));
    }
    return image;
}

}  // namespace platform::picture
