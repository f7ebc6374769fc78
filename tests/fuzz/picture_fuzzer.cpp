// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target for the picture decoding that the helper runs: kind detection, the
// structure checks, the raster decoders behind decodeRasterPicture(), the ICO/CUR
// directory and the metafile header readers (the metafile player has its own targets).
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

#include "platform/picture/icon_directory.h"
#include "platform/picture/metafile_header.h"
#include "platform/picture/picture_error.h"
#include "platform/picture/picture_kind.h"
#include "platform/picture/raster_checks.h"
#include "platform/picture/raster_decoder.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);  // gives Qt its image format plugins
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const platform::picture::PictureKind kind = platform::picture::pictureKindOf(bytes);
    platform::picture::rasterHeaderSize(kind, bytes);
    switch (kind) {
        case platform::picture::PictureKind::Unknown:
            return 0;
        case platform::picture::PictureKind::Emf:
            platform::picture::metafileNaturalSize(kind, bytes);
            return 0;
        case platform::picture::PictureKind::Wmf:
            platform::picture::metafileNaturalSize(kind, bytes);
            return 0;
        case platform::picture::PictureKind::Icon:
        case platform::picture::PictureKind::Cursor:
            platform::picture::preferredIconIndex(bytes,
                                                  kind == platform::picture::PictureKind::Cursor);
            break;
        default:
            break;
    }
    try {
        // Every other input also asks for a scaled-down picture, as the windows do.
        const QSize fit = size % 2 == 0 ? QSize() : QSize(64, 48);
        platform::picture::decodeRasterPicture(bytes, kind, fit);
    } catch (const platform::picture::PictureRefusal&) {
    }
    return 0;
}
