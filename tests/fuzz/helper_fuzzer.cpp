// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target for all that parquo-picture-helper does with a file's bytes: the kind
// told from its content, then the raster decoders or the metafile player, each way of
// failing turned into the helper's status. Any input is drawn or refused, never more.
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/picture/helper/program/helper_decode.h"
#include "platform/picture/picture_limits.h"

// fontconfig keeps what Qt's first font lookups allocate until the process ends.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QGuiApplication app(*argc, *argv);  // image plugins, and fonts for metafile text
    for (const auto kind :
         {platform::picture::PictureKind::Jpeg, platform::picture::PictureKind::Emf})
        platform::picture::prepareDecoding(kind);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const platform::picture::PictureKind kind = platform::picture::pictureKindOf(bytes);
    if (kind == platform::picture::PictureKind::Unknown) return 0;
    // Every other input is drawn small, as the chooser's preview asks.
    const QSize fit = size % 2 == 0 ? QSize() : QSize(64, 48);
    const platform::picture::HelperDecode decoded =
        platform::picture::decodeForHelper(kind, bytes, fit);
    if (decoded.status != platform::picture::HelperStatus::Drawn) return 0;
    const QSize drawn = decoded.image.size();
    if (drawn.isEmpty() || !platform::picture::fitsPictureLimits(drawn.width(), drawn.height()) ||
        (!fit.isEmpty() && (drawn.width() > fit.width() || drawn.height() > fit.height())))
        std::abort();  // a picture the program would refuse, or larger than asked for
    return 0;
}
