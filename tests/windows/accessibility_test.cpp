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

// What each picture is to a screen reader: the About box's flags and the viewer's picture
// are images with names and no actions; the drive list is labelled by its name.
TEST(Accessibility, PicturesAreImagesAndTheDriveListIsLabelled) {
    const QImage picture = patternImage(400, 300);
    DefaultPicture defaultPicture(&picture);
    Forms forms;
    auto face = [](platform::forms::Control& control) {
        return QAccessible::queryAccessibleInterface(&control.widget());
    };
    for (int k = 0; k < 9; ++k) {
        QAccessibleInterface* flag = face(forms.frmAbout().Picture1(k));
        EXPECT_EQ(flag->role(), QAccessible::Graphic) << k;
        EXPECT_TRUE(flag->text(QAccessible::Name).contains("flag", Qt::CaseInsensitive)) << k;
        EXPECT_TRUE(!flag->actionInterface() || flag->actionInterface()->actionNames().isEmpty())
            << k;
    }
    EXPECT_EQ(face(forms.frmAbout().Picture1(2))->text(QAccessible::Name),
              "Flag of the United Kingdom");
    EXPECT_EQ(face(forms.frmView().Image1)->role(), QAccessible::Graphic);
    EXPECT_EQ(face(forms.frmView().Image1)->text(QAccessible::Name), "The whole picture");
    EXPECT_EQ(face(forms.frmPath().Image1)->role(), QAccessible::Graphic);

    QStringList labels;
    for (const auto& [label, relation] :
         face(forms.frmPath().Drive1)->relations(QAccessible::Label)) {
        labels << label->text(QAccessible::Name);
    }
    EXPECT_EQ(labels, QStringList{"Drive"});
}

// The Thumbnail box's toggle action, which does not click, lays the viewer out as a
// click does.
TEST(Accessibility, ThumbnailToggleActionLaysTheViewerOut) {
    const QImage picture = patternImage(640, 480);
    DefaultPicture defaultPicture(&picture);
    Forms forms;
    FrmView& view = forms.frmView();
    forms.frmMain();
    view.Rfsh();
    ASSERT_EQ(view.Width(), 4890);  // the thumbnail's width
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(&view.chkThumb.widget());
    ASSERT_TRUE(box->actionInterface());
    box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(view.chkThumb.Value().value(), 0);
    EXPECT_EQ(view.Width(), 9900);  // full size
    EXPECT_EQ(view.Image1.Width(), 9600);
    box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(view.Width(), 4890);
    EXPECT_EQ(view.Image1.Width(), 4455);
}
