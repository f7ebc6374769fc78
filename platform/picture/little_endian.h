// SPDX-License-Identifier: GPL-2.0-or-later
// Bounds-checked little-endian reads from a byte buffer: out of range reads yield 0.
#pragma once

#include <QByteArrayView>
#include <cstdint>

namespace platform::picture {

// The lower byte comes first: 34 12 reads as 0x1234.
inline std::uint32_t readU16(QByteArrayView bytes, qsizetype offset) {
    if (offset < 0 || offset + 2 > bytes.size()) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + offset;
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
}

// Each half is checked on its own, so with only two bytes left the low half is returned and the
// high half is 0.
inline std::uint32_t readU32(QByteArrayView bytes, qsizetype offset) {
    return readU16(bytes, offset) | readU16(bytes, offset + 2) << 16;
}

inline std::int32_t readI32(QByteArrayView bytes, qsizetype offset) {
    return static_cast<std::int32_t>(readU32(bytes, offset));
}

// Reads the same 16 bits as two's complement, so 0xFFFF becomes -1.
inline std::int16_t readI16(QByteArrayView bytes, qsizetype offset) {
    return static_cast<std::int16_t>(readU16(bytes, offset));
}

// Big-endian, as PNG, ISO media boxes and Motorola-order TIFF store their numbers.
inline std::uint32_t readBigU32(QByteArrayView bytes, qsizetype offset) {
    if (offset < 0 || offset + 4 > bytes.size()) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + offset;
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
           std::uint32_t{p[3]};
}

}  // namespace platform::picture
