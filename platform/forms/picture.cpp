// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/forms/picture.h"

#include <atomic>

#include "platform/picture/picture_loader.h"

namespace platform {
namespace {
std::atomic<std::int32_t> lastHandle{0};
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

Picture LoadPicture(const QString& path) {
    return Picture(loadPictureFile(path));
}

}  // namespace platform
