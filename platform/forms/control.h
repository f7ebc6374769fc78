// SPDX-License-Identifier: GPL-2.0-or-later
// The base of every control: a widget placed in its window's client area by
// single-precision twips that read back exactly as written.
#pragma once

#include <QRect>
#include <QString>

#include "platform/forms/twips.h"

class QWidget;

namespace platform::forms {

namespace pacing {
class Motion;
}

class Control {
public:
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    float Left() const { return rect_.left; }
    float Top() const { return rect_.top; }
    float Width() const { return rect_.width; }
    float Height() const { return rect_.height; }
    void setLeft(float twips) { setEdge(&TwipsRect::left, twips); }
    void setTop(float twips) { setEdge(&TwipsRect::top, twips); }
    void setWidth(float twips) { setEdge(&TwipsRect::width, twips); }
    void setHeight(float twips) { setEdge(&TwipsRect::height, twips); }
    TwipsRect rect() const { return rect_; }
    void setRect(const TwipsRect& rect);

    // The control's own visibility; it shows on screen while its window does.
    bool Visible() const { return visible_; }
    void setVisible(bool visible);

    void setAccessibleName(const QString& name);
    // What a screen reader says after the name; it is told of every change.
    void setAccessibleDescription(const QString& description);
    QWidget& widget() const { return *widget_; }

protected:
    Control(QWidget* widget, const TwipsRect& design);

private:
    friend class pacing::Motion;
    void setEdge(float TwipsRect::*edge, float twips);
    void place();

    QWidget* widget_;
    pacing::Motion* motion_ = nullptr;  // the motion that moves it, while one does
    TwipsRect rect_;
    bool visible_ = true;
};

}  // namespace platform::forms
