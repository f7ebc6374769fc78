// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/forms/controls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <cmath>

#include "platform/forms/assistive_input.h"
#include "platform/forms/form.h"
#include "platform/forms/message_box.h"
#include "platform/forms/picture_scaling.h"
#include "platform/forms/trap_errors.h"
#include "platform/runtime_error.h"

namespace platform::forms {

QFont designFont() {
    return sansSerifFont(8);
}

QFont sansSerifFont(double points, bool bold) {
    QFont font;
    font.setFamilies(
        {"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arial", "DejaVu Sans"});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// --- Label ------------------------------------------------------------------

// This platform's closest font may run wider than the designed one: a caption
// that would not fit on one line is set a little smaller instead of cut off.
// Fitting waits until the label is shown, so no font is loaded before then.
class FittingLabel : public QLabel {
public:
    using QLabel::QLabel;
    QFont designFont;

    void refit() {
        if (isVisible()) fit();
    }

protected:
    void showEvent(QShowEvent* e) override {
        fit();
        QLabel::showEvent(e);
    }

private:
    void fit() {
        QFont font = designFont;
        const double smallest = font.pointSizeF() * 0.75;
        while (QFontMetrics(font).horizontalAdvance(text()) > width() &&
               font.pointSizeF() - 0.5 >= smallest) {
            font.setPointSizeF(font.pointSizeF() - 0.5);
        }
        setFont(font);
    }
};

Label::Label(Form& form, const TwipsRect& design, const QString& caption)
    : Control(new FittingLabel(&form.client()), design) {
    label_ = static_cast<FittingLabel*>(&widget());
    label_->designFont = label_->font();
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setCaption(caption);
}
QString Label::Caption() const {
    return label_->text();
}
void Label::setCaption(const QString& caption) {
    label_->setText(caption);
    label_->setAccessibleName(caption);
    label_->refit();
}
void Label::setFont(const QFont& font) {
    label_->designFont = font;
    label_->setFont(font);
    label_->refit();
}
void Label::setAlignment(Qt::Alignment alignment) {
    label_->setAlignment(alignment);
}

// --- TextBox ----------------------------------------------------------------

TextBox::TextBox(Form& form, const TwipsRect& design)
    : Control(new QLineEdit(&form.client()), design) {
    edit_ = static_cast<QLineEdit*>(&widget());
}
QString TextBox::Text() const {
    return edit_->text();
}
void TextBox::setText(const QString& text) {
    edit_->setText(text);
}

// --- CheckBox ---------------------------------------------------------------

CheckBox::CheckBox(Form& form, const TwipsRect& design, const QString& caption, bool checked)
    : Control(new QCheckBox(caption, &form.client()), design) {
    box_ = static_cast<QCheckBox*>(&widget());
    box_->setChecked(checked);
    box_->setAccessibleName(caption);
    // Every toggle by the user raises Click: the mouse, the space bar, and the
    // toggle action of accessibility tools, which does not click.
    QObject::connect(box_, &QCheckBox::toggled, [this] {
        if (click_ && !settingValue_) trapErrors(click_);
    });
}
Int16 CheckBox::Value() const {
    return box_->isChecked() ? 1 : 0;
}
void CheckBox::setValue(Int16 value) {
    settingValue_ = true;
    box_->setChecked(value != 0);
    settingValue_ = false;
}

// --- CommandButton ----------------------------------------------------------

CommandButton::CommandButton(Form& form, const TwipsRect& design, const QString& caption)
    : Control(new QPushButton(caption, &form.client()), design) {
    button_ = static_cast<QPushButton*>(&widget());
    button_->setAccessibleName(caption);
    button_->setAutoDefault(false);
    QObject::connect(button_, &QPushButton::clicked, [this] { click(); });
}
QString CommandButton::Caption() const {
    return button_->text();
}
void CommandButton::click() {
    // A press that an accessibility tool asked for comes a moment later: it may fall
    // inside a picture's decode, and then waits for it like the mouse.
    if (InputHold::active()) {
        InputHold::afterwards([this] { click(); });
        return;
    }
    if (click_) trapErrors(click_);
}

// --- HScrollBar -------------------------------------------------------------

namespace {

constexpr int kFocusFrameWidth = 2;  // pixels

// Unlike Qt's default, a scroll bar here is a control that a keyboard user
// reaches with Tab. Its keys: Left and Up a step down, Right and Down a step
// up, Page Up and Page Down a page, Home and End to the ends; it shows a focus
// frame while it has the focus.
class KeyboardScrollBar : public QScrollBar {
public:
    explicit KeyboardScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        const SliderAction action = actionOf(e->key());
        if (action == SliderNoAction) {
            QScrollBar::keyPressEvent(e);
            return;
        }
        triggerAction(action);
        e->accept();
    }
    void paintEvent(QPaintEvent* e) override {
        QScrollBar::paintEvent(e);
        if (!hasFocus()) return;
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::Highlight), kFocusFrameWidth));
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    static SliderAction actionOf(int key) {
        switch (key) {
            case Qt::Key_Left:
            case Qt::Key_Up:
                return SliderSingleStepSub;
            case Qt::Key_Right:
            case Qt::Key_Down:
                return SliderSingleStepAdd;
            case Qt::Key_PageUp:
                return SliderPageStepSub;
            case Qt::Key_PageDown:
                return SliderPageStepAdd;
            case Qt::Key_Home:
                return SliderToMinimum;
            case Qt::Key_End:
                return SliderToMaximum;
            default:
                return SliderNoAction;
        }
    }
};

}  // namespace

