// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QAccessible>
#include <QWidget>

#include "window_test_support.h"
#include "windows/about_window.h"
#include "windows/chooser_window.h"
#include "windows/main_window.h"
#include "windows/viewer_window.h"

namespace {

// Every visible widget of the window, the window included, that a screen
// reader would reach, and whether it has a name.
QStringList unnamed(platform::forms::Form& form) {
    QStringList missing;
    QList<QWidget*> widgets = form.client().findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    widgets.prepend(&form.window());
    for (QWidget* widget : widgets) {
        if (widget->isHidden()) continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        if (!face || face->text(QAccessible::Name).trimmed().isEmpty()) {
            missing << widget->metaObject()->className();
        }
    }
    return missing;
}

}  // namespace

TEST(Accessibility, EveryWindowAndControlHasAName) {
    const QImage picture = patternImage(400, 300);
    DefaultPicture defaultPicture(&picture);
    Forms forms;
    FrmMain& main = forms.frmMain();
    EXPECT_EQ(unnamed(main), QStringList());
    EXPECT_EQ(unnamed(forms.frmView()), QStringList());
    EXPECT_EQ(unnamed(forms.frmAbout()), QStringList());
    EXPECT_EQ(unnamed(forms.frmPath()), QStringList());
    const QString name =
        QAccessible::queryAccessibleInterface(&main.Picture1(6).widget())->text(QAccessible::Name);
    EXPECT_EQ(name, "Tile 7 of 20: row 2, column 2 of the picture");
}
