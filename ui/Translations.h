#pragma once

#include <QList>
#include <QLocale>
#include <QStringList>

class QCoreApplication;
class QTranslator;

// The program's texts are written in Chinese. A locale whose first language
// is Chinese reads them as written; every other locale reads them in English.
enum class TUiLanguage { Chinese, English };

TUiLanguage UiLanguageFor(const QLocale& locale);

// The folders searched for ralvinor_en.qm: the installed tree beside the
// program's bin folder, then the build tree beside the program's folder.
QStringList TranslationFolders();

// Installs the translators `locale` asks for: the English texts of the
// program (none for Chinese) and Qt's own texts in the same language, owned
// by `app`. Returns what was installed, so a caller can remove them again.
// When the English file is not found the program stays Chinese and says so
// on stderr.
QList<QTranslator*> InstallTranslations(QCoreApplication* app, const QLocale& locale = QLocale::system());

// Removes and deletes translators InstallTranslations installed.
void RemoveTranslations(const QList<QTranslator*>& translators);
