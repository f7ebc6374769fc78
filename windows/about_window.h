// SPDX-License-Identifier: GPL-2.0-or-later
// The About box: title, date and a looping sliding-flag animation.
#pragma once

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/timer.h"

class FrmAbout : public platform::Form {
public:
    FrmAbout();

    platform::Label Label1;
    platform::Label Label3;
    platform::PictureBoxArray Picture1;
    platform::Timer Timer1;
    platform::CommandButton cmdOK;

    platform::Int16 Phase() const { return Phase_; }

    void Form_Load() override;
    void Form_Activate() override;
    void Timer1_Timer();
    void cmdOK_Click() { Hide(); }

private:
    platform::Int16 Phase_ = 0;
};
