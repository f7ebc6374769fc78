// SPDX-License-Identifier: GPL-2.0-or-later
// The reply reader as the program drives it: the picture's rows read straight into the
// picture, everything else fed, in pieces of any size.
#include "platform/picture/helper/protocol/helper_reply.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstring>

using platform::picture::ReplyReader;

namespace {

QImage testImage() {
    QImage image(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 40, y * 80, 7));
    return image;
}

QByteArray pictureReply(const QImage& image) {
    return platform::picture::pictureReplyHeader(image) +
           QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
}

// Reads `reply` the way the helper's reading loop does, `piece` bytes at a time at most.
ReplyReader::State readInPieces(ReplyReader& reader, QByteArrayView reply, qsizetype piece) {
    while (!reply.isEmpty() && reader.state() != ReplyReader::State::Malformed) {
        const std::span<char> room = reader.pictureRoom();
        const qsizetype take =
            std::min({piece, reply.size(), room.empty() ? piece : qsizetype(room.size())});
        if (room.empty()) {
            reader.feed(reply.first(take));
        } else {
            std::memcpy(room.data(), reply.data(), static_cast<size_t>(take));
            reader.tookIntoRoom(take);
        }
        reply = reply.sliced(take);
    }
    return reader.state();
}

}  // namespace

TEST(HelperReply, RowsReadStraightIntoThePictureGiveTheSamePictureInAnyPieces) {
    const QImage image = testImage();
    const QByteArray reply = pictureReply(image);
    for (const qsizetype piece : {qsizetype{1}, qsizetype{7}, qsizetype{21}, reply.size()}) {
        ReplyReader reader(QSize(5, 3));
        EXPECT_EQ(readInPieces(reader, reply, piece), ReplyReader::State::Complete) << piece;
        EXPECT_EQ(reader.image(), image) << piece;
        EXPECT_TRUE(reader.pictureRoom().empty()) << piece;
    }
}

TEST(HelperReply, AByteBeyondTheAnnouncedPictureOrBoundMakesTheReplyMalformed) {
    const QByteArray reply = pictureReply(testImage());
    ReplyReader overrun(QSize(5, 3));
    EXPECT_EQ(readInPieces(overrun, reply + "x", 64), ReplyReader::State::Malformed);
    EXPECT_TRUE(overrun.image().isNull());

    ReplyReader tooLarge(QSize(4, 3));
    EXPECT_EQ(readInPieces(tooLarge, reply, 64), ReplyReader::State::Malformed);
    EXPECT_TRUE(tooLarge.pictureRoom().empty());

    ReplyReader reader(QSize(5, 3));
    readInPieces(reader, reply.first(30), 64);
    EXPECT_EQ(reader.tookIntoRoom(qsizetype(reader.pictureRoom().size()) + 1),
              ReplyReader::State::Malformed);
}

// A refusal carries its cause and numbers only; the words are the program's.
TEST(HelperReply, ARefusalCarriesItsCauseAndTheProgramWordsIt) {
    using platform::picture::PictureKind;
    using platform::picture::RefusalCause;
    const QByteArray reply =
        platform::picture::refusalReply({RefusalCause::TooLarge, PictureKind::Gif, 40000, 2});
    ReplyReader reader(QSize(5, 3));
    EXPECT_EQ(readInPieces(reader, reply, 3), ReplyReader::State::Complete);
    EXPECT_TRUE(reader.isRefusal());
    EXPECT_TRUE(reader.pictureRoom().empty());
    EXPECT_EQ(reader.refusalReason(PictureKind::Gif).text(),
              QStringLiteral("holds a picture of 40000 x 2 pixels, which is too large (at most "
                             "32767 pixels on a side and 64 megapixels in all)."));

    // Text after the header, a cause the program does not know, or a negative number is no
    // refusal at all.
    QByteArray unknown = reply;
    unknown[8] = 99;
    QByteArray negative = reply;
    negative[15] = '\xFF';
    for (const QByteArray& bad : {reply + "is fine, really", unknown, negative}) {
        ReplyReader rejecting(QSize(5, 3));
        EXPECT_EQ(readInPieces(rejecting, bad, 7), ReplyReader::State::Malformed);
    }
}

namespace {

// An order whose last field, the metafile's scale in thousandths, is `thousandths`.
QByteArray orderWithScale(qint32 thousandths) {
    QByteArray message =
        platform::picture::orderMessage({platform::picture::PictureKind::Wmf, QSize(640, 480), 1});
    const auto value = static_cast<quint32>(thousandths);
    for (int i = 0; i < 4; ++i) message[20 + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return message;
}

}  // namespace

// The order to a helper started ahead brings the screen's scale for metafiles; one out of
// range (below one pixel to the pixel, or past the most) is no order.
TEST(HelperOrder, CarriesTheMetafileScaleAndRefusesOneOutOfRange) {
    for (const double scale : {1.0, 1.25, 1.5, 2.0, 3.0}) {
        const auto order = platform::picture::orderFrom(platform::picture::orderMessage(
            {platform::picture::PictureKind::Emf, QSize(800, 600), scale}));
        ASSERT_TRUE(order) << scale;
        EXPECT_EQ(order->kind, platform::picture::PictureKind::Emf);
        EXPECT_EQ(order->fitWithin, QSize(800, 600));
        EXPECT_DOUBLE_EQ(order->metafileScale, scale);
    }
    EXPECT_TRUE(platform::picture::orderFrom(orderWithScale(1000)));
    for (const qint32 thousandths : {0, 999, 256001, -2000})
        EXPECT_FALSE(platform::picture::orderFrom(orderWithScale(thousandths))) << thousandths;
}
