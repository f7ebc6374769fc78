// SPDX-License-Identifier: GPL-2.0-or-later
// Picture objects: what the loader and the clipper hand out and what picture
// boxes and images show. An empty picture has handle 0.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>

namespace platform::forms {

class Picture {
public:
    Picture() = default;
    explicit Picture(QImage image);

    // Zero for an empty picture, a distinct non-zero number otherwise.
    std::int32_t Handle() const { return handle_; }
    bool isEmpty() const { return handle_ == 0; }
    int widthPixels() const { return image_ ? image_->width() : 0; }
    int heightPixels() const { return image_ ? image_->height() : 0; }
    const QImage& image() const;

    // The rectangle `rect` of this picture as a new picture that shares its
    // pixels: many tiles cost no more memory than the one picture they are cut
    // from. Parts outside this picture come out transparent.
    Picture region(const QRect& rect) const;

private:
    std::shared_ptr<const QImage> image_;
    std::int32_t handle_ = 0;
};

// Reads a picture file the user picked; raises a RuntimeError that names the file and says
// what is wrong when it is missing, unreadable or not a picture. A picture larger than a
// non-empty `fitWithin` comes scaled down to fit it, aspect kept. The file is decoded in a
// confined helper process; meanwhile windows repaint, but no other handler or tick runs.
Picture LoadPicture(const QString& path, QSize fitWithin = {});
// The same for a picture that comes with the program, decoded in the program itself.
Picture LoadOwnPicture(const QString& path, QSize fitWithin = {});

}  // namespace platform::forms
