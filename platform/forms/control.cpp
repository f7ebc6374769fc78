// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/forms/control.h"

#include <QWidget>

#include "platform/forms/pacing.h"

namespace platform::forms {

// Keeps a control's place in twips and derives the widget's pixel geometry from it, so rounding
// never reaches the stored values. Changes to the rectangle are stored first and then go through
// place(), which moves the widget or, during a motion, hands the target to it.
Control::Control(QWidget* widget, const TwipsRect& design) : widget_(widget), rect_(design) {
    place();
}

void Control::setEdge(float TwipsRect::*edge, float twips) {
    rect_.*edge = twips;
    place();
}

void Control::setRect(const TwipsRect& rect) {
    rect_ = rect;
    place();
}

void Control::setVisible(bool visible) {
    visible_ = visible;
    widget_->setVisible(visible);
}

void Control::setAccessibleName(const QString& name) {
    widget_->setAccessibleName(name);
}

void Control::setAccessibleDescription(const QString& description) {
    // Setting the same text again would announce a change that did not happen.
    if (widget_->accessibleDescription() != description)
        widget_->setAccessibleDescription(description);
}

void Control::place() {
    // A negative width or height becomes 0 pixels here, while the twips keep the value as written.
    const QRect target(twipsToPixels(rect_.left), twipsToPixels(rect_.top),
                       std::max(0, twipsToPixels(rect_.width)),
                       std::max(0, twipsToPixels(rect_.height)));
    if (motion_) {
        motion_->hold(target);  // drawn there when its frame is due
    } else if (target != widget_->geometry()) {
        widget_->setGeometry(target);
    }
}

}  // namespace platform::forms
