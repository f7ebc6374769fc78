// SPDX-License-Identifier: GPL-2.0-or-later
// What the WMF and EMF fuzz targets share: any input is drawn or refused, never more.
#pragma once

#include <QGuiApplication>
#include <cstddef>
#include <cstdint>

#include "platform/picture/metafile/metafile_fonts.h"
#include "platform/picture/metafile/metafile_player.h"

// fontconfig keeps what Qt's first font lookups allocate until the process ends.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QGuiApplication app(*argc, *argv);  // fonts for the text records
    platform::picture::prepareMetafileDrawing();
    return 0;
}

inline int fuzzMetafile(platform::picture::PictureKind kind, const std::uint8_t* data,
                        std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        // Drawn small, as the chooser's preview does, so that a run tries many inputs, and
        // for a screen of two device pixels to the pixel.
        platform::picture::drawMetafile(kind, bytes, QSize(64, 48), 2);
    } catch (const platform::picture::MetafileDamaged&) {
    } catch (const platform::picture::MetafileUnsupported&) {
    } catch (const platform::picture::MetafileTooLarge&) {
    }
    // Qt trims its font cache on a timer; the helper draws one file, a fuzz run many.
    QCoreApplication::processEvents();
    return 0;
}
