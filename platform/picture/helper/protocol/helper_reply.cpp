// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/helper/protocol/helper_reply.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/picture/little_endian.h"
#include "platform/picture/picture_limits.h"

namespace platform::picture {
namespace {

// Writes and parses the fixed-layout messages between the program and its helper: picture replies,
// refusals and orders. Each starts with an eight-byte magic, followed by 32-bit little-endian
// integers. ReplyReader gathers the header in feed(), and readHeader() checks it and allocates the
// image. The rows then arrive either through feed() or straight into pictureRoom(), confirmed by
// tookIntoRoom(); both ways advance the same received_ count, so they can be mixed.
constexpr int kMagicBytes = 8;

// Lowest byte first, whatever the machine's order: 258 becomes 02 01 00 00. Going through unsigned
// keeps the bit pattern of negative values.
void appendI32(QByteArray& bytes, qint32 value) {
    const auto u = static_cast<quint32>(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(static_cast<char>((u >> shift) & 0xFF));
}

// Both formats take four bytes a pixel, which the row check in readHeader() relies on.
bool acceptedFormat(qint32 format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32;
}

// Checked before the number is cast to the enum, so that no unknown cause gets out of the reader.
bool knownCause(qint32 cause) {
    return cause >= static_cast<qint32>(RefusalCause::Damaged) &&
           cause <= static_cast<qint32>(kLastRefusalCause);
}

}  // namespace

QByteArray pictureReplyHeader(const QImage& image) {
    QByteArray header(kPictureMagic, kMagicBytes);
    appendI32(header, image.width());
    appendI32(header, image.height());
    appendI32(header, image.format());
    return header;
}

QByteArray refusalReply(const PictureReason& reason) {
    // Readers turn away negative numbers, and larger ones would wrap in the cast: 5000000000 is
    // sent as 2147483647.
    const auto number = [](qint64 value) {
        return static_cast<qint32>(std::clamp<qint64>(value, 0, INT32_MAX));
    };
    QByteArray reply(kRefusalMagic, kMagicBytes);
    appendI32(reply, static_cast<qint32>(reason.cause));
    appendI32(reply, number(reason.first));
    appendI32(reply, number(reason.second));
    return reply;
}

ReplyReader::ReplyReader(QSize bound) : bound_(bound) {}

void ReplyReader::readHeader() {
    const QByteArrayView magic(header_.constData(), kMagicBytes);
    const qint32 first = readI32(header_, 8);
    const qint32 second = readI32(header_, 12);
    const qint32 third = readI32(header_, 16);
    // Set up front, so that every early return below leaves the reply malformed.
    state_ = State::Malformed;
    if (magic == QByteArrayView(kRefusalMagic, kMagicBytes)) {
        if (!knownCause(first) || second < 0 || third < 0) return;
        refusal_ = true;
        reason_ = {static_cast<RefusalCause>(first), PictureKind::Unknown, second, third};
        bodyBytes_ = 0;
    } else if (magic == QByteArrayView(kPictureMagic, kMagicBytes)) {
        // Tested before the allocation, so a header cannot ask for more memory than the bound
        // allows. An invalid bound such as QSize() lets no picture through.
        if (first <= 0 || second <= 0 || first > bound_.width() || second > bound_.height() ||
            !fitsPictureLimits(first, second) || !acceptedFormat(third))
            return;
        image_ = QImage(first, second, static_cast<QImage::Format>(third));
        // The rows come as one unpadded run: a picture 100 pixels wide must have 400 bytes a line,
        // or the offsets would not match the sender's.
        if (image_.isNull() || image_.bytesPerLine() != qsizetype{first} * 4) return;
        bodyBytes_ = image_.sizeInBytes();
    } else {
        return;
    }
    // Only a refusal has no body; an accepted picture has at least one pixel, so four bytes.
    state_ = bodyBytes_ == 0 ? State::Complete : State::Reading;
}

ReplyReader::State ReplyReader::feed(QByteArrayView bytes) {
    while (!bytes.isEmpty()) {
        if (state_ != State::Reading) {
            state_ = State::Malformed;  // more than was announced
            image_ = QImage();
            return state_;
        }
        // The header may come in pieces or together with pixels: of a first chunk of 30 bytes, 20
        // go here and 10 to the rows on the next turn.
        if (header_.size() < kReplyHeaderBytes) {
            const qsizetype take =
                std::min<qsizetype>(kReplyHeaderBytes - header_.size(), bytes.size());
            header_.append(bytes.first(take));
            bytes = bytes.sliced(take);
            if (header_.size() == kReplyHeaderBytes) readHeader();
            continue;
        }
        const qsizetype take =
            static_cast<qsizetype>(std::min<qint64>(bodyBytes_ - received_, bytes.size()));
        // take never exceeds what is left of the body, which keeps the copy inside the image.
        std::memcpy(image_.bits() + received_, bytes.data(), static_cast<size_t>(take));
        received_ += take;
        bytes = bytes.sliced(take);
        if (received_ == bodyBytes_) state_ = State::Complete;
    }
    return state_;
}

std::span<char> ReplyReader::pictureRoom() {
    if (state_ != State::Reading || refusal_ || header_.size() < kReplyHeaderBytes) return {};
    // The span starts at received_, so it must be asked for again after each feed() or
    // tookIntoRoom().
    return {reinterpret_cast<char*>(image_.bits()) + received_,
            static_cast<size_t>(bodyBytes_ - received_)};
}

ReplyReader::State ReplyReader::tookIntoRoom(qsizetype count) {
    // A failed read's -1 ends the reply here, as does a count larger than the room.
    if (count < 0 || count > static_cast<qsizetype>(pictureRoom().size())) {
        image_ = QImage();
        return state_ = State::Malformed;
    }
    received_ += count;
    if (received_ == bodyBytes_) state_ = State::Complete;
    return state_;
}

PictureReason ReplyReader::refusalReason(PictureKind kind) const {
    PictureReason reason = reason_;
    reason.kind = kind;
    return reason;
}

QByteArray orderMessage(const HelperOrder& order) {
    QByteArray message(kOrderMagic, kMagicBytes);
    appendI32(message, static_cast<qint32>(order.kind));
    // A size with either side below 1 is sent as 0 x 0, the only empty size orderFrom() accepts.
    const bool ownSize = order.fitWithin.isEmpty();
    appendI32(message, ownSize ? 0 : order.fitWithin.width());
    appendI32(message, ownSize ? 0 : order.fitWithin.height());
    appendI32(message, scaleInThousandths(order.metafileScale));
    return message;
}

qint32 scaleInThousandths(double scale) {
    // Clamped before scaling, which keeps the result from 1000 to 256000: 0.5 gives 1000, 1.5
    // gives 1500.
    return static_cast<qint32>(
        std::lround(std::clamp(scale, 1.0, kMostMetafileScale) * kScaleThousandths));
}

std::optional<double> scaleFromThousandths(qint64 thousandths) {
    if (thousandths < kScaleThousandths || thousandths > kMostMetafileScale * kScaleThousandths)
        return std::nullopt;
    return static_cast<double>(thousandths) / kScaleThousandths;
}

std::optional<HelperOrder> orderFrom(QByteArrayView message) {
    // The exact length comes first, since the reads below go up to byte 24.
    if (message.size() != kOrderBytes ||
        message.first(kMagicBytes) != QByteArrayView(kOrderMagic, kMagicBytes))
        return std::nullopt;
    const qint32 kind = readI32(message, 8);
    const QSize fit(readI32(message, 12), readI32(message, 16));
    const auto scale = scaleFromThousandths(readI32(message, 20));
    const bool knownKind = kind > static_cast<qint32>(PictureKind::Unknown) &&
                           kind <= static_cast<qint32>(kLastPictureKind);
    const bool ownSize = fit.width() == 0 && fit.height() == 0;
    // A size with one side zero, such as 0 x 50, is refused rather than taken as the picture's
    // own.
    if (!knownKind || (!ownSize && fit.isEmpty()) || !scale) return std::nullopt;
    return HelperOrder{static_cast<PictureKind>(kind), ownSize ? QSize() : fit, *scale};
}

std::optional<QImage> imageFromReply(QByteArrayView reply, QSize bound) {
    ReplyReader reader(bound);
    // A reply cut short is still Reading and one with trailing bytes is Malformed, so neither
    // yields an image.
    if (reader.feed(reply) != ReplyReader::State::Complete || reader.isRefusal())
        return std::nullopt;
    return reader.image();
}

}  // namespace platform::picture
