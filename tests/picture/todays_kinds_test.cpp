// SPDX-License-Identifier: GPL-2.0-or-later
// PNG, WebP, TIFF, HEIF and AVIF as a colour-managed viewer shows them: against the kind's
// own decoder managed to sRGB (reference/managed/, made by make-managed-references.sh),
// upright by the kind's own orientation, deep samples rounded, transparency kept, an
// animation's first frame, and clear words for the damaged and the oversized.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/picture/helper/decoders/hdr_tone_map.h"
#include "platform/picture/picture_loader.h"
#include "tests/picture/picture_test_support.h"
#include "tests/support/runtime_errors.h"

using picture_test::overWhite;
using picture_test::testPicture;
using picture_test::worstChannelDifference;
using platform::picture::loadPictureFile;

namespace {

QImage managedReference(const QString& name) {
    return QImage(QStringLiteral(PARQUO_REFERENCE_PICTURES "/managed/") + name + ".png");
}

struct LookCase {
    const char* file;       // under good/
    const char* reference;  // under reference/managed/, without ".png"
    double tolerance;       // mean difference of the worst channel, 0-255
};

class TodaysKindLook : public ::testing::TestWithParam<LookCase> {};

TEST_P(TodaysKindLook, MatchesItsOwnDecoderManagedToSrgb) {
    const LookCase& look = GetParam();
    const QImage reference = managedReference(look.reference);
    ASSERT_FALSE(reference.isNull()) << look.reference;
    const QImage image = loadPictureFile(testPicture(QStringLiteral("good/") + look.file));
    EXPECT_LE(worstChannelDifference(overWhite(image), overWhite(reference)), look.tolerance);
}

// Lossless kinds within 2, lossy HEIF and AVIF within 3 (their decoders' YCbCr to RGB
// rounds differently); the orientation cases compare a turned file with its upright one.
INSTANTIATE_TEST_SUITE_P(
    References, TodaysKindLook,
    ::testing::Values(
        LookCase{"png/pillow-hopper.png", "pillow-hopper.png", 2},
        LookCase{"png/pillow-icc_profile.png", "pillow-icc_profile.png", 2},
        LookCase{"png/pillow-rgb_trns.png", "pillow-rgb_trns.png", 2},
        // Stored turned, with an eXIf chunk that says so.
        LookCase{"png/own-hopper-exif-orientation-6.png", "pillow-hopper.png", 2},
        LookCase{"webp/pillow-hopper.webp", "pillow-hopper.webp", 2},
        LookCase{"webp/pillow-transparent.webp", "pillow-transparent.webp", 2},
        LookCase{"webp/pillow-flower2.webp", "pillow-flower2.webp", 2},
        LookCase{"webp/pillow-iss634.webp", "pillow-iss634.webp", 2},  // first frame
        LookCase{"webp/pillow-hopper_orientation_5.webp", "pillow-hopper.webp", 3},
        LookCase{"webp/pillow-hopper_orientation_6.webp", "pillow-hopper.webp", 3},
        LookCase{"webp/pillow-hopper_orientation_7.webp", "pillow-hopper.webp", 3},
        LookCase{"tif/pillow-hopper.tif", "pillow-hopper.tif", 2},
        LookCase{"tif/pillow-hopper_lzw.tif", "pillow-hopper.tif", 2},
        LookCase{"tif/pillow-hopper_bigtiff.tif", "pillow-hopper.tif", 2},
        LookCase{"tif/pillow-16bit.deflate.tif", "pillow-16bit.deflate.tif", 2},
        LookCase{"tif/pillow-hopper.iccprofile.tif", "pillow-hopper.iccprofile.tif", 2},
        LookCase{"tif/pillow-tiff_16bit_RGBa.tiff", "pillow-tiff_16bit_RGBa.tiff", 2},
        LookCase{"tif/pillow-g4_orientation_6.tif", "pillow-g4_orientation_1.tif", 2},
        LookCase{"heif/pillowheif-RGB_8__128x128.heif", "pillowheif-RGB_8__128x128.heif", 3},
        LookCase{"heif/pillowheif-RGB_10__128x128.heif", "pillowheif-RGB_10__128x128.heif", 3},
        LookCase{"heif/pillowheif-RGB_12__128x128.heif", "pillowheif-RGB_12__128x128.heif", 3},
        LookCase{"heif/pillowheif-RGBA_8__128x128.heif", "pillowheif-RGBA_8__128x128.heif", 3},
        LookCase{"avif/pillow-hopper.avif", "pillow-hopper.avif", 3},
        LookCase{"avif/pillow-icc_profile.avif", "pillow-icc_profile.avif", 3},
        LookCase{"avif/pillow-transparency.avif", "pillow-transparency.avif", 3},
        // Rotated and mirrored in the container: each comes out upright (its words read
        // "top" at the top), as libheif's heif-convert shows it.
        LookCase{"avif/pillow-rot0mir0.avif", "pillow-rot0mir0.avif", 3},
        LookCase{"avif/pillow-rot0mir1.avif", "pillow-rot0mir1.avif", 3},
        LookCase{"avif/pillow-rot1mir0.avif", "pillow-rot1mir0.avif", 3},
        LookCase{"avif/pillow-rot1mir1.avif", "pillow-rot1mir1.avif", 3},
        LookCase{"avif/pillow-rot2mir0.avif", "pillow-rot2mir0.avif", 3},
        LookCase{"avif/pillow-rot2mir1.avif", "pillow-rot2mir1.avif", 3},
        LookCase{"avif/pillow-rot3mir0.avif", "pillow-rot3mir0.avif", 3},
        LookCase{"avif/pillow-rot3mir1.avif", "pillow-rot3mir1.avif", 3}),
    [](const auto& info) { return picture_test::caseNameOf(info.param.file); });

// 25855 of 65535 lies nearer 101 of 255 than 100, which cutting off the low byte gives.
TEST(DeepSamples, AreRoundedToTheNearestLevel) {
    for (const char* file : {"good/png/own-grey16-25855.png", "good/tif/own-rgb16-25855.tif"}) {
        SCOPED_TRACE(file);
        const QImage image = loadPictureFile(testPicture(file));
        EXPECT_EQ(image.pixel(3, 3), qRgb(101, 101, 101));
    }
}

// Each is partly clear and partly solid: a PNG's tRNS colour or palette entry, alpha planes.
TEST(TodaysKinds, TransparencyBecomesAlpha) {
    for (const char* file :
         {"good/png/pillow-rgb_trns.png", "good/png/pillow-p_trns_single.png",
          "good/webp/pillow-transparent.webp", "good/heif/pillowheif-RGBA_8__128x128.heif",
          "good/avif/pillow-transparency.avif", "good/tif/pillow-tiff_16bit_RGBa.tiff"}) {
        SCOPED_TRACE(file);
        const QImage image = loadPictureFile(testPicture(file));
        ASSERT_TRUE(image.hasAlphaChannel());
        qint64 clear = 0, solid = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int alpha = qAlpha(image.pixel(x, y));
                clear += alpha < 128;
                solid += alpha >= 128;
            }
        const qint64 tenth = qint64{image.width()} * image.height() / 10;
        EXPECT_GT(clear, tenth);
        EXPECT_GT(solid, tenth);
    }
}

