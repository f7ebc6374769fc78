// SPDX-License-Identifier: GPL-2.0-or-later
// The simple controls: labels, text box, check box, command button, the
// horizontal scroll bar, the image and the picture box with its control array.
#pragma once

#include <QColor>
#include <QFont>
#include <functional>
#include <map>
#include <memory>

#include "platform/checked_int.h"
#include "platform/forms/control.h"
#include "platform/forms/picture.h"

class QLabel;
class QLineEdit;
class QCheckBox;
class QPushButton;
class QScrollBar;

namespace platform::forms {

class Form;
class FittingLabel;
using Handler = std::function<void()>;

// The fonts of the design, as the closest match on this platform.
QFont sansSerifFont(double points, bool bold = false);
// The windows' default font, 8 point: every control of a form has it unless
// the form sets another, whatever font the desktop's theme gives the program.
QFont designFont();

class Label : public Control {
public:
    Label(Form& form, const TwipsRect& design, const QString& caption = {});
    QString Caption() const;
    void setCaption(const QString& caption);
    void setFont(const QFont& font);
    void setAlignment(Qt::Alignment alignment);

private:
    FittingLabel* label_;
};

class TextBox : public Control {
public:
    TextBox(Form& form, const TwipsRect& design);
    QString Text() const;
    void setText(const QString& text);

private:
    QLineEdit* edit_;
};

class CheckBox : public Control {
public:
    CheckBox(Form& form, const TwipsRect& design, const QString& caption, bool checked);
    // 1 when ticked, 0 when not.
    Int16 Value() const;
    void setValue(Int16 value);
    void onClick(Handler handler) { click_ = std::move(handler); }

private:
    QCheckBox* box_;
    Handler click_;
    bool settingValue_ = false;
};

class CommandButton : public Control {
public:
    CommandButton(Form& form, const TwipsRect& design, const QString& caption);
    QString Caption() const;
    void onClick(Handler handler) { click_ = std::move(handler); }
    void click();

private:
    QPushButton* button_;
    Handler click_;
};

// Change runs on every change of value, by the user or the program, but not
// when the current value is written again.
class HScrollBar : public Control {
public:
    HScrollBar(Form& form, const TwipsRect& design, Int16 min, Int16 max, Int16 value);
    Int16 Value() const;
    // A value outside Min..Max raises the invalid-property error.
    void setValue(Int16 value);
    Int16 Min() const { return min_; }
    Int16 Max() const { return max_; }
    void onChange(Handler handler) { change_ = std::move(handler); }

private:
    QScrollBar* bar_;
    Int16 min_;
    Int16 max_;
    Handler change_;
};

class PictureView;

// Shows a picture; either at its own size (a picture box, an image without
// stretch) or stretched over the control's size (an image with stretch).
class PictureBox : public Control {
public:
    enum class Fit { Natural, Stretch };
    PictureBox(Form& form, const TwipsRect& design, Fit fit = Fit::Natural);

    const Picture& picture() const { return picture_; }
    void setPicture(const Picture& picture);
    QColor BackColor() const;
    void setBackColor(const QColor& color);
    Fit fit() const { return fit_; }
    void onClick(Handler handler);

private:
    PictureView* view_;
    Picture picture_;
    Fit fit_;
};

// A control array of picture boxes: element 0 is designed; element n is loaded
// at run time with element 0's settings and Click handler, hidden.
class PictureBoxArray {
public:
    using ClickHandler = std::function<void(Int16 index)>;
    PictureBoxArray(Form& form, const TwipsRect& design);

    // Raises an error when element n is already loaded.
    void Load(Int16 index);
    bool exists(Int16 index) const { return elements_.count(index.value()) != 0; }
    // Raises an error when element n does not exist.
    PictureBox& operator()(Int16 index);
    void onClick(ClickHandler handler);

private:
    void connect(Int16 index, PictureBox& element);

    Form& form_;
    std::map<int, std::unique_ptr<PictureBox>> elements_;
    ClickHandler click_;
};

}  // namespace platform::forms
