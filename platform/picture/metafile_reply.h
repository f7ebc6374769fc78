// SPDX-License-Identifier: GPL-2.0-or-later
// What the metafile helper sends back: an exit status and, on success, the drawn
// picture on standard output as a small header followed by RGB32 rows.
#pragma once

#include <QByteArray>
#include <QImage>
#include <cstring>
#include <optional>

namespace platform {

enum class HelperStatus : int {
    // Clear of the small codes that sanitizer runtimes exit with.
    Drawn = 0,
    BadArguments = 64,
    Unreadable = 65,
    Damaged = 66,
    TooLarge = 67,
    OutOfMemory = 68,
};

inline constexpr char kReplyMagic[8] = {'P', 'Q', 'P', 'I', 'C', 'T', '0', '1'};
inline constexpr int kReplyHeaderBytes = 16;

struct ReplyHeader {
    char magic[8];
    qint32 width;
    qint32 height;
};
static_assert(sizeof(ReplyHeader) == kReplyHeaderBytes);

inline QByteArray replyHeader(const QImage& image) {
    ReplyHeader header{};
    std::memcpy(header.magic, kReplyMagic, sizeof kReplyMagic);
    header.width = image.width();
    header.height = image.height();
    return QByteArray(reinterpret_cast<const char*>(&header), sizeof header);
}

// The picture in a reply, or nothing when the reply is not a well-formed one.
inline std::optional<QImage> imageFromReply(const QByteArray& reply) {
    if (reply.size() < kReplyHeaderBytes) return std::nullopt;
    ReplyHeader header;
    std::memcpy(&header, reply.constData(), sizeof header);
    if (std::memcmp(header.magic, kReplyMagic, sizeof kReplyMagic) != 0) return std::nullopt;
    if (header.width <= 0 || header.height <= 0) return std::nullopt;
    const qint64 rowBytes = qint64{header.width} * 4;
    if (reply.size() - kReplyHeaderBytes != rowBytes * header.height) return std::nullopt;
    QImage image(header.width, header.height, QImage::Format_RGB32);
    if (image.isNull()) return std::nullopt;
    const char* rows = reply.constData() + kReplyHeaderBytes;
    for (int y = 0; y < header.height; ++y)
        std::memcpy(image.scanLine(y), rows + rowBytes * y, rowBytes);
    return image;
}

}  // namespace platform
