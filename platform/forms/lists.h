// SPDX-License-Identifier: GPL-2.0-or-later
// The drive, directory and file lists of a file chooser.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/forms/control.h"
#include "platform/forms/controls.h"
#include "platform/forms/user_input_hold.h"

class QComboBox;
class QListWidget;

namespace platform::forms {

// The file-system roots a user can browse: the root folder and mounted volumes.
class DriveList : public Control {
public:
    DriveList(Form& form, const TwipsRect& design);
    QString Drive() const { return drive_; }
    void setDrive(const QString& root);
    // The drive that holds the path, among those listed.
    QString driveOf(const QString& path) const;
    // Runs when the user picks another drive.
    void onChange(Handler handler) { change_ = std::move(handler); }

private:
    QComboBox* combo_;
    QString drive_;
    Handler change_;
};

// The current folder's ancestors and its subfolders; a double-click opens one.
class DirList : public Control {
public:
    DirList(Form& form, const TwipsRect& design);
    QString Path() const { return path_; }
    // Lists the folder; a folder that is gone or cannot be listed raises an
    // error and the list stays where it was.
    void setPath(const QString& folder);
    void onChange(Handler handler) { change_ = std::move(handler); }
    // Runs when the folder shown is listed again: opened again, or set to the same path.
    void onListedAgain(Handler handler) { listedAgain_ = std::move(handler); }
    // The names of the files that the last listing found in the folder, once: whoever
    // lists the folder's files next takes them instead of reading the folder again.
    std::optional<QStringList> takeFileNames();

private:
    void open(int row);
    // Scrolls the list so that the current folder is in sight.
    void showCurrent();

    QListWidget* list_;
    QString path_;
    QStringList rowPaths_;
    int currentRow_ = -1;
    std::optional<QStringList> fileNames_;
    Handler change_;
    Handler listedAgain_;
};

// The files of a folder whose names match the pattern, case-insensitively. A selection by
// mouse or keyboard raises Click; typed letters select the first match and raise Click
// once typing pauses; the keyboard focus arriving with nothing selected selects the first
// file; Enter and a double-click raise DblClick on the file selected.
class FileList : public Control {
public:
    FileList(Form& form, const TwipsRect& design, const QString& pattern);
    QString Path() const { return path_; }
    // As DirList::setPath: on an error the list stays where it was. Listing the same
    // folder again keeps the file selected if it is still there.
    void setPath(const QString& folder);
    // The folder that `folders` shows, with the names its listing found (one pass).
    void setPath(DirList& folders);
    QString Pattern() const { return pattern_; }
    // The selected file's name, empty when none is selected.
    QString FileName() const;
    int ListCount() const;
    // Makes the row current and selected, as the arrow keys do, but raises no Click.
    void setListIndex(int row);
    void onClick(Handler handler) { click_ = std::move(handler); }
    void onDblClick(Handler handler) { dblClick_ = std::move(handler); }
    // For the Click's preview: input that selects another file here (a key, typing, a
    // click on a row) supersedes it. A Click cut short so comes again for the file
    // selected, unless a newer Click or typing takes over.
    Supersedes newerSelection();

private:
    class View;
    class Names;
    void show(const QString& folder, QStringList names);
    void queueClick();
    void raiseClick();
    void raiseDblClick();
    void enterPressed();

    View* view_;
    Names* model_;
    Form& form_;
    QString path_;
    QString pattern_;
    Handler click_;
    Handler dblClick_;
    int clicks_ = 0;  // Clicks raised so far
    bool clickQueued_ = false;
    bool superseded_ = false;
};

}  // namespace platform::forms
