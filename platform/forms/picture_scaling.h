// SPDX-License-Identifier: GPL-2.0-or-later
// Scaling a picture once to the size it is shown at, so that drawing it is a plain copy.
#pragma once

#include <QImage>
#include <QSize>

namespace platform::forms {

// `image` scaled to `size` (aspect not kept) with a Lanczos filter of three lobes that widens
// with the reduction: detail finer than the result's pixels comes out as its average colour
// instead of moire, and an enlargement is smooth. The result has `image`'s format when that
// is a 32-bit one; transparent pixels stay transparent.
QImage scaledPicture(const QImage& image, QSize size);

}  // namespace platform::forms
