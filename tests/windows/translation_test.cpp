// SPDX-License-Identifier: GPL-2.0-or-later
// The windows in German and French: every text translated, Qt's own buttons
// too, the picture errors (also those the picture helper words in English), and
// every caption whole at its designed size, whatever the theme's font.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <set>

#include "platform/forms/timer.h"
#include "platform/forms/translations.h"
#include "platform/runtime_error.h"
#include "window_test_support.h"
#include "windows/about_window.h"
#include "windows/chooser_window.h"
#include "windows/main_window.h"
#include "windows/viewer_window.h"

namespace {

// One language under test. The parameter lists hold pointers to the constants below, so a Language
// has to live as long as the test run, which a namespace constant does.
struct Language {
    const char* locale;
    // Texts that this language writes as English does: names, and words it shares.
    std::set<QString> same;
    // The captions that Qt gives its standard Yes and No buttons. The "&" marks the shortcut
    // letter and is part of the text that is compared.
    const char* yes;
    const char* no;
};

// "April 2003" and "Computer: 1" are excused for German alone. In French the same two texts must
// differ from the English ones, or the test of every window fails.
const Language kGerman{
    "de_DE", {"Parquo", "Parquo v1.00", "OK", "April 2003", "Computer: 1"}, "&Ja", "&Nein"};
const Language kFrench{"fr_FR", {"Parquo", "Parquo v1.00", "OK"}, "&Oui", "&Non"};

// GoogleTest finds this overload by the argument's namespace and names a failing case by its
// locale instead of printing a pointer.
void PrintTo(const Language* language, std::ostream* out) {
    *out << language->locale;
}

void speak(const char* locale) {
    platform::forms::installTranslations(QLocale(QString::fromLatin1(locale)),
                                         QStringLiteral(PARQUO_TRANSLATIONS_DIR));
}

// Switches the program's language for one test and back to English afterwards.
class InLanguage {
public:
    // Declared before the TestProgram in the tests that have both. Locals go in reverse order, so
    // the windows are gone before English comes back, also when an ASSERT leaves the test early.
    explicit InLanguage(const char* locale) { speak(locale); }
    ~InLanguage() { speak("en_US"); }
};

// Every text a window shows or tells accessibility tools, in a fixed order.
QStringList textsOf(platform::forms::Form& form) {
    // Two lists can be compared index by index because both runs build the same windows, so the
    // same walk meets the same widgets in the same order.
    QStringList texts{form.Caption()};
    if (QMenuBar* bar = form.window().findChild<QMenuBar*>()) {
        for (QAction* menu : bar->actions()) {
            texts << menu->text();
            // Each entry of the bar must open a menu, since its menu is used without a check. One
            // level is read: a submenu would add its own title but not its entries.
            for (QAction* entry : menu->menu()->actions())
                if (!entry->isSeparator()) texts << entry->text();
        }
    }
    for (QWidget* widget : form.client().findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(widget)) texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) texts << button->text();
        // Empty names are appended too. Dropping them could shift the later texts in one language
        // and not in the other, and the pairs would no longer match.
        texts << widget->accessibleName() << widget->accessibleDescription();
    }
    return texts;
}

// The shuffle and the two clicks come first because the notice has a text only after a game has
// been solved. The notice is appended last, where the caller checks it by last().
QStringList textsOfEveryWindow(TestProgram& program, Forms& forms) {
    program.shuffleOnce(18);
    program.main().Picture1_Click(18);
    program.main().Picture1_Click(19);  // home: the notice shows
    return textsOf(program.main()) + textsOf(forms.frmPath()) + textsOf(forms.frmView()) +
           textsOf(forms.frmAbout()) + QStringList{program.main().lblSolved.text()};
}

class Translation : public ::testing::TestWithParam<const Language*> {};

TEST_P(Translation, EveryTextOfEveryWindowIsTranslated) {
    const QImage picture = patternImage(400, 300);
    QStringList english;
    {
        // The English run has a scope of its own, so its program is gone before the language
        // changes and before the second program uses the same picture file.
        TestProgram program(&picture);
        english = textsOfEveryWindow(program, program.forms);
    }
    const Language& language = *GetParam();
    const InLanguage speaking(language.locale);
    TestProgram program(&picture);
    const QStringList translated = textsOfEveryWindow(program, program.forms);
    // Fatal, because the loop below indexes both lists with one counter.
    ASSERT_EQ(translated.size(), english.size());
    // Guards against an empty success: if the walk found hardly any widgets, the loop would have
    // next to nothing to compare and would pass.
    ASSERT_GT(english.size(), 40);
    ASSERT_FALSE(english.last().isEmpty());  // the notice
    for (qsizetype i = 0; i < english.size(); ++i) {
        if (english[i].isEmpty() || language.same.count(english[i])) continue;
        EXPECT_NE(translated[i], english[i]) << "left in English";
    }
}

