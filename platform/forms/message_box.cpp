// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/forms/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <new>

namespace platform {

MsgResult msgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) {
    QMessageBox box(icon == MsgIcon::Critical ? QMessageBox::Critical : QMessageBox::NoIcon, title,
                    text);
    box.setWindowModality(Qt::ApplicationModal);
    box.setAccessibleName(title);
    if (buttons == MsgButtons::Ok) {
        box.setDefaultButton(box.addButton(QMessageBox::Ok));
        box.exec();
        return MsgResult::Ok;
    }
    QPushButton* yes = box.addButton(QMessageBox::Yes);
    box.addButton(QMessageBox::No);
    box.setDefaultButton(yes);
    box.exec();
    return box.clickedButton() == yes ? MsgResult::Yes : MsgResult::No;
}

void showErrorBox(const QString& description) {
    msgBox(description, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Error"));
}

QString describe(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error)) return QStringLiteral("Out of memory");
    return QString::fromStdString(error.what());
}

}  // namespace platform
