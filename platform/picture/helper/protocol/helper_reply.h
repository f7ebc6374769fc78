// SPDX-License-Identifier: GPL-2.0-or-later
// What parquo-picture-helper sends back on standard output: either a picture (a small
// header, then its rows of 32-bit pixels) or a refusal (a header with its cause and that
// cause's numbers, no text: the program words it). The exit status says which; a run that
// answers nonsense is refused whole.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>
#include <span>

#include "platform/picture/picture_error.h"

namespace platform::picture {

enum class HelperStatus : int {
    // Clear of the small codes that sanitizer runtimes exit with.
    Drawn = 0,
    BadArguments = 64,
    Unreadable = 65,
    Damaged = 66,
    TooLarge = 67,
    OutOfMemory = 68,
    Refused = 69,  // the reply carries the cause
    Unconfined = 70,
};

inline constexpr char kPictureMagic[8] = {'P', 'Q', 'P', 'I', 'C', 'T', '0', '2'};
inline constexpr char kRefusalMagic[8] = {'P', 'Q', 'F', 'A', 'I', 'L', '0', '2'};
// Magic, then width, height and QImage format (picture) or cause and its two numbers.
inline constexpr int kReplyHeaderBytes = 20;

QByteArray pictureReplyHeader(const QImage& image);
QByteArray refusalReply(const PictureReason& reason);

// Reads a reply as it arrives, never holding more than the picture it announced, and that
// only when the picture fits within `bound`.
class ReplyReader {
public:
    explicit ReplyReader(QSize bound);

    enum class State { Reading, Complete, Malformed };
    // Takes the next bytes; anything past the announced end makes the reply malformed.
    State feed(QByteArrayView bytes);
    // Room for the next bytes of the announced picture, to be read into straight; empty
    // outside its rows (the header, a refusal, and anything after the end go to feed()).
    std::span<char> pictureRoom();
    // Takes `count` bytes just read into pictureRoom().
    State tookIntoRoom(qsizetype count);
    State state() const { return state_; }
    // Whether not a byte has come yet.
    bool untouched() const { return header_.isEmpty(); }

    // Valid once Complete.
    bool isRefusal() const { return refusal_; }
    const QImage& image() const { return image_; }
    // The refusal's cause and numbers, for a picture of `kind`.
    PictureReason refusalReason(PictureKind kind) const;

private:
    void readHeader();

    QSize bound_;
    State state_ = State::Reading;
    QByteArray header_;
    bool refusal_ = false;
    QImage image_;
    PictureReason reason_;
    qint64 bodyBytes_ = 0;
    qint64 received_ = 0;
};

// The one order a helper started ahead waits for, with the picture file's descriptor beside
// it: the magic, then the picture's kind, the size to fit it within (0 x 0: its own) and
// the pixels a metafile is drawn at to its natural pixel, in thousandths.
inline constexpr char kOrderMagic[8] = {'P', 'Q', 'O', 'R', 'D', 'E', 'R', '2'};
inline constexpr int kOrderBytes = 24;
inline constexpr int kScaleThousandths = 1000;
// The most a metafile is drawn enlarged (for a screen's device pixels and a small picture's
// enlargement); the bound to fit within keeps the drawing within the pixel limits.
inline constexpr double kMostMetafileScale = 256;

struct HelperOrder {
    PictureKind kind = PictureKind::Unknown;
    QSize fitWithin;
    double metafileScale = 1;  // 1 to kMostMetafileScale, to a thousandth
};

// The scale in thousandths, and back; nothing for a scale out of range.
qint32 scaleInThousandths(double scale);
std::optional<double> scaleFromThousandths(qint64 thousandths);

QByteArray orderMessage(const HelperOrder& order);
// Nothing when `message` is no well-formed order.
std::optional<HelperOrder> orderFrom(QByteArrayView message);

// The picture in a whole reply, or nothing when it is not a well-formed picture reply.
std::optional<QImage> imageFromReply(QByteArrayView reply, QSize bound);

}  // namespace platform::picture
