// SPDX-License-Identifier: GPL-2.0-or-later
// Builds the loader's errors: each names the file and says what is wrong with it, in words
// the program chooses from a cause (a decoder, and the helper that runs it, give only the
// cause and its numbers, never words of their own).
#pragma once

#include <QString>
#include <exception>
#include <string>

#include "platform/picture/picture_kind.h"
#include "platform/runtime_error.h"

namespace platform::picture {

// Throws RuntimeError(code) with the description "The file "PATH" REASON".
[[noreturn]] void raisePictureError(ErrorCode code, const QString& path, const QString& reason);

[[noreturn]] inline void raiseInvalidPicture(const QString& path, const QString& reason) {
    raisePictureError(ErrorCode::InvalidPicture, path, reason);
}

// Why a picture is refused; the numbers are kept stable, as the helper's reply carries them.
enum class RefusalCause : int {
    Damaged = 1,
    EndsEarly = 2,
    TooLarge = 3,      // first x second pixels
    TooManyScans = 4,  // more than `first`
    NoArea = 5,        // first x second pixels, one of them 0
    UnshownRecords = 6,
    TooMuchMemory = 7,   // first x second pixels
    UnshownDepth = 8,    // a JPEG of `first` bits a sample
    Lossless = 9,        // a lossless JPEG
    Hierarchical = 10,   // a hierarchical JPEG
    UnshownLayout = 11,  // pixels stored in a way the kind's decoder does not read
};
inline constexpr RefusalCause kLastRefusalCause = RefusalCause::UnshownLayout;

// A refusal's cause and numbers; its words (in the user's language) come from text().
struct PictureReason {
    RefusalCause cause = RefusalCause::Damaged;
    PictureKind kind = PictureKind::Unknown;
    qint64 first = 0;
    qint64 second = 0;

    QString text() const;
    operator QString() const { return text(); }  // NOLINT: a reason reads as its words
};

// "is damaged: its JPEG data cannot be read."
PictureReason damagedReason(PictureKind kind);
// "ends early: part of its GIF data is missing."
PictureReason endsEarlyReason(PictureKind kind);
// "has more than 100 scans of JPEG data, ..."
PictureReason tooManyScansReason(int most);
// "holds a picture of W x H pixels, which is too large (...)"
PictureReason tooLargeReason(qint64 width, qint64 height);
// "is damaged: it holds a picture of 0 x 0 pixels, ..."
PictureReason noAreaReason(qint64 width, qint64 height);
// "draws with records Parquo cannot show." (a metafile whose drawing the player leaves out)
PictureReason unshownRecordsReason();

// "holds a picture of W x H pixels stored in a way that needs more memory to decode ..."
PictureReason tooMuchMemoryReason(qint64 width, qint64 height);
// "is a 12-bit JPEG, which Parquo cannot show.", and the other JPEGs libjpeg does not decode.
PictureReason unshownJpegDepthReason(int bits);
PictureReason losslessJpegReason();
PictureReason hierarchicalJpegReason();
// "stores its TIFF pixels in a way Parquo cannot show."
PictureReason unshownLayoutReason(PictureKind kind);

// What a decoder throws when it refuses a picture; the loader adds the file's name.
class PictureRefusal : public std::exception {
public:
    explicit PictureRefusal(const PictureReason& why)
        : reason(why), text_(why.text().toStdString()) {}
    const char* what() const noexcept override { return text_.c_str(); }

    ErrorCode code = ErrorCode::InvalidPicture;
    PictureReason reason;

private:
    std::string text_;
};

[[noreturn]] inline void refusePicture(const PictureReason& reason) {
    throw PictureRefusal(reason);
}

}  // namespace platform::picture
