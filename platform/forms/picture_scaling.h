// SPDX-License-Identifier: GPL-2.0-or-later
// Scaling a picture once to the size it is shown at, so that drawing it is a plain copy.
#pragma once

#include "platform/picture/picture_scaling.h"

namespace platform::forms {

// The loader's Lanczos scaling, which fits the board's picture too: one filter for every
// reduction the program shows.
using platform::picture::scaledPicture;

}  // namespace platform::forms
