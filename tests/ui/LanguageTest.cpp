/*
 * Checks how the interface language follows the locale: the plain choice between Chinese and
 * English, the window and its texts built under installed translators, the command line's help and
 * errors, and the built program picking a language from its environment. Each case installs
 * translators with InstallTranslations and removes them with RemoveTranslations, so the next case
 * starts from the texts as written, which are Chinese. One test also saves pictures of the English
 * window when RALVINOR_SHOTS is set.
 */
#include "common/CliRun.h"

#include "engine/RenamePlan.h"
#include "engine/RenameTexts.h"
#include "ui/FileListView.h"
#include "ui/Mainformfm.h"
#include "ui/Skinctrldm.h"
#include "ui/Translations.h"

#include "WindowTestUtil.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTranslator>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Only the zh locales map to Chinese; every other listed locale, the C locale included, maps to
// English.
TEST(Language, ChineseLocalesReadTheTextsAsWrittenEveryOtherReadsEnglish)
{
    const struct {
        const char* Locale;
        TUiLanguage Expected;
    } cases[] = {
        {"zh_CN", TUiLanguage::Chinese}, {"zh_TW", TUiLanguage::Chinese}, {"zh_HK", TUiLanguage::Chinese},
        {"en_US", TUiLanguage::English}, {"en_GB", TUiLanguage::English}, {"de_DE", TUiLanguage::English},
        {"ja_JP", TUiLanguage::English}, {"C", TUiLanguage::English},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UiLanguageFor(QLocale(QLatin1String(c.Locale))), c.Expected) << c.Locale;
}

// One locale's expected captions, drawn from the window, the skin module, Qt's own translations
// and the engine.
struct TCaptions {
    const char* Locale;
    QString FirstTab;
    QString Apply;
    QString EmptyListHint;
    QString SkinCopy;      // the text fields' context menu
    QString QtCancel;      // Qt's own dialogs
    QString PlanStatus;    // a text of the engine
};

// The window as each locale shows it, built after the translators are in,
// as the program does at start.
TEST(Language, TheWindowSpeaksTheLanguageOfTheLocale)
{
    const TCaptions cases[] = {
        {"zh_CN.UTF-8", QStringLiteral("主文件名"), QStringLiteral("应用"), QStringLiteral("在左侧选择一个文件夹"),
         QStringLiteral("复制"), QStringLiteral("取消"), QStringLiteral("将重命名 2 个文件，1 个未改变，0 个冲突")},
        {"en_US.UTF-8", QStringLiteral("Base name"), QStringLiteral("Apply"), QStringLiteral("Choose a folder on the left"),
         QStringLiteral("Copy"), QStringLiteral("Cancel"), QStringLiteral("2 to rename, 1 unchanged, 0 conflicts")},
    };
    for (const TCaptions& c : cases) {
        // Translators go in before the skin module and the form exist, since their texts are read
        // when they are built.
        const QList<QTranslator*> translators = InstallTranslations(qApp, QLocale(QLatin1String(c.Locale)));
        {
            TSkinCtrlModule skin;
            TMainForm form;
            form.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
            EXPECT_EQ(form.pgcOp->tabText(0), c.FirstTab) << c.Locale;
            EXPECT_EQ(form.btnApp->text(), c.Apply) << c.Locale;
            EXPECT_EQ(static_cast<TFileListView*>(form.lvFiles)->Hint(), c.EmptyListHint) << c.Locale;
            EXPECT_EQ(TSkinCtrlModule::SkinText(QStringLiteral("EDIT_COPY")), c.SkinCopy) << c.Locale;
            // Looked up in Qt's QPlatformTheme context, so this passes only if Qt's own
            // translation for the locale is loaded as well.
            EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), c.QtCancel) << c.Locale;
            // Counts left at zero, here the conflicts, still appear in the status text as 0.
            TPlanCounts counts;
            counts.Renamed = 2;
            counts.Unchanged = 1;
            EXPECT_EQ(PlanStatusText(counts), c.PlanStatus) << c.Locale;
        }
        RemoveTranslations(translators);
    }
    // Nothing stays behind: the next window reads the texts as written.
    EXPECT_EQ(TSkinCtrlModule::SkinText(QStringLiteral("EDIT_COPY")), QStringLiteral("复制"));
}

TEST(Language, TheCommandLineHelpIsEnglishUnderAnEnglishLocale)
{
    // Both runs happen while the English translators are installed, and the translators are
    // removed before any check, so a failing check leaves none behind.
    const QList<QTranslator*> translators = InstallTranslations(qApp, QLocale(QStringLiteral("en_US")));
    const testutil::TCliRun help = testutil::RunCli({"--help"});
    // An unknown --sort value must give exit status 2 and an error that lists the accepted values
    // and quotes the bad one.
    const testutil::TCliRun wrong = testutil::RunCli({"--upper-base", "--sort", "size-ish", "/"});
    RemoveTranslations(translators);
    EXPECT_EQ(help.Status, 0);
    ASSERT_FALSE(help.Lines.isEmpty());
    EXPECT_EQ(help.Lines.first(), "Usage:");
    EXPECT_TRUE(help.Lines.contains("Options:"));
    EXPECT_EQ(wrong.Status, 2);
    EXPECT_TRUE(wrong.Err.contains("--sort takes name, natural, mtime, size, ext or taken, not \"size-ish\"")) << wrong.Err.constData();
}

