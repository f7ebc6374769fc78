// SPDX-License-Identifier: GPL-2.0-or-later
// Tells a picture file's kind from its first bytes; the file name plays no part.
#pragma once

#include <QByteArrayView>

namespace platform::picture {

// The key that opens a placeable WMF's 22-byte header.
inline constexpr std::uint32_t kPlaceableMetafileKey = 0x9AC6CDD7u;
inline constexpr int kPlaceableHeaderBytes = 22;

enum class PictureKind {
    Unknown,
    Jpeg,
    Bmp,      // "BM" file header (also most .dib files)
    BareDib,  // a BITMAPINFOHEADER with no file header, as on the clipboard
    Gif,
    Icon,    // ICO
    Cursor,  // CUR
    Emf,
    Wmf,
    // Decoded only by parquo-picture-helper, whose libraries the program never loads.
    Png,  // PNG, and an animated PNG's first frame
    Webp,
    Tiff,  // TIFF and BigTIFF, the first page
    Heif,  // HEIF and HEIC (HEVC inside the ISO media container)
    Avif,  // AV1 inside the same container
};
inline constexpr PictureKind kLastPictureKind = PictureKind::Avif;

// How many leading bytes pictureKindOf() looks at.
inline constexpr int kKindProbeBytes = 64;

PictureKind pictureKindOf(QByteArrayView head);

// The kind's everyday name for messages: "JPEG", "BMP", ...
const char* pictureKindName(PictureKind kind);

// The kinds only the helper decodes, with libpng, libwebp, libtiff and libheif.
inline bool isHelperOnlyKind(PictureKind kind) {
    return kind >= PictureKind::Png && kind <= PictureKind::Avif;
}

inline bool isMetafile(PictureKind kind) {
    return kind == PictureKind::Emf || kind == PictureKind::Wmf;
}

}  // namespace platform::picture
