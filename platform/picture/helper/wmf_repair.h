// SPDX-License-Identifier: GPL-2.0-or-later
// Works around libwmf's faults on files that Windows draws well.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace platform::picture {

// Rewrites, in place and without moving any record, the region records that make libwmf
// refuse a whole file.
void neutraliseRegions(QByteArray& wmf);

// Makes libwmf's SVG output well-formed UTF-8 and fixes its fill opacity.
QByteArray wellFormedWmfSvg(QByteArrayView svg);

}  // namespace platform::picture
