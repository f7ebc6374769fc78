// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/forms/picture_clip.h"

namespace platform::forms {

// Cuts rectangles out of one held picture, scaling the whole of it for the screen's ratio at the
// first cut and keeping that copy until the picture or the ratio changes.
void PictureClip::setPicture(const Picture& picture) {
    held_ = picture;
    shown_ = {};
}

void PictureClip::setDevicePixelRatio(double ratio) {
    if (ratio == ratio_) return;
    ratio_ = ratio;
    shown_ = {};
}

Picture PictureClip::Clip() const {
    if (held_.isEmpty() || clipWidth_ <= 0 || clipHeight_ <= 0) return {};
    if (shown_.isEmpty()) shown_ = held_.forRatio(ratio_);
    return shown_.region(
        QRect(clipX_.value(), clipY_.value(), clipWidth_.value(), clipHeight_.value()));
}

}  // namespace platform::forms
