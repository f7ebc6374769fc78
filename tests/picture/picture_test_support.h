// SPDX-License-Identifier: GPL-2.0-or-later
// Shared helpers for the picture loader tests.
#pragma once

#include <QImage>
#include <QString>
#include <functional>

#include "platform/runtime_error.h"

namespace picture_test {

// A file under the shared test pictures folder, e.g. "good/jpg/pillow-hopper.jpg".
QString testPicture(const QString& relativePath);

// Points the loader at the helper built in this build folder, with the default limits.
void useBuiltHelper();

// Runs `load` and returns the RuntimeError it throws; fails the test if it throws nothing.
platform::RuntimeError errorFrom(const std::function<void()>& load);

// Mean absolute difference (0-255) between `image` scaled to the reference's size and the
// stored reference rendering, both composed over white.
double differenceFromReference(const QImage& image, const QString& referenceName);

}  // namespace picture_test
