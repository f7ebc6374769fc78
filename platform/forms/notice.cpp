// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/forms/notice.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include "platform/forms/form.h"

namespace platform::forms {
namespace {

constexpr double kFontScale = 1.6;      // of the window's font, where the board has room
constexpr double kFontStep = 0.5;       // points: how the words shrink on a small board
constexpr int kGapBelow = 4;            // pixels between a small board and the banner below it
constexpr double kPaddingX = 0.9;       // of the text's height
constexpr double kPaddingY = 0.45;      // of the text's height
constexpr double kCornerRadius = 0.35;  // of the text's height
const QColor kGround(24, 28, 34, 225);
const QColor kEdge(255, 255, 255, 70);
const QColor kTick(98, 196, 98);

}  // namespace

class NoticeBanner : public QWidget {
public:
    explicit NoticeBanner(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }
    QString text;

    // The largest point size, the window's own font being the floor (read everywhere).
    double largestPoints() const { return floorPoints() * kFontScale; }
    double floorPoints() const { return parentWidget()->font().pointSizeF(); }
    QFont fontOf(double points) const {
        QFont f = parentWidget()->font();
        f.setPointSizeF(points);
        f.setBold(true);
        return f;
    }
    QSize sizeAt(double points, const QString& words) const {
        const QFontMetrics metrics(fontOf(points));
        const int h = metrics.height();
        const int width = static_cast<int>(h * kTickWidth) + metrics.horizontalAdvance(words) +
                          2 * static_cast<int>(h * kPaddingX);
        return {width, h + 2 * static_cast<int>(h * kPaddingY)};
    }
    // The largest size from the design's down to the floor that lies within `over`'s
    // width and half its height; 0 when even the floor does not.
    double pointsWithin(const QRect& over, const QString& words) const {
        for (double points = largestPoints(); points >= floorPoints(); points -= kFontStep) {
            const QSize size = sizeAt(points, words);
            if (size.width() <= over.width() && 2 * size.height() <= over.height()) return points;
        }
        return 0;
    }
    QSize sizeHint() const override { return sizeAt(font().pointSizeF(), text); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const int h = QFontMetrics(font()).height();
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(kEdge, 1));
        painter.setBrush(kGround);
        painter.drawRoundedRect(box, h * kCornerRadius, h * kCornerRadius);

        // A tick in a ring before the words.
        const double d = h * 0.8;
        const QRectF ring(padX(), (height() - d) / 2, d, d);
        painter.setPen(
            QPen(kTick, std::max(1.5, h / 9.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(ring);
        QPainterPath tick;
        tick.moveTo(ring.left() + d * 0.27, ring.top() + d * 0.52);
        tick.lineTo(ring.left() + d * 0.44, ring.top() + d * 0.69);
        tick.lineTo(ring.left() + d * 0.74, ring.top() + d * 0.34);
        painter.drawPath(tick);

        painter.setPen(Qt::white);
        const QRect words = rect().adjusted(padX() + tickWidth(), 0, -padX(), 0);
        painter.drawText(words, Qt::AlignVCenter | Qt::AlignLeft, text);
    }

private:
    static constexpr double kTickWidth = 1.25;  // of the text's height
    int padX() const { return static_cast<int>(QFontMetrics(font()).height() * kPaddingX); }
    int tickWidth() const { return static_cast<int>(QFontMetrics(font()).height() * kTickWidth); }
};

namespace {

// Read by screen readers as a notification, which they speak when it shows.
class NoticeAccessible : public QAccessibleWidget {
public:
    explicit NoticeAccessible(QWidget* banner)
        : QAccessibleWidget(banner, QAccessible::Notification) {}
};

QAccessibleInterface* noticeFactory(const QString&, QObject* object) {
    if (auto* banner = dynamic_cast<NoticeBanner*>(object)) return new NoticeAccessible(banner);
    return nullptr;
}

}  // namespace

Notice::Notice(Form& form) {
    static const bool installed = (QAccessible::installFactory(noticeFactory), true);
    (void)installed;
    banner_ = new NoticeBanner(&form.client());
}

namespace {
QRect pixelsOf(const TwipsRect& area) {
    return {twipsToPixels(area.left), twipsToPixels(area.top), twipsToPixels(area.width),
            twipsToPixels(area.height)};
}
}  // namespace

void Notice::show(const QString& text, const TwipsRect& area) {
    banner_->text = text;
    banner_->setAccessibleName(text);
    const QRect over = pixelsOf(area);
    const double points = banner_->pointsWithin(over, text);
    banner_->setFont(banner_->fontOf(points > 0 ? points : banner_->floorPoints()));
    const QSize size = banner_->sizeHint();
    QRect place(QPoint(0, 0), size);
    place.moveCenter(over.center());
    if (points == 0) place.moveTop(over.bottom() + 1 + kGapBelow);  // too small: below it
    const QRect client = banner_->parentWidget()->rect();
    place.moveLeft(std::max(0, std::min(place.left(), client.right() + 1 - size.width())));
    place.moveTop(std::max(0, std::min(place.top(), client.bottom() + 1 - size.height())));
    banner_->setGeometry(place);
    banner_->raise();
    banner_->show();
    banner_->update();
    QAccessibleEvent alert(banner_, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

QSize Notice::roomBelow(const QString& text, const TwipsRect& area) const {
    if (banner_->pointsWithin(pixelsOf(area), text) > 0) return {0, 0};
    const QSize size = banner_->sizeAt(banner_->floorPoints(), text);
    return {size.width(), kGapBelow + size.height()};
}

QRect Notice::geometry() const {
    return banner_->geometry();
}

void Notice::hide() {
    if (!banner_->isHidden()) banner_->hide();
}

// Its own visibility: it shows on screen while its window does.
bool Notice::Visible() const {
    return !banner_->isHidden();
}

QString Notice::text() const {
    return banner_->text;
}

QWidget& Notice::widget() const {
    return *banner_;
}

}  // namespace platform::forms
