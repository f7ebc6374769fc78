// SPDX-License-Identifier: GPL-2.0-or-later
// loadPictureFile() over the test pictures and a few made-up hostile files.
#include "platform/picture/picture_loader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <map>

#include "tests/picture/picture_test_support.h"
#include "tests/support/runtime_errors.h"

using picture_test::differenceFromReference;
using picture_test::testPicture;
using platform::ErrorCode;
using platform::picture::loadPictureFile;

namespace {

// Sizes read from each file's own header: the raster sizes from the BMP/GIF/JPEG/ICO
// headers (for ICO and CUR the largest entry, PNG-compressed ones included), the metafile sizes
// from the EMF frame (hundredths of a millimetre) or the placeable WMF bounds and units per inch,
// at 96 pixels per inch. The three WMFs without a placeable header take the window they set,
// in twips, or (text.wmf, which sets none) the extent of their drawing in pixels.
const std::map<QString, QSize> kGoodSizes = {
    {"avif/pillow-exif.avif", {512, 512}},
    {"avif/pillow-hopper.avif", {128, 128}},
    {"avif/pillow-icc_profile.avif", {57, 57}},
    {"avif/pillow-rot0mir0.avif", {640, 427}},
    {"avif/pillow-rot0mir1.avif", {640, 427}},
    {"avif/pillow-rot1mir0.avif", {640, 427}},
    {"avif/pillow-rot1mir1.avif", {640, 427}},
    {"avif/pillow-rot2mir0.avif", {640, 427}},
    {"avif/pillow-rot2mir1.avif", {640, 427}},
    {"avif/pillow-rot3mir0.avif", {640, 427}},
    {"avif/pillow-rot3mir1.avif", {640, 427}},
    {"avif/pillow-transparency.avif", {64, 64}},
    {"heif/pillowheif-L_10__29x100.heif", {29, 100}},
    {"heif/pillowheif-RGBA_8__128x128.heif", {128, 128}},
    {"heif/pillowheif-RGB_10__128x128.heif", {128, 128}},
    {"heif/pillowheif-RGB_12__128x128.heif", {128, 128}},
    {"heif/pillowheif-RGB_8__128x128.heif", {128, 128}},
    {"heif/pillowheif-cat.hif", {4240, 2832}},
    {"heif/pillowheif-empty_icc.heic", {1025, 900}},
    {"heif/pillowheif-zPug_3.heic", {64, 64}},
    {"png/own-grey16-25855.png", {8, 8}},
    {"png/own-hopper-exif-orientation-6.png", {128, 128}},
    {"png/pillow-blend_op_over.png", {128, 64}},
    {"png/pillow-hopper-XYZ.png", {128, 128}},
    {"png/pillow-hopper.png", {128, 128}},
    {"png/pillow-icc_profile.png", {57, 57}},
    {"png/pillow-p_trns_single.png", {64, 64}},
    {"png/pillow-rgb_trns.png", {64, 64}},
    {"png/pillow-tiny.png", {4, 4}},
    {"tif/own-rgb16-25855.tif", {8, 8}},
    {"tif/pillow-16bit.deflate.tif", {64, 64}},
    {"tif/pillow-g4_orientation_1.tif", {590, 88}},
    {"tif/pillow-g4_orientation_6.tif", {590, 88}},
    {"tif/pillow-hopper.iccprofile.tif", {128, 128}},
    {"tif/pillow-hopper.tif", {128, 128}},
    {"tif/pillow-hopper_bigtiff.tif", {128, 128}},
    {"tif/pillow-hopper_lzw.tif", {128, 128}},
    {"tif/pillow-multipage.tiff", {10, 10}},
    {"tif/pillow-tiff_16bit_RGBa.tiff", {100, 40}},
    {"tif/pillow-tiff_strip_cmyk_jpeg.tif", {100, 100}},
    {"webp/pillow-flower2.webp", {300, 225}},
    {"webp/pillow-hopper.webp", {128, 128}},
    {"webp/pillow-hopper_orientation_5.webp", {128, 128}},
    {"webp/pillow-hopper_orientation_6.webp", {128, 128}},
    {"webp/pillow-hopper_orientation_7.webp", {128, 128}},
    {"webp/pillow-iss634.webp", {245, 245}},
    {"webp/pillow-transparent.webp", {200, 150}},
    {"bmp/bmpsuite-pal1.bmp", {127, 64}},
    {"bmp/bmpsuite-pal4.bmp", {127, 64}},
    {"bmp/bmpsuite-pal4rle.bmp", {127, 64}},
    {"bmp/bmpsuite-pal8.bmp", {127, 64}},
    {"bmp/bmpsuite-pal8os2.bmp", {127, 64}},
    {"bmp/bmpsuite-pal8rle.bmp", {127, 64}},
    {"bmp/bmpsuite-pal8topdown.bmp", {127, 64}},
    {"bmp/bmpsuite-pal8v4.bmp", {127, 64}},
    {"bmp/bmpsuite-pal8v5.bmp", {127, 64}},
    {"bmp/bmpsuite-pal8w126.bmp", {126, 63}},
    {"bmp/bmpsuite-rgb16-565.bmp", {127, 64}},
    {"bmp/bmpsuite-rgb16.bmp", {127, 64}},
    {"bmp/bmpsuite-rgb24.bmp", {127, 64}},
    {"bmp/bmpsuite-rgb32bf.bmp", {127, 64}},
    {"bmp/qt-crash-signed-char.bmp", {360, 280}},
    {"cur/pillow-deerstalker.cur", {32, 32}},
    {"cur/qt-yellow.cur", {32, 32}},
    {"cur/tk-cursor00.cur", {32, 32}},
    {"cur/tk-cursor3e.cur", {32, 32}},
    {"cur/tk-cursor56.cur", {32, 32}},
    {"cur/tk-cursor98.cur", {32, 32}},
    {"cur/vcsamples-ListHdr-cursor1.cur", {32, 32}},
    {"cur/vcsamples-NewControls-Btn.cur", {32, 32}},
    {"cur/vcsamples-drawcli-pencil.cur", {32, 32}},
    {"cur/vcsamples-spiro-cursor1.cur", {32, 32}},
    {"cur/vcsamples-spiro-cursorwh.cur", {32, 32}},
    {"dib/pillow-clipboard.dib", {296, 176}},
    {"dib/vcsamples-dog.dib", {340, 200}},
    {"dib/vcsamples-frog.dib", {340, 200}},
    {"dib/vcsamples-intro.dib", {340, 200}},
    {"dib/vcsamples-pig.dib", {340, 200}},
    {"dib/vcsamples-train.dib", {340, 200}},
    {"emf/emf2svg-EA-test-file-001.emf", {614, 672}},
    {"emf/emf2svg-test-007.emf", {55, 54}},
    {"emf/emf2svg-test-023.emf", {229, 135}},
    {"emf/emf2svg-test-030.emf", {635, 762}},
    {"emf/emf2svg-test-104.emf", {54, 63}},
    {"emf/emf2svg-test-152.emf", {298, 231}},
    {"emf/emf2svg-test-165.emf", {946, 657}},
    {"emf/emf2svg-test-166.emf", {946, 657}},
    {"emf/emf2svg-test-182.emf", {32, 9}},
    {"emf/emf2svg-test-183.emf", {1279, 721}},
    {"emf/gdiplus-test.emf", {73, 71}},
    {"emf/pillow-drawing.emf", {110, 110}},
    {"emf/uemf-test_libuemf_p_ref.emf", {1122, 794}},
    {"emf/uemf-test_libuemf_ref.emf", {1122, 794}},
    {"emf/uemf-test_mm_anisotropic_ref.emf", {1122, 794}},
    {"gif/imagers-interlaced.gif", {32, 32}},
    {"gif/pillow-dispose_bgnd.gif", {100, 100}},
    {"gif/pillow-dispose_prev.gif", {100, 100}},
    {"gif/pillow-hopper.gif", {128, 128}},
    {"gif/pillow-test_extents.gif", {100, 100}},
    {"gif/pillow-text_mono.gif", {100, 30}},
    {"gif/pillow-transparent.gif", {200, 150}},
    {"gif/qt-endless-anim.gif", {128, 128}},
    {"gif/qt-four-frames.gif", {64, 64}},
    {"gif/qt-noclearcode.gif", {29, 18}},
    {"gif/qt-trolltech.gif", {128, 64}},
    {"gif/tk-deferredClearCode.gif", {640, 520}},
    {"gif/tk-red.gif", {16, 16}},
    {"ico/gdiplus-test.ico", {256, 256}},
    {"ico/imagers-bmp-24bpp-mask.ico", {32, 32}},
    {"ico/imagers-bmp-32bpp-alpha.ico", {32, 32}},
    {"ico/imagers-png-32bpp-alpha.ico", {32, 32}},
    {"ico/imagers-png_l8.ico", {32, 32}},
    {"ico/pillow-black_and_white.ico", {16, 16}},
    {"ico/pillow-hopper.ico", {16, 16}},
    {"ico/pillow-python.ico", {48, 48}},
    {"ico/qt-35FLOPPY.ICO", {32, 32}},
    {"ico/qt-App.ico", {16, 16}},
    {"ico/qt-Qt.ico", {256, 256}},
    {"ico/qt-semitransparent.ico", {48, 48}},
    {"ico/qt-trolltechlogo_tiny.ico", {103, 16}},
    {"jpg/imagers-cat.jpg", {320, 240}},
    {"jpg/own-cmyk.jpg", {32, 32}},
    {"jpg/own-size-17x17.jpg", {17, 17}},
    {"jpg/own-size-1x1.jpg", {1, 1}},
    {"jpg/jpegdec-restarts.jpg", {33, 33}},
    {"jpg/ljt-testimgari.jpg", {227, 149}},
    {"jpg/ljt-testorig.jpg", {227, 149}},
    {"jpg/pillow-hopper.jpg", {128, 128}},
    {"jpg/pillow-hopper_16bit_qtables.jpg", {128, 128}},
    {"jpg/pillow-hopper_gray.jpg", {128, 128}},
    {"jpg/pillow-hopper_orientation_6.jpg", {128, 128}},
    {"jpg/pillow-pil_sample_cmyk.jpg", {100, 100}},
    {"jpg/qt-jpeg_exif_orientation_value_3.jpg", {10, 10}},
    {"jpg/qt-jpeg_exif_orientation_value_8.jpg", {10, 10}},
    {"jpg/qt-qtbug13653-no_eoi.jpg", {240, 180}},
    {"wmf/gdiplus-test.wmf", {770, 649}},
    {"wmf/libwmf-2doorvan.wmf", {318, 116}},
    {"wmf/libwmf-Eg.wmf", {600, 300}},
    {"wmf/libwmf-anim0002.wmf", {395, 364}},
    {"wmf/libwmf-ant.wmf", {211, 137}},
    {"wmf/libwmf-arrow01.wmf", {169, 158}},
    {"wmf/libwmf-fjftest.wmf", {794, 1123}},
    {"wmf/libwmf-formula1.wmf", {222, 41}},
    {"wmf/libwmf-fulltest.wmf", {1056, 816}},
    {"wmf/libwmf-p0000001.wmf", {320, 119}},
    {"wmf/libwmf-p0000016.wmf", {546, 41}},
    {"wmf/libwmf-sample2.wmf", {300, 129}},
    {"wmf/libwmf-text.wmf", {335, 340}},
    {"wmf/pillow-drawing.wmf", {110, 110}},
    {"wmf/uemf-test_libuemf_ref.wmf", {1122, 794}},
};

// Walks the folder and its subfolders and returns paths relative to it, such as
// "jpg/pillow-hopper.jpg" for "good", which is the form of the keys in kGoodSizes. The paths have
// to stay relative, because callers put the folder name back in front before they load a file.
QStringList filesUnder(const QString& folder) {
    QStringList files;
    const QDir root(testPicture(folder));
    QDirIterator it(root.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << root.relativeFilePath(it.next());
    // QDirIterator promises no order, so sorting makes the tests visit the files, and report
    // failures, in the same order on each run.
    files.sort();
    return files;
}

// A plain substring search of the description, so the path has to appear in the message exactly as
// it was handed to the loader. Pass the same string to both.
bool namesFile(const platform::RuntimeError& error, const QString& path) {
    return error.description().find(path.toStdString()) != std::string::npos;
}

// The equal counts and the lookup of each file work together: the map's keys are unique, so if
// every file found on disk has an entry and the counts agree, no entry is left without its file.
// Adding a picture to the folder therefore means adding its size to kGoodSizes.
TEST(GoodPictures, EveryFileLoadsAtItsSize) {
    const QStringList files = filesUnder("good");
    ASSERT_EQ(files.size(), static_cast<int>(kGoodSizes.size())) << "a good file has no size";
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const auto expected = kGoodSizes.find(file);
        // The fatal form is needed here, since the iterator is dereferenced just below and must
        // not be the end of the map.
        ASSERT_NE(expected, kGoodSizes.end());
        try {
            EXPECT_EQ(loadPictureFile(testPicture("good/" + file)).size(), expected->second);
        } catch (const platform::RuntimeError& error) {
            // Caught inside the loop, so that one picture that fails to load is reported under its
            // trace and the remaining ones are still tried.
            ADD_FAILURE() << error.description();
        }
    }
}

// Every picture is drawn the same each time; and where the kernel has no Landlock the
// helper opens no file once confined: everything it draws with (fonts included) is
// loaded before, so every picture comes out the same.
TEST(GoodPictures, EveryFileLooksTheSameEachTimeAndWithoutLandlock) {
    // The two settings differ in the landlock flag alone, as the second is copied from the first,
    // so a difference between the pictures can be put down to that flag.
    platform::picture::PictureHelperSettings withLandlock;
    withLandlock.program = QStringLiteral(PARQUO_PICTURE_HELPER);
    platform::picture::PictureHelperSettings withoutLandlock = withLandlock;
    withoutLandlock.landlock = false;
    for (const QString& file : filesUnder("good")) {
        SCOPED_TRACE(file.toStdString());
        try {
            // The settings stay in force between loads, and the previous round ended with Landlock
            // off, so each round has to switch it on again before it makes the picture the others
            // are held against.
            platform::picture::setPictureHelperSettings(withLandlock);
            const QImage held = loadPictureFile(testPicture("good/" + file));
            platform::picture::setPictureHelperSettings(withLandlock);  // decoded afresh
            // A drawing that is not repeatable reads memory it never set.
            ASSERT_EQ(loadPictureFile(testPicture("good/" + file)), held) << "not repeatable";
            // This comparison comes last because it relies on the one before: once two loads under
            // equal settings are known to agree, a mismatch here points to Landlock and not to
            // chance.
            platform::picture::setPictureHelperSettings(withoutLandlock);
            EXPECT_EQ(loadPictureFile(testPicture("good/" + file)), held);
        } catch (const platform::RuntimeError& error) {
            // An error in any of the three loads ends the work on this file but not the loop. The
            // next round starts by setting its own settings, so nothing carries over.
            ADD_FAILURE() << error.description();
        }
    }
    // The settings outlive the test, and the last round left Landlock switched off, so the built
    // helper with its default settings is put back for whichever test runs next.
    picture_test::useBuiltHelper();
}

// One picture and what it is held against. The file is relative to the test pictures folder, while
// the reference is a bare name to which differenceFromReference() adds ".png": "pillow-hopper.jpg"
// is read from "pillow-hopper.jpg.png".
struct LookCase {
    const char* file;
    const char* reference;
    double tolerance;  // mean difference per channel, 0-255
};

// Holds no state of its own; it exists to hand each LookCase to the test through GetParam().
class GoodPictureLook : public ::testing::TestWithParam<LookCase> {};

// The picture is loaded at its own size, and differenceFromReference() brings it to the
// reference's size, so the two need not match in size. A missing reference counts as 255, which is
// above both tolerances in use (8 and 12), so it cannot pass. Two files may share a reference, as
// the plain and the orientation 6 hopper do.
TEST_P(GoodPictureLook, MatchesAnIndependentRendering) {
    const LookCase& look = GetParam();
    const QImage image = loadPictureFile(testPicture(look.file));
    EXPECT_LE(differenceFromReference(image, look.reference), look.tolerance);
}

// Raster references come from another decoder; metafile references from another renderer,
// which draws text and hairlines differently, hence the wider tolerance.
INSTANTIATE_TEST_SUITE_P(
    References, GoodPictureLook,
    ::testing::Values(
        LookCase{"good/jpg/pillow-hopper.jpg", "pillow-hopper.jpg", 8},
        LookCase{"good/jpg/pillow-hopper_orientation_6.jpg", "pillow-hopper.jpg", 8},
        LookCase{"good/bmp/bmpsuite-rgb16-565.bmp", "bmpsuite-rgb16-565.bmp", 8},
        // The suite draws the same picture in each variant: run-length data against plain.
        LookCase{"good/bmp/bmpsuite-pal4rle.bmp", "bmpsuite-pal4.bmp", 8},
        LookCase{"good/bmp/bmpsuite-pal8rle.bmp", "bmpsuite-pal8.bmp", 8},
        LookCase{"good/dib/vcsamples-dog.dib", "vcsamples-dog.dib", 8},
        LookCase{"good/dib/pillow-clipboard.dib", "pillow-clipboard.dib", 8},
        LookCase{"good/gif/pillow-transparent.gif", "pillow-transparent.gif", 8},
        LookCase{"good/gif/qt-four-frames.gif", "qt-four-frames.gif", 8},
        LookCase{"good/ico/imagers-bmp-32bpp-alpha.ico", "imagers-bmp-32bpp-alpha.ico", 8},
        LookCase{"good/emf/emf2svg-test-023.emf", "emf2svg-test-023.emf", 12},
        LookCase{"good/emf/uemf-test_mm_anisotropic_ref.emf", "uemf-test_mm_anisotropic_ref.emf",
                 12},
        LookCase{"good/wmf/libwmf-sample2.wmf", "libwmf-sample2.wmf", 12},
        LookCase{"good/wmf/libwmf-arrow01.wmf", "libwmf-arrow01.wmf", 12},
        LookCase{"good/wmf/gdiplus-test.wmf", "gdiplus-test.wmf", 12}),
    [](const auto& info) { return picture_test::caseNameOf(info.param.file); });

// These files were picked because their top left pixel is transparent; a picture added to the list
// has to share that, since that one pixel is what gets checked.
TEST(GoodPictures, TransparencyBecomesAlpha) {
    for (const char* file : {"good/gif/pillow-transparent.gif", "good/ico/qt-35FLOPPY.ICO",
                             "good/cur/vcsamples-drawcli-pencil.cur"}) {
        SCOPED_TRACE(file);
        const QImage image = loadPictureFile(testPicture(file));
        // Checked first because a picture without an alpha channel reports each pixel as opaque;
        // the test then says that the channel is missing instead of showing a puzzling 255.
        ASSERT_TRUE(image.hasAlphaChannel());
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    }
}

// The opposite of the transparency test: a metafile has to come back without an alpha channel,
// with its untouched background already filled in.
TEST(GoodPictures, MetafilesAreDrawnOnWhite) {
    const QImage image = loadPictureFile(testPicture("good/wmf/libwmf-arrow01.wmf"));
    EXPECT_FALSE(image.hasAlphaChannel());
    // The whole value can be compared, because pixel() gives an alpha of 255 for a format without
    // alpha and qRgb() sets the same.
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
}

// Copies good pictures under names whose extension belongs to another format. A loader that went
// by the extension would pick the wrong decoder, so getting the right size back shows that the
// content decided.
TEST(GoodPictures, KindComesFromContentNotName) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Maps each source picture to its false name. The false names must differ from one another,
    // since the copies share one folder and QFile::copy() refuses to overwrite a file.
    const std::map<QString, QString> disguises = {
        {"good/jpg/pillow-hopper.jpg", "hopper.bmp"},
        {"good/dib/pillow-clipboard.dib", "clipboard.jpg"},
        {"good/bmp/bmpsuite-pal8.bmp", "pal8.dib"},
        {"good/wmf/libwmf-ant.wmf", "ant.emf"},
        {"good/ico/qt-Qt.ico", "qt.gif"},
    };
    for (const auto& [source, disguise] : disguises) {
        SCOPED_TRACE(disguise.toStdString());
        const QString copy = folder.filePath(disguise);
        ASSERT_TRUE(QFile::copy(testPicture(source), copy));
        // The first five characters, "good/", are cut off to get the key of the size map:
        // "good/jpg/pillow-hopper.jpg" becomes "jpg/pillow-hopper.jpg", which gives 128 x 128.
        // Sources therefore have to come from the good folder, and at() throws if the key is
        // unknown.
        EXPECT_EQ(loadPictureFile(copy).size(), kGoodSizes.at(source.mid(5)));
    }
}

