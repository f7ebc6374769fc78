// SPDX-License-Identifier: GPL-2.0-or-later
// Icons from the program's own icon files, read with the icon reader only.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace platform::forms {

// Every image of an icon file, for window icons.
QIcon iconFromFile(const QString& path);
// The image of the given size, else the largest one.
QImage iconImage(const QString& path, int side);

}  // namespace platform::forms