HScrollBar::HScrollBar(Form& form, const TwipsRect& design, Int16 min, Int16 max, Int16 value)
    : Control(new KeyboardScrollBar(&form.client()), design), min_(min), max_(max) {
    bar_ = static_cast<QScrollBar*>(&widget());
    bar_->setRange(min.value(), max.value());
    bar_->setSingleStep(1);
    bar_->setPageStep(1);
    bar_->setValue(value.value());
    QObject::connect(bar_, &QScrollBar::valueChanged, [this] {
        if (change_) trapErrors(change_);
    });
}
Int16 HScrollBar::Value() const {
    return bar_->value();
}
void HScrollBar::setValue(Int16 value) {
    if (value < min_ || value > max_) {
        throw RuntimeError(
            ErrorCode::InvalidCall,
            QCoreApplication::translate("Errors", "Invalid property value").toStdString());
    }
    bar_->setValue(value.value());  // emits only on a real change
}

// --- PictureBox -------------------------------------------------------------

class PictureView : public QWidget {
public:
    PictureView(QWidget* parent, PictureBox& box) : QWidget(parent), box_(box) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    QColor back = QColor(Qt::transparent);
    std::function<void()> click;
    void press() {
        if (click) click();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QColor fill = back.alpha() != 0 ? back : palette().window().color();
        const Picture& picture = box_.picture();
        const double ratio = devicePixelRatioF();
        const bool stretch = box_.fit() == PictureBox::Fit::Stretch;
        if (picture.isEmpty() || (!stretch && picture.devicePixelRatio() != ratio)) {
            // A picture made for another screen (an icon, say) is drawn as it always was.
            painter.fillRect(rect(), fill);
            if (!picture.isEmpty())
                painter.drawImage(QRect(QPoint(), picture.logicalSize()), picture.image());
            return;
        }
        // One picture pixel to one device pixel, from the device pixel nearest to the
        // view's corner: at 1.25 or 1.5 device pixels to the pixel, views and the seams
        // between them start on whole device pixels instead of sharing one.
        const QTransform toDevice = painter.deviceTransform();
        const QRectF area = toDevice.mapRect(QRectF(rect()));
        const QRect covered(QPoint(static_cast<int>(std::lround(area.left())),
                                   static_cast<int>(std::lround(area.top()))),
                            QPoint(static_cast<int>(std::lround(area.right())) - 1,
                                   static_cast<int>(std::lround(area.bottom())) - 1));
        painter.setWorldTransform(toDevice.inverted());
        painter.fillRect(area.toAlignedRect(), palette().window());  // as between the views
        painter.fillRect(covered, fill);
        painter.setClipRect(covered);
        painter.drawImage(covered.topLeft(),
                          stretch ? stretched(covered.size(), ratio) : picture.image());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) press();
    }

