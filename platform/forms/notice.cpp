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

constexpr double kFontScale = 1.6;      // of the window's font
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
        QFont f = font();
        f.setPointSizeF(f.pointSizeF() * kFontScale);
        f.setBold(true);
        setFont(f);
        hide();
    }
    QString text;

    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        const int h = metrics.height();
        const int width = tickWidth() + metrics.horizontalAdvance(text) + 2 * padX();
        return {width, h + 2 * static_cast<int>(h * kPaddingY)};
    }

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
    int padX() const { return static_cast<int>(QFontMetrics(font()).height() * kPaddingX); }
    int tickWidth() const { return static_cast<int>(QFontMetrics(font()).height() * 1.25); }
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

void Notice::show(const QString& text, const TwipsRect& area) {
    banner_->text = text;
    banner_->setAccessibleName(text);
    const QSize size = banner_->sizeHint();
    const QRect over(twipsToPixels(area.left), twipsToPixels(area.top), twipsToPixels(area.width),
                     twipsToPixels(area.height));
    QRect place(QPoint(0, 0), size);
    place.moveCenter(over.center());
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