// Each damaged or oversized file says what is wrong with it, naming its kind or its size.
TEST(TodaysKinds, BadFilesSayWhatIsWrong) {
    struct Case {
        const char* file;
        const char* words;
    } cases[] = {
        {"bad/own-truncated.heic", "ends early: part of its HEIF data is missing."},
        {"bad/own-truncated.avif", "ends early: part of its AVIF data is missing."},
        {"bad/own-truncated.webp", "ends early: part of its WebP data is missing."},
        {"bad/own-truncated.tif", "is damaged: its TIFF data cannot be read."},
        {"bad/pillow-truncated_image.png", "PNG data"},
        {"bad/own-bad-crc.png", "is damaged: its PNG data cannot be read."},
        {"bad/own-40000x40000.png", "holds a picture of 40000 x 40000 pixels, which is too large"},
        {"bad/own-huge-canvas.webp", "holds a picture of 16384 x 16384 pixels, which is too large"},
        {"bad/own-huge.tif", "holds a picture of 100000 x 100000 pixels, which is too large"},
        {"bad/own-huge-extent.avif", "holds a picture that is too large to show"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto error = errorFrom([&] { loadPictureFile(testPicture(c.file)); });
        EXPECT_EQ(error.code(), platform::ErrorCode::InvalidPicture);
        EXPECT_NE(error.description().find(c.words), std::string::npos) << error.description();
    }
}

// Light levels of a PQ and an HLG picture as an SDR screen shows them: below SDR white
// unchanged, SDR white itself just under full, the mastering peak full white.
TEST(HdrPictures, AreToneMappedToSdrWithHighlightsRolledOff) {
    using platform::picture::HdrTransfer;
    struct Case {
        HdrTransfer transfer;
        std::uint16_t code;  // 10-bit
        int lowest;
        int highest;
    } cases[] = {
        {HdrTransfer::Pq, 0, 0, 0},         {HdrTransfer::Pq, 365, 84, 94},  // 20 nits
        {HdrTransfer::Pq, 594, 225, 250},                                    // 203 nits, SDR white
        {HdrTransfer::Pq, 769, 255, 255},                                    // 1000 nits
        {HdrTransfer::Pq, 1023, 255, 255},                                   // 10000 nits
        {HdrTransfer::Hlg, 771, 225, 250},                                   // 75 %: SDR white
        {HdrTransfer::Hlg, 1023, 255, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const std::uint16_t grey[3] = {c.code, c.code, c.code};
        const QImage image = platform::picture::hdrToSrgb(
            {grey, 6, 1, 1, 10, false}, c.transfer,
            {0.708, 0.292, 0.170, 0.797, 0.131, 0.046, 0.3127, 0.3290});
        EXPECT_GE(qRed(image.pixel(0, 0)), c.lowest);
        EXPECT_LE(qRed(image.pixel(0, 0)), c.highest);
        EXPECT_EQ(qRed(image.pixel(0, 0)), qBlue(image.pixel(0, 0)));  // grey stays grey
    }
}

}  // namespace
