// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target for the program's reader of the helper's reply, as a hostile helper
// could send it: fed whole through imageFromReply() and in pieces through ReplyReader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/picture/helper_reply.h"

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
        reader.refusalReason();
    return 0;
}
