// SPDX-License-Identifier: GPL-2.0-or-later
// Turns EMF and WMF files into SVG documents through libemf2svg and libwmf.
#pragma once

#include <QByteArray>
#include <QSize>
#include <optional>

namespace platform::picture {

struct SvgDrawing {
    QByteArray svg;
    QSize size;  // the natural size in pixels
};

// Both return nothing when the library cannot read the file.
std::optional<QByteArray> emfToSvg(QByteArray& emf, QSize size);
// `size` is the placeable header's size; without one, the drawing's own extent is used.
std::optional<SvgDrawing> wmfToSvg(QByteArray& wmf, std::optional<QSize> size);

}  // namespace platform::picture
