// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/forms/lists.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <functional>

#include "platform/files/file_system.h"
#include "platform/forms/form.h"
#include "platform/forms/message_box.h"
#include "platform/forms/trap_errors.h"

namespace platform::forms {
namespace {

int currentDepth(const std::vector<files::FolderEntry>& entries) {
    for (const files::FolderEntry& entry : entries) {
        if (entry.isCurrent) return entry.depth;
    }
    return 0;
}

constexpr int kOpenRole = Qt::UserRole;
constexpr int kDepthRole = Qt::UserRole + 1;

// Draws each folder indented by its depth, as a tree would, with an open or a
// closed folder icon; the icons are made when first painted, not at start-up.
class FolderDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QWidget* list = option->widget;
        static const QIcon open = list->style()->standardIcon(QStyle::SP_DirOpenIcon);
        static const QIcon closed = list->style()->standardIcon(QStyle::SP_DirClosedIcon);
        option->icon = index.data(kOpenRole).toBool() ? open : closed;
        option->features |= QStyleOptionViewItem::HasDecoration;
        const int side = list->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, list);
        option->decorationSize = QSize(side, side);
        option->rect.adjust(index.data(kDepthRole).toInt() * 12, 0, 0, 0);
    }
};

// A list that tells when a key moved its current row (arrows, Home, End, the
// Page keys, type-ahead), and that can take Enter for itself.
class KeyboardList : public QListWidget {
public:
    using QListWidget::QListWidget;
    std::function<void()> keySelected;
    std::function<void()> enterPressed;  // when set, Enter is the list's own
    std::function<void()> shown;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        if (enter && enterPressed) {
            e->accept();
            enterPressed();
            return;
        }
        const int before = currentRow();
        QListWidget::keyPressEvent(e);
        if (currentRow() != before && keySelected) keySelected();
    }
    void showEvent(QShowEvent* e) override {
        QListWidget::showEvent(e);
        if (shown) shown();
    }
};

}  // namespace

// --- DriveList --------------------------------------------------------------

DriveList::DriveList(Form& form, const TwipsRect& design)
    : Control(new QComboBox(&form.client()), design) {
    combo_ = static_cast<QComboBox*>(&widget());
    combo_->setAccessibleName(QCoreApplication::translate("Forms", "Drive"));
    combo_->addItems(files::browsableRoots());
    drive_ = combo_->count() > 0 ? combo_->itemText(0) : QStringLiteral("/");
    QObject::connect(combo_, &QComboBox::activated, [this](int row) {
        const QString picked = combo_->itemText(row);
        if (picked == drive_) return;
        drive_ = picked;
        if (change_) trapErrors(change_);
    });
}

void DriveList::setDrive(const QString& root) {
    int row = combo_->findText(root);
    if (row < 0) {
        combo_->addItem(root);
        row = combo_->count() - 1;
    }
    combo_->setCurrentIndex(row);
    drive_ = root;
}

QString DriveList::driveOf(const QString& path) const {
    QStringList roots;
    for (int row = 0; row < combo_->count(); ++row) roots << combo_->itemText(row);
    return files::rootOf(path, roots);
}

// --- DirList ----------------------------------------------------------------

DirList::DirList(Form& form, const TwipsRect& design)
    : Control(new KeyboardList(&form.client()), design) {
    auto* list = static_cast<KeyboardList*>(&widget());
    list_ = list;
    list_->setAccessibleName(QCoreApplication::translate("Forms", "Folders"));
    list_->setItemDelegate(new FolderDelegate(list_));
    QObject::connect(list_, &QListWidget::itemActivated,
                     [this](QListWidgetItem* item) { open(list_->row(item)); });
    // Enter opens the highlighted folder, as a double-click does.
    takeEnterItself(*list_);
    list->enterPressed = [this] { open(list_->currentRow()); };
    // Set while hidden, the scroll position is only right once the list shows.
    list->shown = [this] { showCurrent(); };
}

void DirList::setPath(const QString& folder) {
    const std::vector<files::FolderEntry> entries = files::folderListing(folder);  // may raise
    list_->clear();
    rowPaths_.clear();
    int current = 0;
    for (const files::FolderEntry& entry : entries) {
        auto* item = new QListWidgetItem(entry.label);
        // Ancestors and the current folder show open, subfolders closed.
        item->setData(kOpenRole, entry.depth <= currentDepth(entries));
        item->setData(kDepthRole, entry.depth);
        list_->addItem(item);
        if (entry.isCurrent) current = list_->count() - 1;
        rowPaths_.push_back(entry.path);
    }
    currentRow_ = current;
    list_->setCurrentRow(current);
    if (list_->isVisible()) showCurrent();
    const bool changed = folder != path_;
    path_ = folder;
    if (changed && change_) change_();
}

void DirList::open(int row) {
    if (row < 0 || row >= rowPaths_.size()) return;
    const QString target = rowPaths_[row];
    try {
        setPath(target);
    } catch (const std::exception& error) {
        showErrorBox(describe(error));
        // A folder that is gone leaves the list; the current one is highlighted again.
        if (!files::fileExists(target)) {
            delete list_->takeItem(row);
            rowPaths_.removeAt(row);
            if (row < currentRow_) --currentRow_;
        }
        list_->setCurrentRow(currentRow_);
    }
}

// The ancestors stay in sight where they fit; else the current folder is centred.
void DirList::showCurrent() {
    QListWidgetItem* item = list_->item(currentRow_);
    if (!item) return;
    list_->scrollToTop();
    if (!list_->viewport()->rect().contains(list_->visualItemRect(item))) {
        list_->scrollToItem(item, QAbstractItemView::PositionAtCenter);
    }
}

// --- FileList ---------------------------------------------------------------

FileList::FileList(Form& form, const TwipsRect& design, const QString& pattern)
    : Control(new KeyboardList(&form.client()), design), pattern_(pattern) {
    auto* list = static_cast<KeyboardList*>(&widget());
    list_ = list;
    list_->setAccessibleName(QCoreApplication::translate("Forms", "Files"));
    // One line each: measuring every name of a large folder costs more than reading it.
    list_->setUniformItemSizes(true);
    list_->setTextElideMode(Qt::ElideMiddle);  // a name too long keeps its end in sight
    QObject::connect(list_, &QListWidget::itemClicked, [this] {
        if (click_) trapErrors(click_);
    });
    // A selection made by keyboard is a click too.
    list->keySelected = [this] {
        if (click_) trapErrors(click_);
    };
    QObject::connect(list_, &QListWidget::itemDoubleClicked, [this] {
        if (dblClick_) trapErrors(dblClick_);
    });
}

void FileList::setPath(const QString& folder) {
    const QStringList names = files::matchingFiles(folder, pattern_);  // may raise
    list_->clear();
    list_->addItems(names);
    path_ = folder;
}

QString FileList::FileName() const {
    const QListWidgetItem* item = list_->currentItem();
    return item ? item->text() : QString();
}

}  // namespace platform::forms
