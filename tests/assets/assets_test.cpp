// SPDX-License-Identifier: GPL-2.0-or-later
// Checks the shipped pictures: the icons as the program finds them in its resources, and the
// default picture beside the program.
#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <map>
#include <vector>

namespace {

// Checks the icons from two sides: readIconDirectory() parses the raw file bytes into the sizes
// and bit depths they declare, while readIconImages() lets Qt decode the same file into pictures
// keyed by width. The tests compare the declared values with fixed expectations, then probe
// decoded pixels for transparency, coverage and colour. Both readers return an empty result for a
// file they cannot read, so the tests assert on counts or null images before they rely on the
// contents. The default picture is read from disk instead of the resources. main() creates the Qt
// application object before any test runs.
struct IconEntry {
    int width;
    int height;
    int colourCount;
    int directoryBitCount;
    int headerBitCount;
    int headerWidth;
    int headerHeight;
};

// Reads the ICO directory and each image's BITMAPINFOHEADER straight from the file bytes.
std::vector<IconEntry> readIconDirectory(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    // Little-endian fields, assembled byte by byte; -1 past the end of the file.
    const auto field = [&](qsizetype at, int size) -> qint64 {
        // Offsets taken from the file may point anywhere, so each read is checked here. An image
        // offset that itself came back as -1 fails this check too.
        if (at < 0 || at + size > bytes.size()) return -1;
        quint32 value = 0;
        // Starts at the last, most significant byte: 28 00 00 00 in hex becomes 0x28, which is 40.
        // The quint8 cast keeps bytes above 127 from being sign-extended.
        for (int i = size - 1; i >= 0; --i) value = value << 8 | quint8(bytes[at + i]);
        // Four-byte fields are taken as signed, like the width and height of a BITMAPINFOHEADER;
        // two-byte fields stay within 0 to 65535.
        return size == 4 ? qint64{qint32(value)} : qint64{value};
    };
    const auto u16 = [&](qsizetype at) { return int(field(at, 2)); };
    const auto u32 = [&](qsizetype at) { return int(field(at, 4)); };
    std::vector<IconEntry> entries;
    // An ICO file starts with a reserved 0 and then type 1; a cursor file has type 2. A file too
    // short for either field yields -1 and stops here as well.
    if (u16(0) != 0 || u16(2) != 1) return entries;
    for (int i = 0; i < u16(4); ++i) {
        // The entries of 16 bytes follow a header of 6, so the second one starts at byte 22.
        const qsizetype at = 6 + 16 * i;
        const qsizetype image = u32(at + 12);
        // The first test must come before the unchecked bytes[] reads below. The second accepts
        // only images that start with a 40-byte BITMAPINFOHEADER, so an image stored as PNG
        // rejects the whole file.
        if (at + 16 > bytes.size() || u32(image) != 40) return {};
        entries.push_back({quint8(bytes[at]), quint8(bytes[at + 1]), quint8(bytes[at + 2]),
                           u16(at + 6), u16(image + 14), u32(image + 4), u32(image + 8)});
    }
    return entries;
}

// The decoded images of an icon file, by width.
std::map<int, QImage> readIconImages(const QString& path) {
    QImageReader reader(path);
    std::map<int, QImage> images;
    for (int i = 0; i < reader.imageCount(); ++i) {
        if (!reader.jumpToImage(i)) break;
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
        // A later image of the same width replaces the earlier one, so a count of two in the map
        // means two different widths.
        if (!image.isNull()) images[image.width()] = image;
    }
    return images;
}

// Stops at the first pixel whose alpha differs.
bool rowHasAlpha(const QImage& image, int y, int alpha) {
    for (int x = 0; x < image.width(); ++x) {
        if (qAlpha(image.pixel(x, y)) != alpha) return false;
    }
    return true;
}

// The program's own icon must stay first: the flag test skips it with mid(1).
const QStringList kIcons = {":/assets/parquo.ico",   ":/assets/flags/us.ico",
                            ":/assets/flags/gb.ico", ":/assets/flags/au.ico",
                            ":/assets/flags/jp.ico", ":/assets/flags/ca.ico",
                            ":/assets/flags/it.ico", ":/assets/flags/de.ico"};

TEST(IconResources, EachIconHoldsA32AndA16ImageOf16ColoursInFourBits) {
    for (const QString& path : kIcons) {
        SCOPED_TRACE(path.toStdString());
        const std::vector<IconEntry> entries = readIconDirectory(path);
        // The assertion ends the whole test, so icons after a failing one are not looked at.
        ASSERT_EQ(entries.size(), 2u);
        std::vector<int> sizes;
        for (const IconEntry& entry : entries) {
            EXPECT_EQ(entry.width, entry.height);
            EXPECT_EQ(entry.colourCount, 16);
            EXPECT_EQ(entry.directoryBitCount, 4);
            EXPECT_EQ(entry.headerBitCount, 4);
            EXPECT_EQ(entry.headerWidth, entry.width);
            EXPECT_EQ(entry.headerHeight, 2 * entry.height);  // colour bitmap plus AND mask
            sizes.push_back(entry.width);
        }
        // The order of the images within the file does not matter, only that both sizes are there.
        std::sort(sizes.begin(), sizes.end());
        EXPECT_EQ(sizes, (std::vector<int>{16, 32}));

        const std::map<int, QImage> images = readIconImages(path);
        ASSERT_EQ(images.size(), 2u);
        for (const auto& [size, image] : images) {
            SCOPED_TRACE(size);
            // Asserted before the probes below, since their coordinates are computed from the
            // width alone.
            ASSERT_EQ(image.size(), QSize(size, size));
            for (const QPoint corner : {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1),
                                        QPoint(size - 1, size - 1)}) {
                EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << corner.x() << "," << corner.y();
            }
            EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255);
        }
    }
}