// Whatever is wrong inside a file, the loader has to report the same code, InvalidPicture, and
// name the file. Codes for files that cannot be found or read are covered by the MissingPictures
// test.
TEST(BadPictures, EveryFileGivesAnErrorNamingIt) {
    const QStringList files = filesUnder("bad");
    // Without this, a wrong folder path would give an empty list and the loop would pass without
    // having checked a single file.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QString path = testPicture("bad/" + file);
        const auto error = errorFrom([&] { loadPictureFile(path); });
        EXPECT_EQ(error.code(), ErrorCode::InvalidPicture);
        EXPECT_TRUE(namesFile(error, path)) << error.description();
    }
}

// For files where either outcome is acceptable. What is ruled out is the ground in between: a null
// picture returned without an error, or an error that does not say which file it is about. The
// error code is left open on purpose of that freedom.
TEST(EdgePictures, EveryFileLoadsOrGivesAnErrorNamingIt) {
    for (const QString& file : filesUnder("edge")) {
        SCOPED_TRACE(file.toStdString());
        const QString path = testPicture("edge/" + file);
        try {
            EXPECT_FALSE(loadPictureFile(path).isNull());
        } catch (const platform::RuntimeError& error) {
            EXPECT_TRUE(namesFile(error, path)) << error.description();
        }
    }
}

