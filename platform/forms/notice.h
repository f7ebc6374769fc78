// SPDX-License-Identifier: GPL-2.0-or-later
// A short message laid over a window's controls, the way a game shows that a
// round is won: no window of its own, no focus taken, clicks pass through it
// to what lies below, and accessibility tools are told when it appears.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include "platform/forms/twips.h"

class QWidget;

namespace platform::forms {

class Form;
class NoticeBanner;

class Notice {
public:
    explicit Notice(Form& form);
    Notice(const Notice&) = delete;
    Notice& operator=(const Notice&) = delete;

    // Shows `text` centred over `area` (twips, in the client area), kept inside the
    // client area, above every control: in the largest font, from 1.6 times the
    // window's down to the window's own, that keeps it within the area's width and
    // half its height, so that most of what lies below stays in view. An area too
    // small for it even then has it just below, in the window's own font.
    void show(const QString& text, const TwipsRect& area);
    // What the window needs below `area` to show `text` there (pixels: the banner's
    // width, and its height with the gap above it); empty when it fits over the area.
    QSize roomBelow(const QString& text, const TwipsRect& area) const;
    QRect geometry() const;  // where it stands, in pixels
    void hide();
    bool Visible() const;
    QString text() const;
    QWidget& widget() const;

private:
    NoticeBanner* banner_;
};

}  // namespace platform::forms
