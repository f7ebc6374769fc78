// SPDX-License-Identifier: GPL-2.0-or-later
// Photos as other viewers show them: colour profiles turned into sRGB, Exif orientation
// wherever its segment lies, photos past the pixel limit decoded scaled down, clean
// reductions, and plain words for the JPEGs that cannot be shown.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <cmath>

#include "platform/picture/picture_loader.h"
#include "tests/picture/picture_test_support.h"
#include "tests/support/runtime_errors.h"

using picture_test::testPicture;
using picture_test::worstChannelDifference;
using platform::picture::loadPictureFile;

namespace {

QString fixture(const QString& name) {
    return QStringLiteral(PARQUO_FIXTURES "/") + name;
}

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

QString written(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes) {
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

struct ProfileCase {
    const char* file;
};

class TaggedPicture : public ::testing::TestWithParam<ProfileCase> {};

// Each reference is the same file turned into sRGB by ImageMagick through Little CMS
// (fixtures/colour/SOURCES.md).
TEST_P(TaggedPicture, IsShownInSrgbAsAColourManagedViewerShowsIt) {
    const QString file = fixture(QStringLiteral("colour/") + GetParam().file);
    const QImage reference(file + QStringLiteral(".srgb.png"));
    ASSERT_FALSE(reference.isNull());
    EXPECT_LE(worstChannelDifference(loadPictureFile(file), reference), 2.0);
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, TaggedPicture,
    ::testing::Values(ProfileCase{"display-p3.jpg"}, ProfileCase{"adobe-rgb.jpg"},
                      ProfileCase{"prophoto.jpg"}, ProfileCase{"grey-gamma-2.2.jpg"},
                      ProfileCase{"print-cmyk.jpg"}, ProfileCase{"display-p3.bmp"},
                      ProfileCase{"display-p3.gif"}),
    [](const auto& info) {
        QString name = QString::fromLatin1(info.param.file);
        name.replace(QLatin1Char('.'), QLatin1Char('_'));
        name.replace(QLatin1Char('-'), QLatin1Char('_'));
        return name.toStdString();
    });

TEST(TaggedPicture, AnUnreadableProfileIsIgnoredAndThePictureShown) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QByteArray jpeg = contentsOf(fixture(QStringLiteral("colour/display-p3.jpg")));
    const qsizetype signature = jpeg.indexOf("acsp");  // the profile's own signature
    ASSERT_GT(signature, 0);
    jpeg.replace(signature, 4, "xxxx");
    // Shown as stored: the values of the chart the fixture was made from.
    const QImage chart(fixture(QStringLiteral("colour/chart.png")));
    EXPECT_LE(worstChannelDifference(loadPictureFile(written(folder, "broken.jpg", jpeg)), chart),
              2.0);
}

// A JPEG of `stored` pixels whose APP1 segments, in this order, follow its start.
QByteArray jpegWithSegments(const QImage& stored, const QList<QByteArray>& app1Payloads) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    EXPECT_TRUE(writer.write(stored));
    QByteArray segments;
    for (const QByteArray& payload : app1Payloads) {
        const auto length = static_cast<quint16>(payload.size() + 2);
        segments += QByteArray("\xFF\xE1", 2);
        segments += char(length >> 8);
        segments += char(length & 0xFF);
        segments += payload;
    }
    jpeg.insert(2, segments);
    return jpeg;
}

// "Exif\0\0", then a big-endian TIFF header and one directory entry: Orientation.
QByteArray exifWithOrientation(quint16 orientation) {
    return QByteArray("Exif\0\0MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01", 24) +
           char(orientation >> 8) + char(orientation & 0xFF) + QByteArray(6, '\0');
}

