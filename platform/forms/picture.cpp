// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/forms/picture.h"

#include <QCursor>
#include <QGuiApplication>
#include <atomic>

#include "platform/forms/timer.h"
#include "platform/picture/picture_loader.h"

namespace platform::forms {
namespace {

std::atomic<std::int32_t> lastHandle{0};

// While a picture decodes, windows keep painting under a busy cursor, but no timer tick or
// other handler runs in the middle of the one that loads it.
class DecodeWait {
public:
    DecodeWait() : busy_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (busy_) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~DecodeWait() {
        if (busy_) QGuiApplication::restoreOverrideCursor();
    }
    DecodeWait(const DecodeWait&) = delete;
    DecodeWait& operator=(const DecodeWait&) = delete;

private:
    TickHold hold_;
    bool busy_;
};

}  // namespace

Picture::Picture(QImage image) {
    if (image.isNull() || image.width() == 0 || image.height() == 0) return;
    image_ = std::make_shared<const QImage>(std::move(image));
    handle_ = ++lastHandle;
}

const QImage& Picture::image() const {
    static const QImage none;
    return image_ ? *image_ : none;
}

Picture Picture::region(const QRect& rect) const {
    if (!image_ || rect.isEmpty()) return {};
    const QImage& whole = *image_;
    // Pixels under one byte cannot start at any column: those pictures are copied.
    if (!whole.rect().contains(rect) || whole.depth() % 8 != 0) return Picture(whole.copy(rect));
    const uchar* first = whole.constScanLine(rect.y()) + rect.x() * (whole.depth() / 8);
    // The part keeps the whole picture alive for as long as any copy of it lives.
    auto* keeper = new std::shared_ptr<const QImage>(image_);
    QImage part(
        first, rect.width(), rect.height(), whole.bytesPerLine(), whole.format(),
        [](void* held) { delete static_cast<std::shared_ptr<const QImage>*>(held); }, keeper);
    part.setColorTable(whole.colorTable());
    part.setDevicePixelRatio(whole.devicePixelRatio());
    return Picture(std::move(part));
}

Picture LoadPicture(const QString& path, QSize fitWithin) {
    const DecodeWait wait;
    return Picture(picture::loadPictureFile(path, fitWithin));
}

Picture LoadOwnPicture(const QString& path, QSize fitWithin) {
    const DecodeWait wait;
    return Picture(picture::loadOwnPictureFile(path, fitWithin));
}

}  // namespace platform::forms
