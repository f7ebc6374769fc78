// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target for the part of the picture loader that runs inside the program: kind
// detection, the raster decoders behind decodeRasterPicture(), the ICO/CUR directory and
// metafile header readers, and the helper's own WMF record walker.
#include <QBuffer>
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

#include "platform/picture/helper/wmf_repair.h"
#include "platform/picture/icon_directory.h"
#include "platform/picture/metafile_header.h"
#include "platform/picture/picture_kind.h"
#include "platform/picture/raster_decoder.h"
#include "platform/runtime_error.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);  // gives Qt its image format plugins
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const platform::PictureKind kind = platform::pictureKindOf(bytes);
    switch (kind) {
        case platform::PictureKind::Unknown:
            return 0;
        case platform::PictureKind::Emf:
            platform::metafileNaturalSize(kind, bytes);
            return 0;
        case platform::PictureKind::Wmf:
            platform::metafileNaturalSize(kind, bytes);
            platform::neutraliseRegions(bytes);
            return 0;
        case platform::PictureKind::Icon:
        case platform::PictureKind::Cursor:
            platform::preferredIconIndex(bytes, kind == platform::PictureKind::Cursor);
            break;
        default:
            break;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        platform::decodeRasterPicture(buffer, kind, QStringLiteral("fuzz input"));
    } catch (const platform::RuntimeError&) {
    }
    return 0;
}
