// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/forms/picture_clip.h"

namespace platform::forms {

Picture PictureClip::Clip() const {
    if (held_.isEmpty() || clipWidth_ <= 0 || clipHeight_ <= 0) return {};
    return held_.region(
        QRect(clipX_.value(), clipY_.value(), clipWidth_.value(), clipHeight_.value()));
}

}  // namespace platform::forms
