// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/picture_loader.h"

#include <QCoreApplication>
#include <QMutex>
#include <algorithm>

#include "platform/picture/helper/client/helper_client.h"
#include "platform/picture/helper/protocol/helper_reply.h"
#include "platform/picture/metafile_header.h"
#include "platform/picture/picture_error.h"
#include "platform/picture/picture_file.h"
#include "platform/picture/picture_kind.h"
#include "platform/picture/picture_limits.h"
#include "platform/picture/raster_checks.h"
#include "platform/picture/raster_decoder.h"

namespace platform::picture {
namespace {

// Turns a path into an image: the file is opened, the one kept decode is tried, the header is
// checked, and then the helper decodes and the result replaces the kept one. Pictures that come
// with the program take the same header check, but their raster kinds are decoded in this process
// and are not kept. Settings and the kept picture are shared between threads, each under its own
// mutex. The text stored under this key marks an image as drawn from a metafile and carries its
// scale.
const QString kDrawnScaleKey = QStringLiteral("Parquo drawn scale");

QMutex settingsMutex;
PictureHelperSettings currentSettings;

// The last decode, which the preview, the clipper and the viewer of one choice share.
struct KeptPicture {
    QString path;
    FileVersion version;
    // The bound that was asked for, not the size of the image; the same file under another bound
    // is decoded again.
    QSize fitWithin;
    double metafileScale = 1;
    QImage image;
};
QMutex keptMutex;
KeptPicture kept;

struct CheckedKind {
    PictureKind kind;
    qint64 declaredPixels;  // 0: the header does not say
};

CheckedKind checkedKind(const PictureFile& file, const QString& path) {
    const QByteArray head = file.head(kKindProbeBytes);
    const PictureKind kind = pictureKindOf(head);
    if (kind == PictureKind::Unknown)
        raiseInvalidPicture(
            path, QCoreApplication::translate("Picture",
                                              "is not a picture that Parquo can show (JPEG, PNG, "
                                              "WebP, HEIF, AVIF, TIFF, BMP, GIF, DIB, EMF, WMF, "
                                              "ICO or CUR)."));
    auto announced =
        isMetafile(kind) ? metafileNaturalSize(kind, head) : rasterHeaderSize(kind, head);
    if (announced && (announced->width == 0 || announced->height == 0))
        raiseInvalidPicture(path, noAreaReason(announced->width, announced->height));
    if (announced && !fitsPictureLimits(announced->width, announced->height))
        raiseInvalidPicture(path, tooLargeReason(announced->width, announced->height));
    if (announced) return {kind, qint64{announced->width} * announced->height};
    // A HEIF or TIFF tells its size deep in the file: the helper gets the time the largest
    // picture does, and its decoder checks the size before it decodes.
    return {kind, isHelperOnlyKind(kind) ? kMaxPicturePixels : 0};
}

std::optional<QImage> keptPicture(const QString& path, const FileVersion& version, QSize fit,
                                  double scale) {
    // The lock is held until the returned copy is made, so another thread's keep() cannot change
    // the image midway. A null image means that nothing is kept.
    const QMutexLocker lock(&keptMutex);
    if (kept.image.isNull() || kept.path != path || !(kept.version == version) ||
        kept.fitWithin != fit || kept.metafileScale != scale)
        return std::nullopt;
    return kept.image;
}

void keep(const QString& path, const FileVersion& version, QSize fit, double scale,
          const QImage& image) {
    const QMutexLocker lock(&keptMutex);
    kept = {path, version, fit, scale, image};
}

}  // namespace

QImage loadPictureFile(const QString& path, QSize fitWithin, const std::function<bool()>& isStale,
                       double metafileScale) {
    // Stays open until the function returns, because the helper is handed its descriptor.
    const PictureFile file(path);
    // Only a bounded drawing is scaled: the bound keeps it within the limits.
    const double scale =
        fitWithin.isEmpty() ? 1 : std::clamp(metafileScale, 1.0, kMostMetafileScale);
    // The kind is not known yet, so the key holds the requested scale even for a JPEG, which
    // ignores it.
    if (auto image = keptPicture(path, file.version(), fitWithin, scale)) return *image;
    const CheckedKind checked = checkedKind(file, path);
    const double drawnScale = isMetafile(checked.kind) ? scale : 1;
    // No lock is held during the decode. A failure or a cancelled decode throws past keep(),
    // leaving the previously kept picture in place.
    QImage image = decodeInHelper(
        {file.fd(), checked.kind, fitWithin, checked.declaredPixels, isStale, drawnScale}, path);
    // Told in the image's text, not its device pixel ratio, which would change how it draws.
    if (isMetafile(checked.kind)) image.setText(kDrawnScaleKey, QString::number(drawnScale));
    // Kept after the scale text is set, so that a later hit carries it too.
    keep(path, file.version(), fitWithin, scale, image);
    return image;
}

double drawnScaleOf(const QImage& image) {
    bool ok = false;
    const double scale = image.text(kDrawnScaleKey).toDouble(&ok);
    return ok && scale >= 1 ? scale : 1;
}

bool isDrawing(const QImage& image) {
    // The text is set even at scale 1, so its presence, not its value, tells a metafile from a
    // raster picture.
    return !image.text(kDrawnScaleKey).isEmpty();
}

QImage loadOwnPictureFile(const QString& path, QSize fitWithin) {
    const PictureFile file(path);
    const PictureKind kind = checkedKind(file, path).kind;
    if (isMetafile(kind)) return loadPictureFile(path, fitWithin);
    startSpareHelperWhenIdle();  // the program has just started: ready for the next picture
    try {
        return decodeRasterPicture(file.readAll(), kind, fitWithin);
    } catch (const PictureRefusal& refusal) {
        // A refusal from the decoder carries a code and a reason but no file; the path is added
        // here.
        raisePictureError(refusal.code, path, refusal.reason);
    }
}

PictureHelperSettings pictureHelperSettings() {
    const QMutexLocker lock(&settingsMutex);
    return currentSettings;
}

void setPictureHelperSettings(const PictureHelperSettings& settings) {
    {
        // Released before the calls below, so the two mutexes are never held together and need no
        // locking order.
        const QMutexLocker lock(&settingsMutex);
        currentSettings = settings;
    }
    keepSpareHelperFor(settings);
    const QMutexLocker lock(&keptMutex);
    kept = {};
}

}  // namespace platform::picture
