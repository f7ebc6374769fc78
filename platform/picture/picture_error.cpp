// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/picture_error.h"

#include <QCoreApplication>
#include <QDir>

#include "platform/picture/picture_limits.h"

namespace platform::picture {
namespace {

// Turns a picture refusal into the sentence the user reads. The small builders at the end pack a
// cause, a kind and up to two numbers into a PictureReason, text() picks the translated words for
// that cause, and raisePictureError joins them to the file's path and throws. Each reason is a
// sentence fragment that starts with a verb and ends with its own full stop, because it follows
// the quoted path. Translation happens whenever text() runs, so a reason can be passed around as
// plain numbers until its words are needed.
QString translated(const char* words) {
    return QCoreApplication::translate("Picture", words);
}

}  // namespace

void raisePictureError(ErrorCode code, const QString& path, const QString& reason) {
    // Both values go into one arg() call, which fills the markers in a single pass. With chained
    // calls, a path such as "a%2.bmp" would have its own "%2" replaced by the reason.
    const QString description = QCoreApplication::translate("Picture", "The file \"%1\" %2")
                                    .arg(QDir::toNativeSeparators(path), reason);
    throw RuntimeError(code, description.toStdString());
}

QString PictureReason::text() const {
    const QLatin1String kindName(pictureKindName(kind));
    // Every literal below is wrapped in QT_TRANSLATE_NOOP because translated() receives only a
    // pointer, and Qt's extraction tool needs to see the literal with its context. That context
    // must stay "Picture", the one translated() looks up.
    switch (cause) {
        case RefusalCause::EndsEarly:
            return translated(
                       QT_TRANSLATE_NOOP("Picture", "ends early: part of its %1 data is missing."))
                .arg(kindName);
        case RefusalCause::TooLarge:
            // Chained arg() calls are fine here, since the inserted numbers can't contain a
            // marker. Only the side limit comes from a constant; the 64 megapixels are part of the
            // translated words.
            return translated(QT_TRANSLATE_NOOP(
                                  "Picture",
                                  "holds a picture of %1 x %2 pixels, which is too large (at "
                                  "most %3 pixels on a side and 64 megapixels in all)."))
                .arg(first)
                .arg(second)
                .arg(kMaxPictureSide);
        case RefusalCause::TooManyScans:
            return translated(QT_TRANSLATE_NOOP(
                                  "Picture",
                                  "has more than %1 scans of JPEG data, far more than any camera "
                                  "or editor writes: it is damaged or hostile."))
                .arg(first);
        case RefusalCause::UnshownRecords:
            return translated(
                QT_TRANSLATE_NOOP("Picture", "draws with records Parquo cannot show."));
        case RefusalCause::NoArea:
            return translated(QT_TRANSLATE_NOOP("Picture",
                                                "is damaged: it holds a picture of %1 x %2 "
                                                "pixels, which has nothing to show."))
                .arg(first)
                .arg(second);
        case RefusalCause::TooMuchMemory:
            return translated(QT_TRANSLATE_NOOP("Picture",
                                                "holds a picture of %1 x %2 pixels stored in a "
                                                "way that needs more memory to decode than "
                                                "Parquo gives a picture."))
                .arg(first)
                .arg(second);
        case RefusalCause::UnshownDepth:
            return translated(
                       QT_TRANSLATE_NOOP("Picture", "is a %1-bit JPEG, which Parquo cannot show."))
                .arg(first);
        case RefusalCause::Lossless:
            return translated(
                QT_TRANSLATE_NOOP("Picture", "is a lossless JPEG, which Parquo cannot show."));
        case RefusalCause::Hierarchical:
            return translated(
                QT_TRANSLATE_NOOP("Picture", "is a hierarchical JPEG, which Parquo cannot show."));
        case RefusalCause::UnshownLayout:
            return translated(QT_TRANSLATE_NOOP(
                                  "Picture", "stores its %1 pixels in a way Parquo cannot show."))
                .arg(kindName);
        // Leaves the switch for the general sentence below, which also serves a number cast to
        // RefusalCause that matches no case.
        case RefusalCause::Damaged:
            break;
    }
    return translated(QT_TRANSLATE_NOOP("Picture", "is damaged: its %1 data cannot be read."))
        .arg(kindName);
}

PictureReason damagedReason(PictureKind kind) {
    return {RefusalCause::Damaged, kind};
}

PictureReason endsEarlyReason(PictureKind kind) {
    return {RefusalCause::EndsEarly, kind};
}

// The kind is recorded as Jpeg, though text() doesn't insert it for this cause: the sentence
// already says JPEG.
PictureReason tooManyScansReason(int most) {
    return {RefusalCause::TooManyScans, PictureKind::Jpeg, most};
}

// The kind stays Unknown because the sentence names only the size: 40000 and 30000 give "holds a
// picture of 40000 x 30000 pixels".
PictureReason tooLargeReason(qint64 width, qint64 height) {
    return {RefusalCause::TooLarge, PictureKind::Unknown, width, height};
}

PictureReason noAreaReason(qint64 width, qint64 height) {
    return {RefusalCause::NoArea, PictureKind::Unknown, width, height};
}

PictureReason tooMuchMemoryReason(qint64 width, qint64 height) {
    return {RefusalCause::TooMuchMemory, PictureKind::Jpeg, width, height};
}

PictureReason unshownJpegDepthReason(int bits) {
    return {RefusalCause::UnshownDepth, PictureKind::Jpeg, bits};
}

PictureReason losslessJpegReason() {
    return {RefusalCause::Lossless, PictureKind::Jpeg};
}

PictureReason hierarchicalJpegReason() {
    return {RefusalCause::Hierarchical, PictureKind::Jpeg};
}

PictureReason unshownLayoutReason(PictureKind kind) {
    return {RefusalCause::UnshownLayout, kind};
}

PictureReason unshownRecordsReason() {
    return {RefusalCause::UnshownRecords};
}

}  // namespace platform::picture
