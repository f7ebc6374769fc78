// SPDX-License-Identifier: GPL-2.0-or-later
// Shared helpers for the picture loader tests.
#pragma once

#include <QImage>
#include <QString>
#include <string>

namespace picture_test {

// A file under the test pictures folder (tests/data/pictures), e.g. "good/jpg/pillow-hopper.jpg".
QString testPicture(const QString& relativePath);

// Points the loader at the helper built in this build folder, with the default limits.
void useBuiltHelper();

// `image` composed over white, as RGB32.
QImage overWhite(const QImage& image);

// A test case's name from a picture file's path: its name with anything but letters and
// digits made "_".
std::string caseNameOf(const char* file);

// Mean absolute difference (0-255) between `image` scaled to the reference's size and the
// stored reference rendering, both composed over white.
double differenceFromReference(const QImage& image, const QString& referenceName);

// Mean absolute difference per channel (0-255) between `image`, scaled to the reference's
// size, and the reference picture at `referencePath`, over the pixels that lie inside a
// flat area of both (edges and antialiased text are left out). Negative when the reference
// is missing or nothing is flat.
double maskedDifference(const QImage& image, const QString& referencePath);

// The mean absolute difference (0-255) of each colour channel between two pictures of one
// size, the largest of the three; 255 (and a failure) when their sizes differ.
double worstChannelDifference(const QImage& actual, const QImage& expected);

}  // namespace picture_test
