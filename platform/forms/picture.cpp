// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/forms/picture.h"

#include <QCursor>
#include <QGuiApplication>
#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/forms/assistive_input.h"
#include "platform/forms/picture_scaling.h"
#include "platform/forms/timer.h"
#include "platform/picture/picture_fit.h"
#include "platform/picture/picture_loader.h"

namespace platform::forms {
namespace {

std::atomic<std::int32_t> lastHandle{0};

// While a picture decodes, windows keep painting under a busy cursor, but no timer tick or
// other handler runs in the middle of the one that loads it: the mouse and the keys wait,
// and so does the input of assistive tools.
class DecodeWait {
public:
    explicit DecodeWait(TimerSchedule& timers, Supersedes supersedes = {})
        : hold_(timers),
          userInput_(std::move(supersedes)),
          busy_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (busy_) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~DecodeWait() {
        if (busy_) QGuiApplication::restoreOverrideCursor();
    }
    DecodeWait(const DecodeWait&) = delete;
    DecodeWait& operator=(const DecodeWait&) = delete;
    // Whether input that arrived meanwhile makes the decode stale.
    bool isStale() const { return userInput_.superseded(); }

private:
    TickHold hold_;
    InputHold input_;
    UserInputHold userInput_;
    bool busy_;
};

}  // namespace

Picture::Picture(QImage image) : Picture(image, image.size(), 1) {}

Picture::Picture(QImage devicePixels, QSize logicalSize, double ratio) {
    if (devicePixels.isNull() || devicePixels.width() == 0 || devicePixels.height() == 0 ||
        logicalSize.isEmpty())
        return;
    image_ = std::make_shared<const QImage>(std::move(devicePixels));
    logical_ = logicalSize;
    ratio_ = ratio;
    handle_ = ++lastHandle;
}

bool suitsRatio(QSize pixels, QSize logical, double ratio) {
    return std::abs(pixels.width() - logical.width() * ratio) <= 1 &&
           std::abs(pixels.height() - logical.height() * ratio) <= 1;
}

const QImage& Picture::image() const {
    static const QImage none;
    return image_ ? *image_ : none;
}

Picture Picture::region(const QRect& rect) const {
    if (!image_ || rect.isEmpty()) return {};
    const QImage& whole = *image_;
    QRect pixels = rect;
    if (whole.size() != logical_) {
        const double across = static_cast<double>(whole.width()) / logical_.width();
        const double down = static_cast<double>(whole.height()) / logical_.height();
        const QPoint from(static_cast<int>(std::lround(rect.x() * across)),
                          static_cast<int>(std::lround(rect.y() * down)));
        pixels = QRect(from, QSize(static_cast<int>(std::ceil(rect.width() * across)),
                                   static_cast<int>(std::ceil(rect.height() * down))));
        if (QRect(QPoint(), logical_).contains(rect)) pixels &= whole.rect();
    }
    // Pixels under one byte cannot start at any column: those pictures are copied.
    if (!whole.rect().contains(pixels) || whole.depth() % 8 != 0)
        return Picture(whole.copy(pixels), rect.size(), ratio_);
    const uchar* first = whole.constScanLine(pixels.y()) + pixels.x() * (whole.depth() / 8);
    // The part keeps the whole picture alive for as long as any copy of it lives.
    auto* keeper = new std::shared_ptr<const QImage>(image_);
    QImage part(
        first, pixels.width(), pixels.height(), whole.bytesPerLine(), whole.format(),
        [](void* held) { delete static_cast<std::shared_ptr<const QImage>*>(held); }, keeper);
    part.setColorTable(whole.colorTable());
    return Picture(std::move(part), rect.size(), ratio_);
}

Picture Picture::duplicate() const {
    if (!image_) return {};
    return Picture(*image_, logical_, ratio_);
}

Picture Picture::forRatio(double ratio) const {
    if (!image_ || ratio == ratio_) return *this;
    if (suitsRatio(image_->size(), logical_, ratio)) {
        Picture same = *this;
        same.ratio_ = ratio;
        return same;
    }
    const QSize pixels(static_cast<int>(std::lround(logical_.width() * ratio)),
                       static_cast<int>(std::lround(logical_.height() * ratio)));
    return Picture(scaledPicture(*image_, pixels), logical_, ratio);
}

bool Picture::isDrawing() const {
    return image_ && picture::isDrawing(*image_);
}

namespace {

QSize devicePixels(QSize logical, double ratio) {
    if (logical.isEmpty()) return logical;
    return QSize(static_cast<int>(logical.width() * ratio),
                 static_cast<int>(logical.height() * ratio));
}

// What the board shows of a decode asked for within `fitWithin` times the larger ratio.
Picture fittedPicture(QImage decoded, QSize fitWithin, double ratio, double drawnAt) {
    const QSize natural(static_cast<int>(std::lround(decoded.width() / drawnAt)),
                        static_cast<int>(std::lround(decoded.height() / drawnAt)));
    const QSize logical = picture::fittedWithin(natural, fitWithin);
    if (logical == decoded.size()) return Picture(std::move(decoded));
    // A file smaller than the screen's pixels (or drawn for another screen) is held as it
    // is: the pixels per logical pixel it has.
    const double held = suitsRatio(decoded.size(), logical, ratio)
                            ? ratio
                            : static_cast<double>(decoded.width()) / logical.width();
    return Picture(std::move(decoded), logical, held);
}

}  // namespace

Picture LoadPicture(TimerSchedule& timers, const QString& path, QSize fitWithin, double ratio,
                    Supersedes supersedes) {
    const bool cancellable = static_cast<bool>(supersedes);
    const DecodeWait wait(timers, std::move(supersedes));
    const auto isStale = [&wait] { return wait.isStale(); };
    // A metafile is drawn for the screen's device pixels.
    QImage decoded =
        picture::loadPictureFile(path, devicePixels(fitWithin, ratio),
                                 cancellable ? isStale : std::function<bool()>(), ratio);
    const double drawnAt = picture::drawnScaleOf(decoded);
    return fittedPicture(std::move(decoded), fitWithin, ratio, drawnAt);
}

Picture LoadLargerDrawing(TimerSchedule& timers, const Picture& loaded, const QString& path,
                          QSize fitWithin, double ratio, int factor, Supersedes supersedes) {
    if (factor <= 1 || !loaded.isDrawing()) return loaded;
    const QSize logical = loaded.logicalSize() * factor;
    const Picture larger =
        LoadPicture(timers, path, fitWithin, ratio * factor, std::move(supersedes));
    if (!suitsRatio(larger.image().size(), logical, ratio)) return loaded;
    return Picture(larger.image(), logical, ratio);
}

Picture LoadOwnPicture(TimerSchedule& timers, const QString& path, QSize fitWithin, double ratio,
                       int drawnAt) {
    const DecodeWait wait(timers);
    const QSize bound = devicePixels(fitWithin, std::max(ratio, double(drawnAt)));
    return fittedPicture(picture::loadOwnPictureFile(path, bound), fitWithin, ratio, drawnAt);
}

}  // namespace platform::forms
