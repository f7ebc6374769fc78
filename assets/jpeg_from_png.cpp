// SPDX-License-Identifier: GPL-2.0-or-later
// Build tool: stores a PNG as a JPEG of the quality the default picture has.
//   jpeg_from_png IN.png OUT.jpg
#include <QImage>
#include <cstdio>

namespace {
constexpr int kQuality = 90;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: jpeg_from_png IN.png OUT.jpg\n");
        return 2;
    }
    const QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull()) {
        std::fprintf(stderr, "jpeg_from_png: cannot read %s\n", argv[1]);
        return 1;
    }
    if (!image.convertToFormat(QImage::Format_RGB32)
             .save(QString::fromLocal8Bit(argv[2]), "JPEG", kQuality)) {
        std::fprintf(stderr, "jpeg_from_png: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
