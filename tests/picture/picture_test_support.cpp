// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/picture/picture_test_support.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QRegularExpression>

#include "platform/picture/picture_loader.h"
#include "tests/support/channel_difference.h"

namespace picture_test {

// Measures how far a loaded picture is from a stored one, and supplies the paths, case names and
// helper settings the picture tests share. The comparisons with a stored reference first lay the
// loaded picture over white, so transparency counts as white paper, and then bring it to the
// reference's size. From there one route averages both down to a coarse size and compares
// everything, while the other skips pixels near edges. Comparing two pictures of equal size needs
// neither step and looks at each colour channel by itself.
QString testPicture(const QString& relativePath) {
    return QStringLiteral(PARQUO_TEST_PICTURES "/") + relativePath;
}

// Starts from default settings and changes the program alone, so it also undoes an environment, a
// Landlock flag or a start-ahead flag that a test had set.
void useBuiltHelper() {
    platform::picture::PictureHelperSettings settings;
    settings.program = QStringLiteral(PARQUO_PICTURE_HELPER);
    platform::picture::setPictureHelperSettings(settings);
}

QImage overWhite(const QImage& image) {
    QImage result(image.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the white has to be laid down before the picture is
    // painted over it.
    result.fill(Qt::white);
    QPainter painter(&result);
    painter.drawImage(0, 0, image);
    return result;
}

// googletest accepts just letters, digits and underscores in these names:
// "good/jpg/pillow-hopper.jpg" becomes "pillow_hopper_jpg". The extension stays in, which keeps
// files apart that differ in nothing else.
std::string caseNameOf(const char* file) {
    QString name = QString::fromLatin1(file).section('/', -1);
    name.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
    return name.toStdString();
}

namespace {

// Area-averaging reduction, the way the references were made.
QImage boxScaled(const QImage& image, QSize size) {
    QImage result(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        const int top = y * image.height() / size.height();
        // Source rows are shared out without gaps or overlap: 10 rows reduced to 4 give 0-2, 2-5,
        // 5-7 and 7-10, the end not included. When enlarging, the range could be empty, so at
        // least one row is taken; that also keeps the count below from being zero.
        const int bottom = std::max(top + 1, (y + 1) * image.height() / size.height());
        for (int x = 0; x < size.width(); ++x) {
            const int left = x * image.width() / size.width();
            const int right = std::max(left + 1, (x + 1) * image.width() / size.width());
            qint64 red = 0, green = 0, blue = 0;
            for (int sy = top; sy < bottom; ++sy) {
                for (int sx = left; sx < right; ++sx) {
                    const QRgb pixel = image.pixel(sx, sy);
                    red += qRed(pixel);
                    green += qGreen(pixel);
                    blue += qBlue(pixel);
                }
            }
            const qint64 count = qint64{bottom - top} * (right - left);
            result.setPixel(x, y, qRgb(int(red / count), int(green / count), int(blue / count)));
        }
    }
    return result;
}

}  // namespace

double differenceFromReference(const QImage& image, const QString& referenceName) {
    const QImage reference(QStringLiteral(PARQUO_REFERENCE_PICTURES "/") + referenceName +
                           QStringLiteral(".png"));
    if (reference.isNull()) {
        // Records the failure here, and the largest possible difference makes the caller's
        // tolerance check fail too.
        ADD_FAILURE() << "missing reference " << referenceName.toStdString();
        return 255;
    }
    // Compared at a quarter of the reference's size, so that fine detail (and the exact
    // filter that made the reference) weighs little against the picture as a whole.
    const QSize coarse((reference.width() + 3) / 4, (reference.height() + 3) / 4);
    const QImage expected = boxScaled(overWhite(reference), coarse);
    // Goes through the reference's size first, so that both pictures take the same last step down.
    const QImage actual = boxScaled(boxScaled(overWhite(image), reference.size()), coarse);
    qint64 total = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb a = expected.pixel(x, y);
            const QRgb b = actual.pixel(x, y);
            total += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                     std::abs(qBlue(a) - qBlue(b));
        }
    }
    return double(total) / (3.0 * expected.width() * expected.height());
}

namespace {

// Whether every pixel within `radius` of (x, y) has nearly the colour of (x, y).
bool flatAround(const QImage& image, int x, int y, int radius) {
    constexpr int kFlatness = 24;
    const QRgb centre = image.pixel(x, y);
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const int px = x + dx, py = y + dy;
            // Neighbours outside the picture are passed over, so a border pixel is judged by those
            // that exist.
            if (px < 0 || py < 0 || px >= image.width() || py >= image.height()) continue;
            const QRgb other = image.pixel(px, py);
            if (std::abs(qRed(other) - qRed(centre)) + std::abs(qGreen(other) - qGreen(centre)) +
                    std::abs(qBlue(other) - qBlue(centre)) >
                kFlatness)
                return false;
        }
    }
    return true;
}

}  // namespace

double maskedDifference(const QImage& image, const QString& referencePath) {
    constexpr int kEdgeRadius = 2;
    const QImage reference = QImage(referencePath).convertToFormat(QImage::Format_RGB32);
    if (reference.isNull()) return -1;
    QImage actual = overWhite(image);
    if (actual.size() != reference.size())
        actual = actual.scaled(reference.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    qint64 total = 0, counted = 0;
    for (int y = 0; y < reference.height(); ++y) {
        for (int x = 0; x < reference.width(); ++x) {
            // Both pictures have to be flat here; an edge that is slightly shifted in one of them
            // would otherwise count as a large difference.
            if (!flatAround(reference, x, y, kEdgeRadius) || !flatAround(actual, x, y, kEdgeRadius))
                continue;
            const QRgb a = reference.pixel(x, y), b = actual.pixel(x, y);
            total += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                     std::abs(qBlue(a) - qBlue(b));
            ++counted;
        }
    }
    // The negative result keeps "nothing to compare" apart from 0, a perfect match, so callers
    // have to check the sign as well as the upper limit.
    return counted == 0 ? -1 : double(total) / (3.0 * counted);
}

double worstChannelDifference(const QImage& actual, const QImage& expected) {
    EXPECT_EQ(actual.size(), expected.size());
    // The check above does not stop the function, so it has to leave here before pictures of
    // different sizes are compared.
    if (actual.size() != expected.size()) return 255;
    const std::array<double, 3> means = meanChannelDifference(actual, expected);
    // Taking the largest keeps a shift in one channel visible: means of 0, 0 and 9 give 9, where
    // their average would be 3.
    return std::max({means[0], means[1], means[2]});
}

}  // namespace picture_test
