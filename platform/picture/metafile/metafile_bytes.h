// SPDX-License-Identifier: GPL-2.0-or-later
// Bounds-checked reads of metafile records: a read past a record's end ends the drawing
// with MetafileDamaged instead of touching memory outside it.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <cstring>

namespace platform::picture {

// The file cannot be read as the metafile it claims to be.
struct MetafileDamaged {};

// The file draws with records outside what the player shows (only EMF+ -only files).
struct MetafileUnsupported {};

// One record (or any slice of the file), read little-endian at offsets from its start.
class RecordBytes {
public:
    RecordBytes() = default;
    explicit RecordBytes(QByteArrayView bytes) : bytes_(bytes) {}

    qsizetype size() const { return bytes_.size(); }
    QByteArrayView view() const { return bytes_; }
    bool has(qsizetype offset, qsizetype count) const {
        return offset >= 0 && count >= 0 && offset <= bytes_.size() &&
               count <= bytes_.size() - offset;
    }
    void need(qsizetype offset, qsizetype count) const {
        if (!has(offset, count)) throw MetafileDamaged{};
    }
    RecordBytes slice(qsizetype offset, qsizetype count) const {
        need(offset, count);
        return RecordBytes(bytes_.sliced(offset, count));
    }
    std::uint8_t u8(qsizetype offset) const {
        need(offset, 1);
        return static_cast<std::uint8_t>(bytes_[offset]);
    }
    std::uint16_t u16(qsizetype offset) const {
        need(offset, 2);
        return static_cast<std::uint16_t>(u8raw(offset) | u8raw(offset + 1) << 8);
    }
    std::int16_t i16(qsizetype offset) const { return static_cast<std::int16_t>(u16(offset)); }
    std::uint32_t u32(qsizetype offset) const {
        need(offset, 4);
        return std::uint32_t{u8raw(offset)} | std::uint32_t{u8raw(offset + 1)} << 8 |
               std::uint32_t{u8raw(offset + 2)} << 16 | std::uint32_t{u8raw(offset + 3)} << 24;
    }
    std::int32_t i32(qsizetype offset) const { return static_cast<std::int32_t>(u32(offset)); }
    float f32(qsizetype offset) const {
        const std::uint32_t bits = u32(offset);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // `count` UTF-16 code units.
    QString utf16(qsizetype offset, qsizetype count) const {
        need(offset, count * 2);
        QString text(count, Qt::Uninitialized);
        for (qsizetype i = 0; i < count; ++i) text[i] = QChar(u16(offset + 2 * i));
        return text;
    }

private:
    std::uint32_t u8raw(qsizetype offset) const {
        return static_cast<unsigned char>(bytes_[offset]);
    }

    QByteArrayView bytes_;
};

}  // namespace platform::picture
