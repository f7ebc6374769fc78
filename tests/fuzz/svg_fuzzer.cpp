// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target for the helper's clean-up of libwmf's SVG output, wellFormedWmfSvg():
// whatever bytes libwmf copies out of a hostile WMF, the result must be sound UTF-8.
#include <QUtf8StringView>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/picture/helper/wmf_repair.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView svg(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QByteArray result = platform::picture::wellFormedWmfSvg(svg);
    if (!QUtf8StringView(result).isValidUtf8()) std::abort();
    return 0;
}
