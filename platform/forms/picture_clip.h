// SPDX-License-Identifier: GPL-2.0-or-later
// The picture clipper: holds one picture, reports its size and hands out any
// rectangle of it as a new picture that later writes do not change.
#pragma once

#include "platform/checked_int.h"
#include "platform/forms/picture.h"

namespace platform::forms {

class PictureClip {
public:
    const Picture& picture() const { return held_; }
    void setPicture(const Picture& picture) { held_ = picture; }

    // The held picture's size in pixels; 0 while no picture is held.
    Int16 widthPixels() const { return held_.widthPixels(); }
    Int16 heightPixels() const { return held_.heightPixels(); }

    void setClipWidth(Int16 w) { clipWidth_ = w; }
    void setClipHeight(Int16 h) { clipHeight_ = h; }
    void setClipX(Int16 x) { clipX_ = x; }
    void setClipY(Int16 y) { clipY_ = y; }

    // The clip rectangle copied out of the held picture; an empty picture when
    // nothing is held or the clip has no area. Parts outside the held picture
    // come out transparent.
    Picture Clip() const;

private:
    Picture held_;
    Int16 clipWidth_ = 0;
    Int16 clipHeight_ = 0;
    Int16 clipX_ = 0;
    Int16 clipY_ = 0;
};

}  // namespace platform::forms
