// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/forms/icons.h"

#include <QImageReader>
#include <QPixmap>

namespace platform::forms {
namespace {

// Hands visit each image that decodes, in file order, until visit returns true; an unreadable file
// never calls it.
template <typename Visit>
void forEachImage(const QString& path, Visit visit) {
    QImageReader reader(path, "ico");  // named, so no other decoder is asked
    do {
        const QImage image = reader.read();
        if (!image.isNull() && visit(image)) return;
    } while (reader.jumpToNextImage());
}

}  // namespace

QIcon iconFromFile(const QString& path) {
    QIcon icon;
    forEachImage(path, [&icon](const QImage& image) {
        icon.addPixmap(QPixmap::fromImage(image));
        // Never ends the walk, so the icon gets every size.
        return false;
    });
    return icon;
}

// Without an exact match the widest image is returned, or a null one when none decodes.
QImage iconImage(const QString& path, int side) {
    QImage best;
    forEachImage(path, [&](const QImage& image) {
        // An exact match replaces even a wider image: for side 32, 48 then 32 gives 32.
        if (image.width() > best.width() || image.size() == QSize(side, side)) best = image;
        return image.size() == QSize(side, side);
    });
    return best;
}

}  // namespace platform::forms
