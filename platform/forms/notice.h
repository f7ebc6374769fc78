// SPDX-License-Identifier: GPL-2.0-or-later
// A short message laid over a window's controls, the way a game shows that a
// round is won: no window of its own, no focus taken, clicks pass through it
// to what lies below, and accessibility tools are told when it appears.
#pragma once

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

    // Shows `text` centred over `area` (twips, in the client area), kept
    // inside the client area, above every control.
    void show(const QString& text, const TwipsRect& area);
    void hide();
    bool Visible() const;
    QString text() const;
    QWidget& widget() const;

private:
    NoticeBanner* banner_;
};

}  // namespace platform::forms