// Tells apart a path where nothing exists and a path that exists but is not a file, as each has
// its own code.
TEST(MissingPictures, FileAndFolderErrors) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The folder has just been created and is empty, so this name cannot exist in it.
    const QString missing = folder.filePath("gone.jpg");
    auto error = errorFrom([&] { loadPictureFile(missing); });
    EXPECT_EQ(error.code(), ErrorCode::FileNotFound);
    EXPECT_TRUE(namesFile(error, missing));

    // A folder is there, so FileNotFound would be misleading; the loader has to answer
    // FileUnreadable and still name the path.
    error = errorFrom([&] { loadPictureFile(folder.path()); });
    EXPECT_EQ(error.code(), ErrorCode::FileUnreadable);
    EXPECT_TRUE(namesFile(error, folder.path()));
}

// Writes the lowest byte first, whatever the byte order of the machine. For example 1078 is 0x0436
// and becomes 36 04 00 00. Negative numbers passed in convert to their two's complement form,
// which is how signed header fields are stored.
QByteArray littleEndian32(quint32 value) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// The low bytes come first, so the first two of the four are the whole 16-bit value: 40000 is
// 0x9C40 and becomes 40 9C.
QByteArray littleEndian16(quint16 value) {
    return littleEndian32(value).left(2);
}

