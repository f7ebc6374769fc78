// SPDX-License-Identifier: GPL-2.0-or-later
// The program speaks the user's language: its own texts and Qt's (the Yes and
// No of a message box) are translated by the system locale, where a translation
// exists; English, the language of the texts in the code, otherwise.
#pragma once

#include <QLocale>
#include <QString>

namespace platform::forms {

// The folder of the program's translations, parquo_LANGUAGE.qm: beside the
// program, in the build folder as in the install.
QString translationsFolder();

// Installs the program's and Qt's translations for `locale` in the running
// application, in place of any installed before. Returns whether the program's
// own translation was found (English needs none but its plural forms).
bool installTranslations(const QLocale& locale, const QString& folder = translationsFolder());

}  // namespace platform::forms