TEST_P(Translation, TheExitQuestionAndItsButtonsAreInTheLanguage) {
    const QImage picture = patternImage(400, 300);
    const Language& language = *GetParam();
    const InLanguage speaking(language.locale);
    TestProgram program(&picture);
    // Must exist before the click. The exit question is modal, so the click returns only once
    // something has pressed a button, here No.
    MessageBoxAnswerer boxes(QMessageBox::No);
    program.main().mnuFileExit_Click();
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_NE(boxes.seen[0].text, "Are you sure you want to exit?");
    EXPECT_NE(boxes.seen[0].title, "Quit?");
    EXPECT_EQ(boxes.seen[0].buttons, QStringList({language.yes, language.no}));
}

TEST_P(Translation, PictureErrorsAreInTheLanguageAlsoWhenTheHelperGivesTheReason) {
    const Language& language = *GetParam();
    const InLanguage speaking(language.locale);
    // The expected opening includes the quotation mark that the language uses, so a translated
    // sentence with English quotes fails as well.
    const QString opening = QString::fromLatin1(language.locale).startsWith("de")
                                ? QStringLiteral("Die Datei „")
                                : QStringLiteral("Le fichier « ");
    const QDir bad(QStringLiteral(PARQUO_BAD_PICTURES));
    const QStringList files = bad.entryList(QDir::Files);
    // Without this check an empty or misplaced folder would let the test pass without loading a
    // single file.
    ASSERT_FALSE(files.isEmpty());
    platform::forms::TimerSchedule timers;
    for (const QString& name : files) {
        try {
            platform::forms::LoadPicture(timers, bad.filePath(name));
            ADD_FAILURE() << name.toStdString() << " opened";
        } catch (const platform::RuntimeError& error) {
            // Decodes the message as UTF-8. The opening has characters outside ASCII and would not
            // match otherwise.
            const QString text = QString::fromStdString(error.what());
            EXPECT_TRUE(text.startsWith(opening)) << text.toStdString();
            // Short words are searched with spaces around them, so that " is " does not hit
            // letters inside a longer word.
            for (const char* english : {" is ", " its ", "cannot", "damaged", "too large"})
                EXPECT_FALSE(text.contains(QLatin1String(english))) << text.toStdString();
        }
    }
}

TEST_P(Translation, TheNoticeCountsMovesInTheLanguagesPluralForms) {
    const Language& language = *GetParam();
    const InLanguage speaking(language.locale);
    const bool german = QString::fromLatin1(language.locale).startsWith("de");
    // The number passed to tr() both picks the plural form and replaces %n: 1 gives "Zug" and
    // "coup", 12 gives "Zügen" and "coups". No window is needed, as tr() is static.
    EXPECT_EQ(FrmMain::tr("Solved in %n move(s)", nullptr, 1),
              german ? "In 1 Zug gelöst" : "Résolu en 1 coup");
    EXPECT_EQ(FrmMain::tr("Solved in %n move(s)", nullptr, 12),
              german ? "In 12 Zügen gelöst" : "Résolu en 12 coups");
}

INSTANTIATE_TEST_SUITE_P(Languages, Translation, ::testing::Values(&kGerman, &kFrench),
                         [](const auto& info) { return std::string(info.param->locale); });

// --- Captions at their designed sizes -------------------------------------------

// What a caption needs beyond the width of its text.
int buttonMargin(const QPushButton& button) {
    // Asks the button's own style, once for each side: a style with a margin of 6 pixels makes 12.
    return 2 * button.style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button);
}