TEST(IconResources, FlagsAreOpaqueRectanglesOnATransparentGround) {
    for (const QString& path : kIcons.mid(1)) {
        SCOPED_TRACE(path.toStdString());
        for (const auto& [size, image] : readIconImages(path)) {
            SCOPED_TRACE(size);
            // The flag fills three quarters of the height, centred: at 32 pixels it is 24 high and
            // covers rows 4 to 27, at 16 it is 12 high and covers rows 2 to 13. Rows outside must
            // be fully transparent.
            const int flagHeight = size * 3 / 4;
            const int top = (size - flagHeight) / 2;
            for (int y = 0; y < size; ++y) {
                const bool inFlag = y >= top && y < top + flagHeight;
                EXPECT_TRUE(rowHasAlpha(image, y, inFlag ? 255 : 0)) << "row " << y;
            }
        }
    }
}

TEST(IconResources, ProgramIconIsMostlyDrawingWithSomeGround) {
    // operator[] adds a null image when the width is missing, which the assertion then catches.
    const QImage icon = readIconImages(":/assets/parquo.ico")[32];
    ASSERT_FALSE(icon.isNull());
    int opaque = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) opaque += qAlpha(icon.pixel(x, y)) == 255;
    }
    // Integer division gives the bounds 307 and 819, so 308 to 818 of the 1024 pixels must be
    // fully opaque.
    EXPECT_GT(opaque, 32 * 32 * 3 / 10);
    EXPECT_LT(opaque, 32 * 32 * 8 / 10);
}

// A few telling pixels of each flag's 32x32 image, so that a file mixed up with another
// country's, or a broken palette, shows.
TEST(IconResources, FlagsShowTheirCountrysColours) {
    const QColor red(210, 30, 45), navy(15, 40, 100), blue(0, 0, 139), white(255, 255, 255),
        green(0, 146, 70), black(0, 0, 0), gold(255, 204, 0);
    struct Sample {
        const char* code;
        QPoint at;
        QColor colour;
    };
    // Positions are x, y in the 32-pixel image and have to lie within the flag's rows, 4 to 27.
    const Sample samples[] = {
        {"us", {4, 8}, navy},   {"us", {28, 5}, red},   {"gb", {16, 16}, red},
        {"gb", {10, 8}, navy},  {"au", {4, 8}, red},    {"au", {16, 16}, blue},
        {"jp", {16, 16}, red},  {"jp", {4, 8}, white},  {"ca", {4, 16}, red},
        {"ca", {10, 8}, white}, {"it", {5, 16}, green}, {"it", {16, 16}, white},
        {"it", {27, 16}, red},  {"de", {16, 8}, black}, {"de", {16, 16}, red},
        {"de", {16, 24}, gold},
    };
    for (const Sample& sample : samples) {
        SCOPED_TRACE(std::string(sample.code) + " at " + std::to_string(sample.at.x()) + "," +
                     std::to_string(sample.at.y()));
        const QImage flag =
            readIconImages(QStringLiteral(":/assets/flags/%1.ico").arg(sample.code))[32];
        ASSERT_FALSE(flag.isNull());
        const QColor seen = flag.pixelColor(sample.at);
        // Each channel may be off by 70, so shades may vary while different colours still fail:
        // red and white are 225 apart in green, red and gold 174.
        EXPECT_LE(std::abs(seen.red() - sample.colour.red()), 70) << seen.name().toStdString();
        EXPECT_LE(std::abs(seen.green() - sample.colour.green()), 70) << seen.name().toStdString();
        EXPECT_LE(std::abs(seen.blue() - sample.colour.blue()), 70) << seen.name().toStdString();
    }
}

TEST(DefaultPicture, LiesBesideTheProgramAsA480By360Jpeg) {
    // PARQUO_PROGRAM_DIR has to be a string literal, because it is joined to the file name at
    // compile time.
    QImageReader reader(QStringLiteral(PARQUO_PROGRAM_DIR "/leopard.jpg"));
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage picture = reader.read();
    ASSERT_FALSE(picture.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(picture.size(), QSize(480, 360));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // lets Qt find its image format plugins
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
