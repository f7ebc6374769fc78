// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/forms/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace platform::forms {

namespace {

// Each replaced on every install. The English one, built into the program, holds
// the plural forms of the texts in the code ("1 move", "5 moves"), beneath any
// other language.
enum Translator { kEnglish, kQt, kProgram, kTranslators };

QTranslator& translator(Translator which) {
    static QTranslator* translators[kTranslators] = {};
    if (!translators[which]) translators[which] = new QTranslator(QCoreApplication::instance());
    return *translators[which];
}

bool reinstall(Translator which, const QLocale& locale, const QString& name,
               const QString& folder) {
    QTranslator& t = translator(which);
    QCoreApplication::removeTranslator(&t);
    // Tries name_de_DE.qm, name_de.qm and so on for each of the locale's languages
    // (LANGUAGE's list first); English, the texts' own, has no file here.
    if (!t.load(locale, name, QStringLiteral("_"), folder)) return false;
    QCoreApplication::installTranslator(&t);
    return true;
}

}  // namespace

QString translationsFolder() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
}

bool installTranslations(const QLocale& locale, const QString& folder) {
    const QString parquo = QStringLiteral("parquo");
    reinstall(kEnglish, QLocale(QLocale::English), parquo, QStringLiteral(":/translations"));
    reinstall(kQt, locale, QStringLiteral("qtbase"),
              QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return reinstall(kProgram, locale, parquo, folder);
}

}  // namespace platform::forms
