// SPDX-License-Identifier: GPL-2.0-or-later
// Scales a picture in one pass of a Lanczos filter, for every reduction the program
// shows: the board's fitted picture, and the thumbnails drawn from it.
#pragma once

#include <QImage>
#include <QSize>

namespace platform::picture {

// `picture` at `size`, aspect not kept, by a three-lobed Lanczos filter; when reducing,
// the filter is widened by the reduction factor, so every source pixel counts and fine
// detail turns to even grey instead of moire. Colours are filtered as stored (sRGB
// values), transparent pictures with premultiplied alpha. The result is RGB32 for an
// opaque picture, ARGB32_Premultiplied otherwise (`picture` in that format when the size is
// its own), a null picture for an empty size. Large pictures are scaled on several threads.
QImage scaledPicture(const QImage& picture, QSize size);

}  // namespace platform::picture