// Each captioned control whose caption is cut, with what it needs and has.
QStringList cutCaptions(platform::forms::Form& form) {
    QStringList cut;
    for (QWidget* widget : form.client().findChildren<QWidget*>()) {
        // A widget in a window that is not shown counts as invisible, so the form must be on
        // screen when this is called. Otherwise the list comes back empty and proves nothing.
        if (!widget->isVisible()) continue;
        const QFontMetrics metrics(widget->font());
        QString text;
        int needed = 0;
        int room = 0;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            text = label->text();
            needed = metrics.horizontalAdvance(text);
            // The contents rectangle leaves out the label's frame and margins, where no text is
            // drawn.
            room = label->contentsRect().width();
        } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
            text = box->text();
            // The size hint already includes the box itself and the gap beside it, so no margin is
            // added as for a push button.
            needed = box->sizeHint().width();
            room = box->width();
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            text = button->text();
            // An "&" in the caption is measured like any other character though it is not drawn,
            // so the need comes out slightly high, never low.
            needed = metrics.horizontalAdvance(text) + buttonMargin(*button);
            room = button->width();
        }
        // Also skips widgets of other kinds, for which no text was set above.
        if (text.isEmpty()) continue;
        const bool tooLow = metrics.height() > widget->height();
        // An exact fit passes: 80 of 80 pixels is whole, 81 of 80 is cut.
        if (needed > room || tooLow)
            cut << QStringLiteral("%1 (%2 of %3 pixels wide, %4 of %5 high, %6 pt)")
                       .arg(text)
                       .arg(needed)
                       .arg(room)
                       .arg(metrics.height())
                       .arg(widget->height())
                       .arg(widget->font().pointSizeF());
    }
    return cut;
}

struct FontCase {
    const char* locale;
    double themePoints;  // the font a desktop theme gives the program, 0 for none
};

void PrintTo(const FontCase& c, std::ostream* out) {
    *out << c.locale << " with " << (c.themePoints > 0 ? "a theme's font" : "the design's font");
}

class Captions : public ::testing::TestWithParam<FontCase> {};

TEST_P(Captions, NoCaptionIsCutWhateverTheThemesFont) {
    const FontCase& c = GetParam();
    const InLanguage speaking(c.locale);
    const QFont before = QApplication::font();
    if (c.themePoints > 0) {
        // As a theme (qt6ct, say) gives it: the application's font, and its own for
        // the kinds of controls.
        QFont theme(QStringLiteral("DejaVu Sans"));
        // The fonts are set before the windows are built. A font given to a class wins over the
        // application's font, so the three kinds of controls get theirs separately.
        theme.setPointSizeF(c.themePoints);
        QApplication::setFont(theme);
        for (const char* kind : {"QLabel", "QPushButton", "QCheckBox"})
            QApplication::setFont(theme, kind);
    }
    const QImage picture = patternImage(400, 300);
    QStringList cut;
    {
        TestProgram program(&picture);
        program.shuffleOnce(18);
        program.main().Picture1_Click(18);
        program.main().Picture1_Click(19);
        // Two-digit sizes, so that a caption quoting them is measured with the longer number.
        program.chooser().scrWidth.setValue(12);
        program.chooser().scrHeight.setValue(10);
        for (platform::forms::Form* form : std::initializer_list<platform::forms::Form*>{
                 &program.main(), &program.chooser(), &program.view(), &program.forms.frmAbout()}) {
            // One window at a time: shown because hidden widgets are skipped, then a round of
            // events so that pending layout is done before measuring.
            form->Show();
            spin();
            cut << cutCaptions(*form);
            form->Hide();
        }
    }
    // Runs after the program's scope has ended and also when no theme was set, in which case it
    // puts back the same font. Later tests in this process start from it.
    QApplication::setFont(before);
    for (const char* kind : {"QLabel", "QPushButton", "QCheckBox"})
        QApplication::setFont(before, kind);
    EXPECT_TRUE(cut.isEmpty()) << cut.join("; ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndFonts, Captions,
                         ::testing::Values(FontCase{"en_US", 0}, FontCase{"de_DE", 0},
                                           FontCase{"fr_FR", 0}, FontCase{"en_US", 11},
                                           FontCase{"de_DE", 11}, FontCase{"fr_FR", 11}),
                         [](const auto& info) {
                             // The suffix tells only whether a theme is set. Test names must be
                             // unique, so a second theme size for the same locale would need a
                             // suffix of its own.
                             return std::string(info.param.locale) +
                                    (info.param.themePoints > 0 ? "_11pt" : "_design");
                         });

}  // namespace
