// SPDX-License-Identifier: GPL-2.0-or-later
// The picture chooser: browse for a picture, preview it, set the board size.
// It also holds the board size of the whole program in its scroll bars.
#pragma once

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/lists.h"

struct Forms;

class FrmPath : public platform::Form {
public:
    explicit FrmPath(Forms& forms);

    // In tab order.
    platform::DirList Dir1;
    platform::FileList File1;
    platform::DriveList Drive1;
    platform::CommandButton cmdOK;
    platform::CommandButton cmdCancel;
    platform::TextBox txtPath;
    platform::Label Label1;
    platform::HScrollBar scrHeight;
    platform::HScrollBar scrWidth;
    platform::Label lblWidth;
    platform::Label lblHeight;
    platform::PictureBox Image1;

    void Form_Load() override;
    void scrWidth_Change();
    void scrHeight_Change();
    void Drive1_Change();
    void Dir1_Change();
    void File1_Click();
    void File1_DblClick();
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    // The selected file's full path, written into txtPath.
    void composePath();
    // The path that OK loads: txtPath's text, taken in the folder shown.
    QString chosenPath() const;
    // The start folder is listed when the chooser first shows, not at start-up.
    void beforeFirstShow() override;

    Forms& forms_;
};
