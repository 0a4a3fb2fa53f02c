/*
 * Picks the interface language from the locale's first UI language and installs the matching
 * translators. For English, the program's own catalogue is searched in the install folder, then
 * the build folder, and Qt's English catalogue is added. Otherwise, or when no folder holds the
 * catalogue, only Qt's translations are installed. The returned list is what RemoveTranslations
 * takes back out.
 */
#include "ui/Translations.h"

#include "ui/Application.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

#include <cstdio>

TUiLanguage UiLanguageFor(const QLocale& locale)
{
    // uiLanguages() of the system locale follows LANGUAGE, then LC_ALL,
    // LC_MESSAGES and LANG; "zh", "zh_CN", "zh-Hant-TW" are all Chinese.
    const QStringList languages = locale.uiLanguages();
    // An empty list falls back to the locale's name, so for example "de_DE" gives German and
    // therefore English.
    const QString first = languages.isEmpty() ? locale.name() : languages.first();
    return QLocale(first).language() == QLocale::Chinese ? TUiLanguage::Chinese : TUiLanguage::English;
}

QStringList TranslationFolders()
{
    const QString bin = QCoreApplication::applicationDirPath();
    return {QDir::cleanPath(bin + QStringLiteral("/../share/ralvinor/translations")),
            QDir::cleanPath(bin + QStringLiteral("/../translations"))};
}

QList<QTranslator*> InstallTranslations(QCoreApplication* app, const QLocale& locale)
{
    QList<QTranslator*> installed;
    if (UiLanguageFor(locale) == TUiLanguage::English) {
        auto* own = new QTranslator(app);
        for (const QString& folder : TranslationFolders()) {
            // The first folder that holds the catalogue wins, and later folders are not tried.
            if (own->load(QStringLiteral("ralvinor_en"), folder))
                break;
        }
        // isEmpty is true both when no folder had the file and when the file holds no texts;
        // either way the texts stay Chinese.
        if (!own->isEmpty()) {
            QCoreApplication::installTranslator(own);
            installed.append(own);
            // Qt's own texts are English as written; its catalogue adds the
            // plural forms of a few.
            if (QTranslator* qt = TApplication::InstallQtCatalogue(app, QStringLiteral("qtbase_en")))
                installed.append(qt);
            return installed;
        }
        // The unused translator is deleted at once rather than left to `app`, and Qt's own
        // translations are still installed below.
        delete own;
        std::fprintf(stderr, "ralvinor: ralvinor_en.qm is in none of %s; the texts stay Chinese\n",
                     TranslationFolders().join(QStringLiteral(", ")).toLocal8Bit().constData());
    }
    if (QTranslator* qt = TApplication::InstallQtTranslations(app))
        installed.append(qt);
    return installed;
}

void RemoveTranslations(const QList<QTranslator*>& translators)
{
    for (QTranslator* t : translators) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}
