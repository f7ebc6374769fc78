// SPDX-License-Identifier: GPL-2.0-or-later
// Fitting a picture within a bound, its shape kept.
#pragma once

#include <QSize>

namespace platform::picture {

// `picture` when it lies within `bound` (or either is empty), else the largest size of
// the same aspect that does, its shorter side rounded to the nearest pixel.
QSize fittedWithin(QSize picture, QSize bound);

}  // namespace platform::picture
