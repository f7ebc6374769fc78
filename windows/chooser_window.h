// SPDX-License-Identifier: GPL-2.0-or-later
// The picture chooser: browse for a picture, preview it, set the board size.
// It also holds the board size of the whole program in its scroll bars.
#pragma once

#include <QCoreApplication>

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/lists.h"

struct Forms;

class FrmPath : public platform::forms::Form {
    Q_DECLARE_TR_FUNCTIONS(FrmPath)

public:
    explicit FrmPath(Forms& forms);

    // In tab order.
    platform::forms::DirList Dir1;
    platform::forms::FileList File1;
    platform::forms::DriveList Drive1;
    platform::forms::CommandButton cmdOK;
    platform::forms::CommandButton cmdCancel;
    platform::forms::TextBox txtPath;
    platform::forms::Label Label1;
    platform::forms::HScrollBar scrHeight;
    platform::forms::HScrollBar scrWidth;
    platform::forms::Label lblWidth;
    platform::forms::Label lblHeight;
    platform::forms::PictureBox Image1;

    void Form_Load() override;
    void scrWidth_Change();
    void scrHeight_Change();
    void Drive1_Change();
    void Dir1_Change();
    void File1_Click();
    void File1_DblClick();
    void cmdOK_Click();
    void cmdCancel_Click();

    // The size, in logical pixels, that the preview's picture is decoded to fit.
    static QSize previewDecodeBound();

private:
    // The selected file's full path, written into txtPath.
    void composePath();
    // The path that OK loads: txtPath's text, taken in the folder shown.
    QString chosenPath() const;
    // The start folder is listed when the chooser first shows, not at start-up, and
    // the folder shown is listed afresh each time it shows again.
    void beforeShow() override;

    // The preview box's size in logical pixels.
    static QSize previewBox();
    static constexpr platform::forms::TwipsRect kPreviewDesign{5760, 120, 2775, 1935};
    static constexpr int kPreviewDecodeHeadroom = 2;

    Forms& forms_;
};
