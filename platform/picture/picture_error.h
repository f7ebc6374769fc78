// SPDX-License-Identifier: GPL-2.0-or-later
// Builds the loader's errors: each names the file and says what is wrong with it.
#pragma once

#include <QString>

#include "platform/picture/picture_kind.h"
#include "platform/runtime_error.h"

namespace platform::picture {

// Throws RuntimeError(code) with the description "The file "PATH" REASON".
[[noreturn]] void raisePictureError(ErrorCode code, const QString& path, const QString& reason);

[[noreturn]] inline void raiseInvalidPicture(const QString& path, const QString& reason) {
    raisePictureError(ErrorCode::InvalidPicture, path, reason);
}

// What a decoder throws when it refuses a picture; the loader adds the file's name. The
// helper sends the same reason back, so the words do not depend on where decoding ran.
struct PictureRefusal {
    ErrorCode code;
    QString reason;
};

[[noreturn]] inline void refusePicture(const QString& reason) {
    throw PictureRefusal{ErrorCode::InvalidPicture, reason};
}

// "is damaged: its JPEG data cannot be read."
QString damagedReason(PictureKind kind);
// "ends early: part of its GIF data is missing."
QString endsEarlyReason(PictureKind kind);
// "has more than 5000 scans of JPEG data, ..."
QString tooManyScansReason(int most);

// A decoder's reason in the user's language. The picture helper has no
// translations, so the reasons it sends back are in English; each is matched
// against the decoders' reasons and translated with the same values.
QString translatedReason(const QString& reason);

// "draws with records Parquo cannot show." (a metafile whose drawing the player leaves out)
QString unshownRecordsReason();

}  // namespace platform::picture
