// SPDX-License-Identifier: GPL-2.0-or-later
// File names as the file system stores them (bytes) and as the windows show them (text).
// A name that is not valid UTF-8 keeps each stray byte as one lone low surrogate
// (U+DC80..U+DCFF), shown as a replacement character, so that it still opens.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace platform::files {

QString fileNameFromNative(QByteArrayView native);
QByteArray nativeFileName(const QString& name);

}  // namespace platform::files
