// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target for the program's reader of the helper's reply, as a hostile helper
// could send it: fed whole through imageFromReply(), in pieces through ReplyReader, and
// read as the program reads it (rows straight into the picture), which must agree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/picture/helper/protocol/helper_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView reply(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QSize bound(size > 0 ? 1 + data[0] : 1, size > 1 ? 1 + data[1] : 1);
    const auto image = platform::picture::imageFromReply(reply, bound);
    if (image && (image->width() > bound.width() || image->height() > bound.height())) std::abort();

    platform::picture::ReplyReader reader(bound);
    const qsizetype piece = size > 2 ? 1 + data[2] % 97 : 1;
    for (qsizetype at = 0; at < reply.size(); at += piece)
        reader.feed(reply.sliced(at, std::min(piece, reply.size() - at)));
    if (reader.state() == platform::picture::ReplyReader::State::Complete && reader.isRefusal())
        reader.refusalReason(platform::picture::PictureKind::Jpeg).text();

    platform::picture::ReplyReader direct(bound);
    for (qsizetype at = 0;
         at < reply.size() && direct.state() != platform::picture::ReplyReader::State::Malformed;) {
        const std::span<char> room = direct.pictureRoom();
        const qsizetype take =
            std::min({piece, reply.size() - at, room.empty() ? piece : qsizetype(room.size())});
        if (room.empty()) {
            direct.feed(reply.sliced(at, take));
        } else {
            std::memcpy(room.data(), reply.data() + at, static_cast<size_t>(take));
            direct.tookIntoRoom(take);
        }
        at += take;
    }
    if (direct.state() != reader.state()) std::abort();
    if (direct.state() == platform::picture::ReplyReader::State::Complete &&
        (direct.isRefusal() != reader.isRefusal() || direct.image() != reader.image()))
        std::abort();
    return 0;
}
