// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/forms/message_box.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGridLayout>
#include <QIcon>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <new>

namespace platform::forms {

namespace {

// The runtime's own error texts: raised in English by code without Qt, and
// translated when they are shown.
[[maybe_unused]] constexpr const char* kRuntimeErrorTexts[] = {
    QT_TRANSLATE_NOOP("Errors", "Overflow"),
    QT_TRANSLATE_NOOP("Errors", "Subscript out of range"),
    QT_TRANSLATE_NOOP("Errors", "Division by zero"),
};

// Room in a title bar besides the title: the window icon, the buttons that a
// window manager draws, and their margins; in lines of the dialog's font.
constexpr int kTitleBarExtraLines = 10;

// A plain button with its caption only; some styles give the standard buttons
// an icon of their own.
QPushButton* addPlainButton(QMessageBox& box, QMessageBox::StandardButton which) {
    QPushButton* button = box.addButton(which);
    button->setIcon(QIcon());
    return button;
}

// Wide enough for the window manager to show the whole title.
void fitTitle(QMessageBox& box, const QString& title) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    const int width = metrics.horizontalAdvance(title) + kTitleBarExtraLines * metrics.height();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

// The window a message box belongs to: the modal window being shown, else the
// program's active window, else its main window (the first window without an
// owner that is on screen).
QWidget* messageBoxOwner() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !window->parentWidget() && qobject_cast<QMainWindow*>(window))
            return window;
    }
    return nullptr;
}

}  // namespace

MsgResult msgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) {
    QMessageBox box(icon == MsgIcon::Critical ? QMessageBox::Critical : QMessageBox::NoIcon, title,
                    text, QMessageBox::NoButton, messageBoxOwner());
    box.setWindowModality(Qt::ApplicationModal);
    box.setAccessibleName(title);
    if (buttons == MsgButtons::Ok) {
        box.setDefaultButton(addPlainButton(box, QMessageBox::Ok));
        fitTitle(box, title);
        box.exec();
        return MsgResult::Ok;
    }
    QPushButton* yes = addPlainButton(box, QMessageBox::Yes);
    addPlainButton(box, QMessageBox::No);
    box.setDefaultButton(yes);
    fitTitle(box, title);
    box.exec();
    return box.clickedButton() == yes ? MsgResult::Yes : MsgResult::No;
}

void showErrorBox(const QString& description) {
    msgBox(description, MsgButtons::Ok, MsgIcon::Critical, errorBoxTitle());
}

QString errorBoxTitle() {
    return QCoreApplication::translate("Errors", "Error");
}

QString describe(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return QCoreApplication::translate("Errors", "Out of memory");
    // A text translated where it was raised has no entry here and stays as it is.
    return QCoreApplication::translate("Errors", error.what());
}

}  // namespace platform::forms