private:
    // The picture at the view's size in device pixels: its own pixels when they already
    // are that size (an image at the picture's own size), else scaled once for each new
    // picture or size, and kept.
    const QImage& stretched(QSize device, double ratio) {
        const Picture& picture = box_.picture();
        if (suitsRatio(picture.image().size(), size(), ratio)) return picture.image();
        if (picture.Handle() != stretchedHandle_ || stretched_.size() != device) {
            stretched_ = scaledPicture(picture.image(), device);
            stretchedHandle_ = picture.Handle();
        }
        return stretched_;
    }

    PictureBox& box_;
    QImage stretched_;
    std::int32_t stretchedHandle_ = 0;
};

namespace {

// A picture box with a Click handler is a button to accessibility tools: its
// press action does what a click does. Without one it is an image.
class PictureViewAccessible : public QAccessibleWidget {
public:
    explicit PictureViewAccessible(PictureView* view) : QAccessibleWidget(view), view_(view) {}
    QAccessible::Role role() const override {
        return view_->click ? QAccessible::Button : QAccessible::Graphic;
    }
    QStringList actionNames() const override {
        if (!view_->click) return QAccessibleWidget::actionNames();
        return {pressAction()};
    }
    void doAction(const QString& action) override {
        if (view_->click && action == pressAction()) {
            view_->press();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    PictureView* view_;
};

QAccessibleInterface* pictureViewFactory(const QString&, QObject* object) {
    if (auto* view = dynamic_cast<PictureView*>(object)) return new PictureViewAccessible(view);
    return nullptr;
}

// The factory is in place before the first view exists, so that no view is
// ever described by the plain widget interface.
PictureView* newPictureView(Form& form, PictureBox& box) {
    static const bool installed = (QAccessible::installFactory(pictureViewFactory), true);
    (void)installed;
    return new PictureView(&form.client(), box);
}

}  // namespace

PictureBox::PictureBox(Form& form, const TwipsRect& design, Fit fit)
    : Control(newPictureView(form, *this), design), fit_(fit) {
    view_ = static_cast<PictureView*>(&widget());
}

void PictureBox::setPicture(const Picture& picture) {
    picture_ = picture;
    view_->update();
}
QColor PictureBox::BackColor() const {
    return view_->back;
}
void PictureBox::setBackColor(const QColor& color) {
    view_->back = color;
    view_->update();
}
void PictureBox::onClick(Handler handler) {
    view_->click = [handler = std::move(handler)] { trapErrors(handler); };
    // A box that plays takes the keyboard focus when clicked or told to.
    view_->setFocusPolicy(Qt::ClickFocus);
}

// --- PictureBoxArray --------------------------------------------------------

PictureBoxArray::PictureBoxArray(Form& form, const TwipsRect& design) : form_(form) {
    auto first = std::make_unique<PictureBox>(form, design);
    connect(0, *first);
    elements_.emplace(0, std::move(first));
}

void PictureBoxArray::Load(Int16 index) {
    if (index < 0) raiseSubscript();
    if (exists(index)) {
        throw RuntimeError(
            ErrorCode::ElementAlreadyLoaded,
            QCoreApplication::translate("Errors", "Object already loaded").toStdString());
    }
    PictureBox& first = *elements_.at(0);
    auto element = std::make_unique<PictureBox>(form_, first.rect(), first.fit());
    element->setBackColor(first.BackColor());
    element->setPicture(first.picture());
    element->setVisible(false);
    element->widget().setPalette(first.widget().palette());
    connect(index, *element);
    elements_.emplace(index.value(), std::move(element));
}

PictureBox& PictureBoxArray::operator()(Int16 index) {
    const auto found = elements_.find(index.value());
    if (found == elements_.end()) {
        throw RuntimeError(
            ErrorCode::ElementMissing,
            QCoreApplication::translate("Errors", "Control array element %1 doesn't exist")
                .arg(index.value())
                .toStdString());
    }
    return *found->second;
}

void PictureBoxArray::onClick(ClickHandler handler) {
    click_ = std::move(handler);
    for (auto& [index, element] : elements_) connect(index, *element);
}

void PictureBoxArray::connect(Int16 index, PictureBox& element) {
    if (!click_) return;  // an array that no one clicks shows pictures only
    element.onClick([this, index] { click_(index); });
}

}  // namespace platform::forms
