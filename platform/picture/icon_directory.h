// SPDX-License-Identifier: GPL-2.0-or-later
// Picks the image that an ICO or CUR file shows as a picture.
#pragma once

#include <QByteArrayView>

namespace platform::picture {

// Bytes needed to read a directory of `count` entries.
inline qsizetype iconDirectoryBytes(int count) {
    return 6 + qsizetype{count} * 16;
}

// The number of entries that an ICO/CUR directory announces.
int iconEntryCount(QByteArrayView directory);

// The index of the largest image (of those as large, the one with the most colours), which
// is the picture the board shows; -1 for an empty or cut-off directory.
int preferredIconIndex(QByteArrayView directory, bool isCursor);

}  // namespace platform::picture
