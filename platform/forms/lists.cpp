// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/forms/lists.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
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
    const QString name = QCoreApplication::translate("Forms", "Drive");
    combo_->setAccessibleName(name);
    // Screen readers on this desktop name a drop-down list by its value and take its
    // label from a label that names it as its buddy: one that is never shown.
    auto* label = new QLabel(name, &form.client());
    label->setBuddy(combo_);
    label->hide();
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
    files::FolderReading reading = files::readFolder(folder);  // may raise
    fileNames_ = std::move(reading.files);
    const std::vector<files::FolderEntry> entries = files::folderListing(std::move(reading));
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
    if (!changed && listedAgain_) listedAgain_();
}

std::optional<QStringList> DirList::takeFileNames() {
    return std::exchange(fileNames_, std::nullopt);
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

namespace {

// Typed letters select the first match at once, but its Click waits until typing pauses
// this long: one preview per name typed, not one per letter.
constexpr int kTypeAheadPauseMs = 250;

bool isTyping(const QKeyEvent& e) {
    const QString text = e.text();
    return !text.isEmpty() && text[0].isPrint() &&
           !(e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool isMovingKey(const QKeyEvent& e) {
    switch (e.key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return true;
        default:
            return isTyping(e);
    }
}

}  // namespace

// The names of a folder's files, one row each: lighter than an item object per file.
class FileList::Names : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    void setNames(QStringList names) {
        beginResetModel();
        names_ = std::move(names);
        endResetModel();
    }
    const QStringList& names() const { return names_; }
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(names_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= names_.size()) return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return names_[index.row()];
        return {};
    }

private:
    QStringList names_;
};

// The file list's view: a selection by keyboard is a Click, typed letters raise theirs
// when typing pauses, the keyboard focus arriving with nothing selected selects the
// first file, and Enter chooses the file selected.
class FileList::View : public QListView {
public:
    View(FileList& list, QWidget* parent) : QListView(parent), list_(list) {
        typeAhead_.setSingleShot(true);
        typeAhead_.setInterval(kTypeAheadPauseMs);
        QObject::connect(&typeAhead_, &QTimer::timeout, [this] { list_.raiseClick(); });
    }
    bool typeAheadPending() const { return typeAhead_.isActive(); }
    void stopTypeAhead() { typeAhead_.stop(); }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            e->accept();
            list_.enterPressed();
            return;
        }
        const int before = currentIndex().row();
        QListView::keyPressEvent(e);
        if (currentIndex().row() == before) return;
        if (isTyping(*e)) {
            typeAhead_.start();
        } else {
            list_.queueClick();
        }
    }
    void focusInEvent(QFocusEvent* e) override {
        QListView::focusInEvent(e);
        const bool byKeyboard = e->reason() == Qt::TabFocusReason ||
                                e->reason() == Qt::BacktabFocusReason ||
                                e->reason() == Qt::ShortcutFocusReason;
        if (byKeyboard && !selectionModel()->hasSelection() && model()->rowCount() > 0) {
            setCurrentIndex(model()->index(0, 0));
            list_.queueClick();
        }
    }

private:
    FileList& list_;
    QTimer typeAhead_;
};

FileList::FileList(Form& form, const TwipsRect& design, const QString& pattern)
    : Control(new View(*this, &form.client()), design),
      view_(static_cast<View*>(&widget())),
      model_(new Names(view_)),
      form_(form),
      pattern_(pattern) {
    view_->setModel(model_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setAccessibleName(QCoreApplication::translate("Forms", "Files"));
    // One line each: measuring every name of a large folder costs more than reading it.
    view_->setUniformItemSizes(true);
    view_->setTextElideMode(Qt::ElideMiddle);  // a name too long keeps its end in sight
    takeEnterItself(*view_);
    QObject::connect(view_, &QAbstractItemView::clicked, [this] { queueClick(); });
    QObject::connect(view_, &QAbstractItemView::doubleClicked, [this] { raiseDblClick(); });
}

void FileList::setPath(const QString& folder) {
    show(folder, files::matchingFiles(folder, pattern_));  // may raise
}

void FileList::setPath(DirList& folders) {
    std::optional<QStringList> names = folders.takeFileNames();
    if (!names) return setPath(folders.Path());
    show(folders.Path(), files::matchingFiles({folders.Path(), {}, std::move(*names)}, pattern_));
}

// The same folder listed again keeps its file selected, if it is still there.
void FileList::show(const QString& folder, QStringList names) {
    const QString kept = folder == path_ ? FileName() : QString();
    view_->stopTypeAhead();
    model_->setNames(std::move(names));
    path_ = folder;
    const qsizetype row = kept.isEmpty() ? -1 : model_->names().indexOf(kept);
    if (row >= 0) view_->setCurrentIndex(model_->index(static_cast<int>(row), 0));
}

QString FileList::FileName() const {
    const QModelIndex current = view_->currentIndex();
    const bool selected = current.isValid() && view_->selectionModel()->isSelected(current);
    return selected ? model_->names().value(current.row()) : QString();
}

int FileList::ListCount() const {
    return model_->rowCount({});
}

void FileList::setListIndex(int row) {
    view_->setCurrentIndex(model_->index(row, 0));
}

// The Click runs once the input that selected has been handled, so that its preview
// sees the keys and clicks that come next, and a burst of them gives one Click.
void FileList::queueClick() {
    view_->stopTypeAhead();
    if (clickQueued_) return;
    clickQueued_ = true;
    QMetaObject::invokeMethod(
        view_,
        [this] {
            clickQueued_ = false;
            raiseClick();
        },
        Qt::QueuedConnection);
}

void FileList::raiseClick() {
    view_->stopTypeAhead();
    if (!click_ || FileName().isEmpty()) return;
    const int click = ++clicks_;
    superseded_ = false;
    trapErrors(click_);
    if (!superseded_) return;
    // After the input that cut it short (already queued), unless that selected anew.
    QMetaObject::invokeMethod(
        view_,
        [this, click] {
            if (clicks_ == click && !clickQueued_ && !view_->typeAheadPending()) raiseClick();
        },
        Qt::QueuedConnection);
}

Supersedes FileList::newerSelection() {
    return [this](const QWidget& target, const QEvent& event) {
        const bool here = &target == view_ || &target == view_->viewport();
        const bool selects = event.type() == QEvent::KeyPress
                                 ? isMovingKey(static_cast<const QKeyEvent&>(event))
                                 : event.type() == QEvent::MouseButtonPress ||
                                       event.type() == QEvent::MouseButtonDblClick;
        if (here && selects) superseded_ = true;
        return here && selects;
    };
}

void FileList::raiseDblClick() {
    view_->stopTypeAhead();
    if (dblClick_ && !FileName().isEmpty()) trapErrors(dblClick_);
}

// The match typed last is previewed before it is chosen; with nothing selected, Enter
// presses the window's default button as elsewhere.
void FileList::enterPressed() {
    if (view_->typeAheadPending() || clickQueued_) raiseClick();
    if (!FileName().isEmpty()) {
        raiseDblClick();
    } else if (CommandButton* button = form_.defaultButton()) {
        button->click();
    }
}

}  // namespace platform::forms
