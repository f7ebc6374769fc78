// SPDX-License-Identifier: GPL-2.0-or-later
// parquo-picture-helper: draws one EMF or WMF file and writes the picture to standard
// output. The program runs it in a short-lived process with CPU, memory and time limits,
// so that a damaged or hostile metafile can only bring this process down.
//
// Usage: parquo-picture-helper emf|wmf FILE
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/picture/helper/metafile_svg.h"
#include "platform/picture/metafile_header.h"
#include "platform/picture/metafile_reply.h"
#include "platform/picture/picture_limits.h"

using platform::HelperStatus;

namespace {

constexpr qint64 kMaxMetafileBytes = qint64{256} * 1024 * 1024;

[[noreturn]] void finish(HelperStatus status) {
    std::_Exit(static_cast<int>(status));
}

QByteArray readWholeFile(const char* path) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) finish(HelperStatus::Unreadable);
    if (file.size() > kMaxMetafileBytes) finish(HelperStatus::TooLarge);
    QByteArray bytes = file.readAll();
    if (bytes.size() != file.size()) finish(HelperStatus::Unreadable);
    return bytes;
}

QSize checkedSize(const platform::PixelSize& size) {
    if (!platform::fitsPictureLimits(size.width, size.height)) finish(HelperStatus::TooLarge);
    return QSize(static_cast<int>(size.width), static_cast<int>(size.height));
}

platform::SvgDrawing drawingOf(platform::PictureKind kind, QByteArray& bytes) {
    const auto natural = platform::metafileNaturalSize(kind, bytes);
    if (kind == platform::PictureKind::Emf) {
        if (!natural) finish(HelperStatus::Damaged);
        const QSize size = checkedSize(*natural);
        auto svg = platform::emfToSvg(bytes, size);
        if (!svg) finish(HelperStatus::Damaged);
        return {*svg, size};
    }
    std::optional<QSize> size;
    if (natural) size = checkedSize(*natural);
    auto drawing = platform::wmfToSvg(bytes, size);
    if (!drawing) finish(HelperStatus::Damaged);
    checkedSize({drawing->size.width(), drawing->size.height()});
    return *drawing;
}

QImage render(const platform::SvgDrawing& drawing) {
    QSvgRenderer renderer(drawing.svg);
    if (!renderer.isValid()) finish(HelperStatus::Damaged);
    QImage image(drawing.size, QImage::Format_RGB32);
    if (image.isNull()) finish(HelperStatus::OutOfMemory);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), drawing.size));
    painter.end();
    return image;
}

void writeReply(const QImage& image) {
    const QByteArray header = platform::replyHeader(image);
    std::fwrite(header.constData(), 1, header.size(), stdout);
    const size_t rowBytes = static_cast<size_t>(image.width()) * 4;
    for (int y = 0; y < image.height(); ++y)
        std::fwrite(image.constScanLine(y), 1, rowBytes, stdout);
    if (std::fflush(stdout) != 0) finish(HelperStatus::Unreadable);
}

}  // namespace

int main(int argc, char** argv) {
    std::set_new_handler([] { finish(HelperStatus::OutOfMemory); });
    if (argc != 3) finish(HelperStatus::BadArguments);
    const QByteArrayView kindName(argv[1]);
    platform::PictureKind kind = platform::PictureKind::Unknown;
    if (kindName == "emf") kind = platform::PictureKind::Emf;
    if (kindName == "wmf") kind = platform::PictureKind::Wmf;
    if (kind == platform::PictureKind::Unknown) finish(HelperStatus::BadArguments);

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QByteArray bytes = readWholeFile(argv[2]);
    if (platform::pictureKindOf(bytes) != kind) finish(HelperStatus::Damaged);
    writeReply(render(drawingOf(kind, bytes)));
    finish(HelperStatus::Drawn);
}
