// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/picture_kind.h"

#include <algorithm>

#include "platform/picture/little_endian.h"

namespace platform::picture {
namespace {

// Tells a picture's kind from its leading bytes alone. pictureKindOf tries one signature after
// another and the first match decides, with the helpers covering formats that need more than a
// fixed prefix. The bare DIB comes last, as it has no signature and is recognised only by
// plausible header fields. pictureKindName gives the short name that error messages insert.
bool startsWith(QByteArrayView head, QByteArrayView prefix) {
    return head.startsWith(prefix);
}

bool isBareDib(QByteArrayView head) {
    const std::uint32_t headerSize = readU32(head, 0);
    // The core header has 16-bit width and height, which puts the plane count at 4 + 2 + 2 = 8;
    // the later headers use 32-bit ones, hence 4 + 4 + 4 = 12 below.
    if (headerSize == 12) return readU16(head, 8) == 1;  // BITMAPCOREHEADER: planes
    const bool knownSize = headerSize == 40 || headerSize == 52 || headerSize == 56 ||
                           headerSize == 64 || headerSize == 108 || headerSize == 124;
    return knownSize && readU16(head, 12) == 1;
}

bool isIconDirectory(QByteArrayView head, std::uint32_t type) {
    return head.size() >= 6 && readU16(head, 0) == 0 && readU16(head, 2) == type;
}

bool isWmf(QByteArrayView head) {
    if (readU32(head, 0) == kPlaceableMetafileKey) return true;
    const std::uint32_t type = readU16(head, 0);
    const std::uint32_t version = readU16(head, 4);
    // Without the placeable key, three fields must agree. The 9 is the header's length in 16-bit
    // words, 18 bytes.
    return (type == 1 || type == 2) && readU16(head, 2) == 9 &&
           (version == 0x0100 || version == 0x0300);
}

bool isTiff(QByteArrayView head) {
    // The explicit length of 4 is needed because a view made from a literal stops at the first
    // zero byte, which would cut "MM\0*" down to "MM".
    return startsWith(head, QByteArrayView("II*\0", 4)) ||
           startsWith(head, QByteArrayView("MM\0*", 4)) ||
           startsWith(head, QByteArrayView("II+\0", 4)) ||  // BigTIFF
           startsWith(head, QByteArrayView("MM\0+", 4));
}

// An ISO media file's "ftyp" box: its major brand, then its compatible brands.
PictureKind isoMediaKind(QByteArrayView head) {
    if (head.size() < 16 || head.sliced(4, 4) != "ftyp") return PictureKind::Unknown;
    // Bounded by both the box and the bytes at hand. A box of 28 bytes has brands at 8, 16, 20 and
    // 24.
    const qsizetype boxEnd = std::min<qsizetype>(readBigU32(head, 0), head.size());
    bool heif = false;
    for (qsizetype at = 8; at + 4 <= boxEnd; at += 4) {
        if (at == 12) continue;  // the minor version
        const QByteArrayView brand = head.sliced(at, 4);
        // An AVIF brand wins at once, while a HEIF brand is only remembered: a file listing "mif1"
        // and then "avif" is AVIF.
        if (brand == "avif" || brand == "avis") return PictureKind::Avif;
        for (const char* each : {"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1"})
            heif = heif || brand == each;
    }
    return heif ? PictureKind::Heif : PictureKind::Unknown;
}

}  // namespace

PictureKind pictureKindOf(QByteArrayView head) {
    if (startsWith(head, "\xFF\xD8\xFF")) return PictureKind::Jpeg;
    if (startsWith(head, "GIF87a") || startsWith(head, "GIF89a")) return PictureKind::Gif;
    if (startsWith(head, "BM")) return PictureKind::Bmp;
    // A leading 1 is too common to decide alone, so the " EMF" mark at offset 40 must follow. The
    // size test has to come before sliced(), which requires the range to exist.
    if (readU32(head, 0) == 1 && head.size() >= 44 && head.sliced(40, 4) == " EMF")
        return PictureKind::Emf;
    if (isWmf(head)) return PictureKind::Wmf;
    if (isIconDirectory(head, 1)) return PictureKind::Icon;
    if (isIconDirectory(head, 2)) return PictureKind::Cursor;
    if (startsWith(head, "\x89PNG\r\n\x1a\n")) return PictureKind::Png;
    // RIFF also wraps sound and video, so the form type at offset 8 decides.
    if (startsWith(head, "RIFF") && head.size() >= 12 && head.sliced(8, 4) == "WEBP")
        return PictureKind::Webp;
    if (isTiff(head)) return PictureKind::Tiff;
    if (const PictureKind kind = isoMediaKind(head); kind != PictureKind::Unknown) return kind;
    if (isBareDib(head)) return PictureKind::BareDib;
    return PictureKind::Unknown;
}

// The names are fixed ASCII literals and aren't translated; PictureReason::text() wraps them in a
// QLatin1String without copying.
const char* pictureKindName(PictureKind kind) {
    switch (kind) {
        case PictureKind::Jpeg:
            return "JPEG";
        case PictureKind::Bmp:
            return "BMP";
        case PictureKind::BareDib:
            return "DIB";
        case PictureKind::Gif:
            return "GIF";
        case PictureKind::Icon:
            return "ICO";
        case PictureKind::Cursor:
            return "CUR";
        case PictureKind::Emf:
            return "EMF";
        case PictureKind::Wmf:
            return "WMF";
        case PictureKind::Png:
            return "PNG";
        case PictureKind::Webp:
            return "WebP";
        case PictureKind::Tiff:
            return "TIFF";
        case PictureKind::Heif:
            return "HEIF";
        case PictureKind::Avif:
            return "AVIF";
        case PictureKind::Unknown:
            break;
    }
    return "unknown";
}

}  // namespace platform::picture
