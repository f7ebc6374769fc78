// SPDX-License-Identifier: GPL-2.0-or-later
// How far two pictures of the same size lie apart: the mean difference of each colour
// channel over every pixel, 0-255.
#pragma once

#include <QImage>
#include <array>
#include <cstdlib>

inline std::array<double, 3> meanChannelDifference(const QImage& actual, const QImage& expected) {
    std::array<double, 3> total = {0, 0, 0};
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            total[0] += std::abs(qRed(a) - qRed(b));
            total[1] += std::abs(qGreen(a) - qGreen(b));
            total[2] += std::abs(qBlue(a) - qBlue(b));
        }
    }
    const double count = double(actual.width()) * actual.height();
    for (double& channel : total) channel /= count;
    return total;
}
