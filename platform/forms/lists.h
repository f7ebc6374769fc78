// SPDX-License-Identifier: GPL-2.0-or-later
// The drive, directory and file lists of a file chooser.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/forms/control.h"
#include "platform/forms/controls.h"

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

private:
    void open(int row);
    // Scrolls the list so that the current folder is in sight.
    void showCurrent();

    QListWidget* list_;
    QString path_;
    QStringList rowPaths_;
    int currentRow_ = -1;
    Handler change_;
};

// The files of a folder whose names match the pattern, case-insensitively.
class FileList : public Control {
public:
    FileList(Form& form, const TwipsRect& design, const QString& pattern);
    QString Path() const { return path_; }
    // As DirList::setPath: on an error the list stays where it was.
    void setPath(const QString& folder);
    QString Pattern() const { return pattern_; }
    QString FileName() const;
    void onClick(Handler handler) { click_ = std::move(handler); }
    void onDblClick(Handler handler) { dblClick_ = std::move(handler); }

private:
    QListWidget* list_;
    QString path_;
    QString pattern_;
    Handler click_;
    Handler dblClick_;
};

}  // namespace platform::forms
