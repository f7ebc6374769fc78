// SPDX-License-Identifier: GPL-2.0-or-later
// The picture viewer: the whole picture, as a thumbnail or at full size, and
// the three move counters, which only the main window writes.
#pragma once

#include "platform/forms/controls.h"
#include "platform/forms/form.h"

struct Forms;

class FrmView : public platform::Form {
public:
    explicit FrmView(Forms& forms);

    // In tab order.
    platform::Label lblmoves;
    platform::CommandButton cmdhide;
    platform::Label lblplayer;
    platform::Label lblComputer;
    platform::CheckBox chkThumb;
    platform::PictureBox Image1;

    // Raises an error that names the file and says what does not fit when the
    // layout of the current mode cannot show `picture`; changes nothing.
    void checkFits(const platform::Picture& picture, const QString& path) const;
    // Lays the viewer out for the clipper's picture, shown or hidden.
    void Rfsh() { layOut(); }

    void Form_Activate() override { layOut(); }
    void chkThumb_Click() { layOut(); }
    void cmdhide_Click() { Hide(); }

private:
    void layOut();
    void thumbnailLayout();
    void fullSizeLayout();

    Forms& forms_;
};
