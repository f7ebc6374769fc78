// SPDX-License-Identifier: GPL-2.0-or-later
// The About box: title, date and a looping sliding-flag animation.
#pragma once

#include <QCoreApplication>

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/timer.h"

class FrmAbout : public platform::forms::Form {
    Q_DECLARE_TR_FUNCTIONS(FrmAbout)

public:
    explicit FrmAbout(platform::forms::TimerSchedule& timers);

    platform::forms::Label Label1;
    platform::forms::Label Label3;
    platform::forms::PictureBoxArray Picture1;
    platform::forms::Timer Timer1;
    platform::forms::CommandButton cmdOK;

    platform::Int16 Phase() const { return Phase_; }

    void Form_Load() override;
    void Form_Activate() override;
    void Timer1_Timer();
    void cmdOK_Click() { Hide(); }
    // Escape closes the box as OK does.
    bool Form_KeyDown(Qt::Key key, Qt::KeyboardModifiers shift);

private:
    platform::forms::TimerSchedule& timers_;
    platform::Int16 Phase_ = 0;
};