// A GIF whose screen descriptor claims width x height and holds one tiny image.
QByteArray gifClaiming(quint16 width, quint16 height) {
    // Width and height directly follow the signature and take 16 bits each, so a claim can go up
    // to 65535 a side while the file stays a few dozen bytes long.
    return "GIF89a" + littleEndian16(width) + littleEndian16(height) +
           QByteArray::fromHex("800000000000ffffff2c000000000100010000020244010000") + ";";
}

// An 8-bit RLE BMP that ends its pixels at once, with an honest compressed size.
QByteArray rleBmpClaiming(qint32 width, qint32 height) {
    const QByteArray pixels = QByteArray::fromHex("0001");
    // A full palette of 256 entries of four bytes, 1024 bytes in all. Its colours don't matter,
    // but its length does, because the pixel offset is computed from it.
    const QByteArray palette(256 * 4, '\0');
    // File header, info header and palette come before the pixels: 14 + 40 + 1024 = 1078. With the
    // 2 bytes of pixel data the file size field becomes 1080, so both fields agree with the real
    // file and the dimensions are the one thing left to object to.
    const quint32 offset = 14 + 40 + palette.size();
    return "BM" + littleEndian32(offset + pixels.size()) + littleEndian32(0) +
           littleEndian32(offset) + littleEndian32(40) + littleEndian32(width) +
           littleEndian32(height) + littleEndian16(1) + littleEndian16(8) + littleEndian32(1) +
           littleEndian32(pixels.size()) + QByteArray(16, '\0') + palette + pixels;
}