// RALVINOR_SHOTS names a folder for the pictures of the English window in
// docs/: a folder listed and previewed, under the desktop's palette and
// under a dark one.
TEST(Language, ShotsOfTheEnglishWindow)
{
    const QString shots = qEnvironmentVariable("RALVINOR_SHOTS");
    // Without the variable the test is skipped, so ordinary runs write no pictures.
    if (shots.isEmpty())
        GTEST_SKIP() << "RALVINOR_SHOTS names no folder for the pictures";
    // The folder is made beside the pictures, so the tree shows no more
    // than the path to them.
    const QString folder = shots + QStringLiteral("/Holiday 2011");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The files are created empty; only their names show in the list.
    for (const char* name : {"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG", "Notes.TXT", "route.GPX"}) {
        QFile f(folder + u'/' + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QList<QTranslator*> translators = InstallTranslations(qApp, QLocale(QStringLiteral("en_US")));
    // The desktop palette is kept so it can be restored after the dark picture.
    const QPalette before = QApplication::palette();
    const QPalette dark = uitest::DarkSystemPalette();
    // Each picture gets a fresh skin module and form under the palette just set.
    for (const auto& [name, palette] : {std::pair{"window-en.png", before}, std::pair{"window-dark.png", dark}}) {
        QApplication::setPalette(palette);
        TSkinCtrlModule skin;
        TMainForm form;
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.OpenFolder(folder);
        // Choosing lower-case base names fills the preview column for the picture.
        form.findChild<QRadioButton*>(QStringLiteral("crbFileNameLower"))->click();
        // A short wait lets the preview and the painting settle before the grab.
        QTest::qWait(200);
        EXPECT_TRUE(form.grab().save(shots + u'/' + QLatin1String(name))) << name;
    }
    QApplication::setPalette(before);
    RemoveTranslations(translators);
    // Only the folder is removed; the pictures beside it stay.
    QDir(folder).removeRecursively();
}

// The program itself picks the language from LANGUAGE, LC_ALL and LANG at start.
TEST(Language, TheProgramChoosesFromTheEnvironment)
{
    // The program is looked for in a ui folder beside the tests' own folder, and the test is
    // skipped where none is there.
    const QString exe = QCoreApplication::applicationDirPath() + QStringLiteral("/../ui/ralvinor");
    if (!QFileInfo(exe).isExecutable())
        GTEST_SKIP() << "the program is not built next to the tests";
    // The cases trace precedence: LANGUAGE wins over LC_ALL, LC_ALL over LANG, and a LANG for any
    // other language gives English.
    const struct {
        const char* Language;   // LANGUAGE, empty for none
        const char* LcAll;      // LC_ALL, empty for none
        const char* Lang;
        const char* FirstLine;
    } cases[] = {
        {"", "", "en_US.UTF-8", "Usage:"},
        {"", "", "zh_CN.UTF-8", "用法："},
        {"", "en_US.UTF-8", "zh_CN.UTF-8", "Usage:"},
        {"zh_CN", "", "en_US.UTF-8", "用法："},
        {"", "", "de_DE.UTF-8", "Usage:"},
    };
    for (const auto& c : cases) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Every locale variable, LC_MESSAGES included, is removed first so only the case's own
        // values reach the program.
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            env.remove(QLatin1String(name));
        if (*c.Language)
            env.insert(QStringLiteral("LANGUAGE"), QLatin1String(c.Language));
        if (*c.LcAll)
            env.insert(QStringLiteral("LC_ALL"), QLatin1String(c.LcAll));
        env.insert(QStringLiteral("LANG"), QLatin1String(c.Lang));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(exe, {QStringLiteral("--help")});
        // Allows up to a minute for the program to print its help and exit.
        ASSERT_TRUE(p.waitForFinished(60000)) << c.Lang;
        EXPECT_EQ(p.exitCode(), 0) << c.Lang;
        const QByteArray out = p.readAllStandardOutput();
        // Only the first line of standard output is compared, and standard error must stay empty.
        EXPECT_EQ(out.left(out.indexOf('\n')), QByteArray(c.FirstLine))
            << "LANGUAGE=" << c.Language << " LC_ALL=" << c.LcAll << " LANG=" << c.Lang;
        EXPECT_EQ(p.readAllStandardError(), QByteArray()) << c.Lang;
    }
}

} // namespace
