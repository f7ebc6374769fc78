// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target for the helper's WMF player.
#include "tests/fuzz/metafile_fuzzer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzMetafile(platform::picture::PictureKind::Wmf, data, size);
}