// An EMF header whose frame claims a picture millimetres x millimetres.
QByteArray emfClaiming(qint32 millimetres) {
    // Starts out as zeros, so the fields not set below, among them the left and top of the frame,
    // are 0 and the right and bottom values are the frame's full width and height.
    QByteArray header(88, '\0');
    header.replace(0, 4, littleEndian32(1));
    // The record's stated size has to equal the length of the array above; change both together.
    header.replace(4, 4, littleEndian32(88));
    // The frame is in hundredths of a millimetre. For 100000 millimetres this stores 10000000,
    // which at 96 pixels per inch is about 378000 pixels a side. The product has to fit in 32
    // bits, so the argument can't go much beyond 21 million.
    header.replace(32, 4, littleEndian32(millimetres * 100));
    header.replace(36, 4, littleEndian32(millimetres * 100));
    header.replace(40, 4, " EMF");
    return header;
}

// Each file is tiny but claims a huge picture. The test asks for InvalidPicture and for a message
// that says the size is the reason, so a refusal on other grounds, such as broken data, does not
// count.
TEST(HostilePictures, HugeClaimsAreRefusedFromTheHeader) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The fake helper crashes if it is ever asked, so a metafile refusal comes from the header.
    platform::picture::PictureHelperSettings settings;
    settings.program = QStringLiteral(PARQUO_FAKE_PICTURE_HELPER);
    settings.startAhead = false;  // a stand-in runs once, as it is told
    settings.environment = {QStringLiteral("PARQUO_FAKE_HELPER_MODE=abort")};
    platform::picture::setPictureHelperSettings(settings);
    // Maps a file name to its bytes and to the text its error must contain. Area alone can't be
    // the measure: 40000 x 10 is just 400000 pixels, yet its width has to be enough for a refusal.
    // The metafile's text leaves out the numbers, as its pixel size is derived from the frame.
    const std::map<QString, std::pair<QByteArray, const char*>> bombs = {
        {"wide.gif", {gifClaiming(40000, 10), "40000 x 10 pixels, which is too large"}},
        {"huge.gif", {gifClaiming(30000, 30000), "30000 x 30000 pixels, which is too large"}},
        {"huge.bmp", {rleBmpClaiming(40000, 8), "40000 x 8 pixels, which is too large"}},
        {"huge.emf", {emfClaiming(100000), "which is too large"}},
    };
    for (const auto& [name, bomb] : bombs) {
        SCOPED_TRACE(name.toStdString());
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bomb.first);
        // Closing flushes the buffered bytes to disk; the loader opens the file by name and could
        // otherwise find it empty. The name stays available from the closed QFile.
        file.close();
        const auto error = errorFrom([&] { loadPictureFile(file.fileName()); });
        EXPECT_EQ(error.code(), ErrorCode::InvalidPicture);
        EXPECT_NE(error.description().find(bomb.second), std::string::npos) << error.description();
    }
    // Later tests would otherwise go on using the fake helper, which aborts when it is asked for a
    // picture.
    picture_test::useBuiltHelper();
}

}  // namespace