TEST(Orientation, IsFoundInAnExifSegmentAfterAnXmpOne) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A portrait photo stored lying on its side, red at the stored top left.
    QImage stored(160, 120, QImage::Format_RGB32);
    stored.fill(Qt::blue);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) stored.setPixel(x, y, qRgb(255, 0, 0));
    const QByteArray xmp = "http://ns.adobe.com/xap/1.0/" + QByteArray(1, '\0') +
                           "<x:xmpmeta xmlns:x='adobe:ns:meta/'></x:xmpmeta>";
    const QString path =
        written(folder, "portrait.jpg", jpegWithSegments(stored, {xmp, exifWithOrientation(6)}));
    // Through the helper, and decoded in the program as its own picture is.
    for (const QImage& upright :
         {loadPictureFile(path), platform::picture::loadOwnPictureFile(path)}) {
        ASSERT_EQ(upright.size(), QSize(120, 160));
        // Turned a quarter clockwise: the stored top left is now the top right.
        EXPECT_GT(qRed(upright.pixel(110, 10)), 200);
        EXPECT_LT(qRed(upright.pixel(10, 10)), 50);
    }
}

TEST(LargePhotos, AreDecodedScaledDownWithinThePixelLimit) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // 108 megapixels, past the 64-megapixel limit: green, a red left half in its top rows.
    QImage stored(12000, 9000, QImage::Format_RGB888);
    stored.fill(Qt::green);
    for (int y = 0; y < 800; ++y) {
        uchar* row = stored.scanLine(y);
        for (int x = 0; x < 6000; ++x) row[x * 3] = 255, row[x * 3 + 1] = 0;
    }
    const QString path = written(folder, "phone.jpg", jpegWithSegments(stored, {}));
    stored = QImage();
    struct Case {
        QSize bound;
        QSize expected;
    };
    // Unbounded, at the largest eighth of its size within the limit (6/8, 61 megapixels);
    // for a full HD screen's board, fitted to its bound.
    for (const Case& fit : {Case{{}, {9000, 6750}}, Case{{1238, 1000}, {1238, 929}}}) {
        const QImage image = loadPictureFile(path, fit.bound);
        ASSERT_EQ(image.size(), fit.expected);
        const int w = image.width();
        const int h = image.height();
        EXPECT_GT(qRed(image.pixel(w / 8, h / 40)), 200);
        EXPECT_GT(qGreen(image.pixel(w * 7 / 8, h / 2)), 200);
        EXPECT_LT(qRed(image.pixel(w * 7 / 8, h / 2)), 50);
    }
}

TEST(UnsupportedJpegs, SayWhatTheyAre) {
    const struct {
        const char* file;
        const char* words;
    } cases[] = {
        {"edge/ljt-monkey12.jpg", "is a 12-bit JPEG, which Parquo cannot show."},
        {"edge/jpegdec-jpeg_lossless_sel1.jpg", "is a lossless JPEG, which Parquo cannot show."},
    };
    for (const auto& unsupported : cases) {
        SCOPED_TRACE(unsupported.file);
        const auto error = errorFrom([&] { loadPictureFile(testPicture(unsupported.file)); });
        EXPECT_NE(error.description().find(unsupported.words), std::string::npos)
            << error.description();
    }
}

QByteArray littleEndian(quint32 value, int bytes) {
    QByteArray out(bytes, '\0');
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// A 2 x 1 16-bit BMP of two white pixels, 5-5-5 or by the given 5-6-5 bit fields.
QByteArray whiteSixteenBitBmp(bool bitFields) {
    const QByteArray masks =
        bitFields ? littleEndian(0xF800, 4) + littleEndian(0x07E0, 4) + littleEndian(0x001F, 4)
                  : QByteArray();
    const QByteArray pixels = littleEndian(bitFields ? 0xFFFF : 0x7FFF, 2).repeated(2);
    const quint32 offset = 14 + 40 + masks.size();
    return "BM" + littleEndian(offset + pixels.size(), 4) + littleEndian(0, 4) +
           littleEndian(offset, 4) + littleEndian(40, 4) + littleEndian(2, 4) + littleEndian(1, 4) +
           littleEndian(1, 2) + littleEndian(16, 2) + littleEndian(bitFields ? 3 : 0, 4) +
           littleEndian(pixels.size(), 4) + QByteArray(16, '\0') + masks + pixels;
}

TEST(SixteenBitBitmaps, WhiteIsFullWhite) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const bool bitFields : {false, true}) {
        SCOPED_TRACE(bitFields ? "5-6-5" : "5-5-5");
        const QImage image = loadPictureFile(
            written(folder, bitFields ? "565.bmp" : "555.bmp", whiteSixteenBitBmp(bitFields)));
        EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    }
}

}  // namespace
