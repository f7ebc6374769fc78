// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/helper/helper_decode.h"

#include <QBuffer>
#include <QImageReader>
#include <new>

#include "platform/picture/helper/metafile_fonts.h"
#include "platform/picture/helper/metafile_player.h"
#include "platform/picture/raster_decoder.h"

namespace platform::picture {
namespace {

// Decodes a picture of an announced kind and turns the failures it expects into a HelperStatus.
// prepareDecoding comes first, while the process may still open files; decodeForHelper then
// compares the bytes with the kind and passes them to the metafile player or the raster decoder.
// The three metafile exceptions end here, while a PictureRefusal or std::bad_alloc passes through
// to the handlers in decodeForHelper.
HelperDecode drawnMetafile(PictureKind kind, const QByteArray& bytes, QSize fitWithin) {
    try {
        return {HelperStatus::Drawn, drawMetafile(kind, bytes, fitWithin), {}};
    } catch (const MetafileDamaged&) {
        return {HelperStatus::Damaged, {}, {}};
    } catch (const MetafileTooLarge&) {
        return {HelperStatus::TooLarge, {}, {}};
    } catch (const MetafileUnsupported&) {
        return {HelperStatus::Refused, {}, unshownRecordsReason()};
    }
}

}  // namespace

void prepareDecoding(PictureKind kind) {
    if (isMetafile(kind)) {
        prepareMetafileDrawing();
        return;
    }
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    QImageReader reader(&empty, kind == PictureKind::Jpeg                                  ? "jpeg"
                                : kind == PictureKind::Gif                                 ? "gif"
                                : kind == PictureKind::Icon || kind == PictureKind::Cursor ? "ico"
                                                                                           : "bmp");
    // Asking is what makes Qt find and load the plugin for the format; the answer for an empty
    // buffer does not matter.
    reader.canRead();
}

HelperDecode decodeForHelper(PictureKind kind, const QByteArray& bytes, QSize fitWithin) {
    // A picture the limits accept may still need more memory than the helper is given.
    try {
        // Compared before any decoder runs: bytes recognised as Gif but announced as Jpeg come
        // back as Damaged.
        if (pictureKindOf(bytes) != kind) return {HelperStatus::Damaged, {}, {}};
        if (isMetafile(kind)) return drawnMetafile(kind, bytes, fitWithin);
        return {HelperStatus::Drawn, decodeRasterPicture(bytes, kind, fitWithin), {}};
    } catch (const PictureRefusal& refusal) {
        return {HelperStatus::Refused, {}, refusal.reason};
    } catch (const std::bad_alloc&) {
        return {HelperStatus::OutOfMemory, {}, {}};
    }
}

}  // namespace platform::picture
