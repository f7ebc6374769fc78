// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/icon_directory.h"

#include <tuple>

#include "platform/picture/little_endian.h"

namespace platform::picture {
namespace {

// One byte cannot hold 256, so a stored 0 stands for it; 1 to 255 are taken as they are.
int side(std::uint32_t stored) {
    return stored == 0 ? 256 : static_cast<int>(stored);
}

}  // namespace

int iconEntryCount(QByteArrayView directory) {
    return static_cast<int>(readU16(directory, 4));
}

int preferredIconIndex(QByteArrayView directory, bool isCursor) {
    const int count = iconEntryCount(directory);
    // The unchecked directory[entry] reads below rely on this: two entries need 6 + 2 * 16 = 38
    // bytes.
    if (count == 0 || directory.size() < iconDirectoryBytes(count)) return -1;
    int best = -1;
    std::tuple<int, int> bestRank;
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = 6 + qsizetype{i} * 16;
        const int width = side(static_cast<unsigned char>(directory[entry]));
        const int height = side(static_cast<unsigned char>(directory[entry + 1]));
        // A cursor keeps its hot spot where an icon keeps its colour depth.
        const int bitCount = isCursor ? 0 : static_cast<int>(readU16(directory, entry + 6));
        // Tuples compare area first, then depth: 32x32 at 32 bits beats 32x32 at 8 but loses to
        // 48x48 at 4. Equal ranks keep the earlier entry.
        const std::tuple<int, int> rank{width * height, bitCount};
        if (best < 0 || rank > bestRank) {
            best = i;
            bestRank = rank;
        }
    }
    return best;
}

}  // namespace platform::picture
