// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/helper/decoders/finished_picture.h"

#include <lcms2.h>

#include <memory>

#include "platform/picture/colour_profile.h"
#include "platform/picture/exif_orientation.h"
#include "platform/picture/picture_error.h"
#include "platform/picture/picture_fit.h"
#include "platform/picture/picture_limits.h"
#include "platform/picture/picture_scaling.h"

namespace platform::picture {

// Frames a decoder's work. checkStoredSize() judges the size up front, telling damage (a negative
// side) from no area (a zero one), and relies on refusePicture() not returning. finishedPicture()
// then takes the decoded pixels through colour, orientation and reduction, in that order. The last
// two functions derive an orientation and a profile of the kind it takes.
void checkStoredSize(qint64 width, qint64 height, PictureKind kind) {
    if (width <= 0 || height <= 0) {
        if (width < 0 || height < 0) refusePicture(damagedReason(kind));
        refusePicture(noAreaReason(width, height));
    }
    if (!fitsPictureLimits(width, height)) refusePicture(tooLargeReason(width, height));
}

QImage finishedPicture(QImage stored, QByteArrayView profile, int orientation, QSize fitWithin) {
    if (stored.isNull()) throw std::bad_alloc();
    // The target is fitted to the size after turning: a 4000x3000 picture given a quarter turn is
    // measured as 3000x4000.
    QImage image = uprightPicture(pictureInSrgb(stored, profile), orientation);
    stored = QImage();  // the stored pixels go before the reduction needs its memory
    return scaledPicture(image, fittedWithin(image.size(), fitWithin));
}

int orientationOfExifBlock(QByteArrayView exif) {
    // The length 6 is given because the two zero bytes belong to the signature; a C string would
    // end after 4.
    static constexpr char kSignature[] = "Exif\0\0";
    return exif.startsWith(QByteArrayView(kSignature, 6)) ? exifOrientation(exif)
                                                          : exifOrientationOfTiff(exif);
}

QByteArray rgbProfile(const Chromaticities& c, double gamma) {
    const cmsCIExyY white{c.whiteX, c.whiteY, 1};
    const cmsCIExyYTRIPLE primaries{
        {c.redX, c.redY, 1}, {c.greenX, c.greenY, 1}, {c.blueX, c.blueY, 1}};
    // sRGB's curve, as IEC 61966-2-1 defines it: Little CMS's parametric type 4.
    const double srgbCurve[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    cmsToneCurve* curve = gamma > 0 ? cmsBuildGamma(nullptr, gamma)
                                    : cmsBuildParametricToneCurve(nullptr, 4, srgbCurve);
    if (curve == nullptr) return {};
    // One curve fills all three slots, so it is freed once.
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
    if (profile == nullptr) return {};
    // The first call, without a buffer, only reports the size; the second writes. If that one
    // fails, the bytes are cleared so that no partial profile is returned.
    cmsUInt32Number size = 0;
    QByteArray bytes;
    if (cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
        bytes.resize(static_cast<qsizetype>(size));
        if (!cmsSaveProfileToMem(profile, bytes.data(), &size)) bytes.clear();
    }
    cmsCloseProfile(profile);
    return bytes;
}

}  // namespace platform::picture
