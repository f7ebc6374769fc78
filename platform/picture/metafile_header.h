// SPDX-License-Identifier: GPL-2.0-or-later
// Reads a metafile's natural size from its own header.
#pragma once

#include <QByteArrayView>
#include <optional>

#include "platform/picture/picture_kind.h"

namespace platform::picture {

struct PixelSize {
    qint64 width = 0;
    qint64 height = 0;
};

// Metafiles are shown at 96 pixels per inch, as on a standard Windows screen.
inline constexpr int kMetafilePixelsPerInch = 96;

// The size an EMF's frame or a placeable WMF's bounds give the picture, in pixels; nothing
// when the header gives no size (a WMF without the placeable header, or an empty frame).
std::optional<PixelSize> metafileNaturalSize(PictureKind kind, QByteArrayView head);

}  // namespace platform::picture
