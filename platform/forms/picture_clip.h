// SPDX-License-Identifier: GPL-2.0-or-later
// The picture clipper: holds one picture, reports its size and hands out any
// rectangle of it as a new picture that later writes do not change. The rectangles
// are cut from the picture as drawn for the screen the board is on.
#pragma once

#include "platform/checked_int.h"
#include "platform/forms/picture.h"

namespace platform::forms {

class PictureClip {
public:
    const Picture& picture() const { return held_; }
    void setPicture(const Picture& picture);

    // The device pixels per logical pixel of the screen that the clipped pictures are
    // shown on; the held picture is scaled for it once, when it differs from the picture's.
    void setDevicePixelRatio(double ratio);

    // The held picture's size in pixels; 0 while no picture is held.
    Int16 widthPixels() const { return held_.widthPixels(); }
    Int16 heightPixels() const { return held_.heightPixels(); }

    void setClipWidth(Int16 w) { clipWidth_ = w; }
    void setClipHeight(Int16 h) { clipHeight_ = h; }
    void setClipX(Int16 x) { clipX_ = x; }
    void setClipY(Int16 y) { clipY_ = y; }

    // The clip rectangle (logical pixels) copied out of the held picture; an empty
    // picture when nothing is held or the clip has no area. Parts outside the held
    // picture come out transparent.
    Picture Clip() const;

private:
    Picture held_;
    double ratio_ = 1;
    mutable Picture shown_;  // held_ for ratio_, made on first use
    Int16 clipWidth_ = 0;
    Int16 clipHeight_ = 0;
    Int16 clipX_ = 0;
    Int16 clipY_ = 0;
};

}  // namespace platform::forms
