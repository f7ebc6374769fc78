// SPDX-License-Identifier: GPL-2.0-or-later
// Picture objects: what the loader and the clipper hand out and what picture
// boxes and images show. An empty picture has handle 0. A picture has a size in
// logical pixels, which every layout uses, and may hold more pixels than that for a
// screen of more than one device pixel to the logical pixel.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>

#include "platform/forms/user_input_hold.h"

namespace platform::forms {

class TimerSchedule;

class Picture {
public:
    Picture() = default;
    // One pixel of `image` to the logical pixel.
    explicit Picture(QImage image);
    // `devicePixels` for a screen of `ratio` device pixels to the logical pixel, shown at
    // `logicalSize`; the pixels are that size times the ratio, give or take one.
    Picture(QImage devicePixels, QSize logicalSize, double ratio);

    // Zero for an empty picture, a distinct non-zero number otherwise.
    std::int32_t Handle() const { return handle_; }
    bool isEmpty() const { return handle_ == 0; }
    // The size in logical pixels.
    int widthPixels() const { return logical_.width(); }
    int heightPixels() const { return logical_.height(); }
    QSize logicalSize() const { return logical_; }
    // The device pixels per logical pixel that image() was made for.
    double devicePixelRatio() const { return ratio_; }
    // The pixels, in device pixels.
    const QImage& image() const;

    // The rectangle `rect` (logical pixels) of this picture as a new picture that
    // shares its pixels: many tiles cost no more memory than the one picture they
    // are cut from. Parts outside this picture come out transparent. Its device
    // pixels are rounded outwards, so that it covers whole device pixels wherever
    // it is shown.
    Picture region(const QRect& rect) const;

    // Another picture (its own handle) that shares these pixels.
    Picture duplicate() const;

    // This picture for a screen of `ratio`: itself when its pixels already suit that
    // screen, else a copy scaled to its logical size times `ratio`, once.
    Picture forRatio(double ratio) const;

    // Whether LoadPicture() drew it from a metafile, which can be drawn again at any size
    // as sharp.
    bool isDrawing() const;

private:
    std::shared_ptr<const QImage> image_;
    QSize logical_{0, 0};
    double ratio_ = 1;
    std::int32_t handle_ = 0;
};

// Whether `image` is within a device pixel of `logical` times `ratio` on both axes: drawn
// one pixel to the device pixel, it then shows at its logical size.
bool suitsRatio(QSize pixels, QSize logical, double ratio);

// Reads a picture file the user picked; raises a RuntimeError that names the file and says
// what is wrong when it is missing, unreadable or not a picture. A picture larger than a
// non-empty `fitWithin` (logical pixels) is fitted to it, aspect kept; for a screen of
// `ratio` device pixels to the pixel it is then decoded at that size times `ratio` and held
// for that ratio. A picture that fits keeps its own size, one pixel to the logical pixel.
// The file is decoded in a confined helper process; meanwhile windows repaint, but no other
// handler or tick of `timers` runs: input waits for the decode's end. A preview that newer
// input may make stale gives `supersedes`: as soon as input for which it holds arrives, the
// decode is ended and picture::PictureDecodeCancelled is thrown (trapErrors() shows no box
// for it).
Picture LoadPicture(TimerSchedule& timers, const QString& path, QSize fitWithin = {},
                    double ratio = 1, Supersedes supersedes = {});
// `loaded`, which LoadPicture() gave for these `path`, `fitWithin` and `ratio`, at `factor`
// times its logical size: a metafile's drawing drawn again that large, as sharp; else (a
// photo, say, or a factor of 1) `loaded` itself.
Picture LoadLargerDrawing(TimerSchedule& timers, const Picture& loaded, const QString& path,
                          QSize fitWithin, double ratio, int factor, Supersedes supersedes = {});
// The same for a picture that comes with the program, decoded in the program itself, whose
// file holds `drawnAt` pixels to its logical pixel.
Picture LoadOwnPicture(TimerSchedule& timers, const QString& path, QSize fitWithin = {},
                       double ratio = 1, int drawnAt = 1);

}  // namespace platform::forms
