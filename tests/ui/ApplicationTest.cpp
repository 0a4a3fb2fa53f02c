/*
 * Tests TApplication at the process level. RunGuarded runs a callable, shows any exception that
 * escapes it in a critical box titled with the application title, and returns false.
 * InstallQtTranslations makes Qt's own dialog texts Chinese. The built program, started where no
 * display can be reached, ends with exit code 1 and an explanation on standard error.
 */
#include "WindowTestUtil.h"

#include "ui/Application.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTranslator>
#include <stdexcept>

namespace {

struct TThrowCase {
    const char* Name;
    std::function<void()> Throw;
    // This is the text the box must show. An exception of unknown type shows an empty text.
    QString Shown;
};

TEST(Application, AnExceptionLeavingAHandlerIsShownAndStopsThere)
{
    TApplication::SetTitle(QStringLiteral("Ralvinor"));
    const TThrowCase cases[] = {
        {"Exception", [] { throw Exception(QStringLiteral("无法读取文件夹")); }, QStringLiteral("无法读取文件夹")},
        {"StandardException", [] { throw std::runtime_error("disk gone"); }, QStringLiteral("disk gone")},
        {"AnythingElse", [] { throw 42; }, QString()},
    };
    for (const TThrowCase& c : cases) {
        uitest::TBoxSeen seen;
        // Each box is answered with OK so that RunGuarded can return.
        uitest::AnswerBox(QMessageBox::Ok, &seen);
        EXPECT_FALSE(TApplication::RunGuarded(c.Throw)) << c.Name;
        EXPECT_TRUE(seen.Seen) << c.Name;
        EXPECT_EQ(seen.Text, c.Shown) << c.Name;
        EXPECT_EQ(seen.Title, QStringLiteral("Ralvinor")) << c.Name;
        EXPECT_EQ(seen.Icon, QMessageBox::Critical) << c.Name;
    }
    int ran = 0;
    // Without an exception, the callable runs once and RunGuarded returns true.
    EXPECT_TRUE(TApplication::RunGuarded([&ran] { ++ran; }));
    EXPECT_EQ(ran, 1);
}

TEST(Application, QtsOwnDialogsSpeakChinese)
{
    // The returned translator is installed on the application, so the test removes it and deletes
    // it itself.
    QTranslator* translator = TApplication::InstallQtTranslations(qApp);
    ASSERT_NE(translator, nullptr) << "qtbase_zh_CN is missing (Debian qt6-translations-l10n)";
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    EXPECT_NE(cancel, QStringLiteral("Cancel"));
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

// The program itself, started where no display can be reached, says so and
// ends without crashing.
TEST(Application, WithoutADisplayTheProgramSaysWhatIsMissing)
{
    // The program is looked up in the ui folder that sits next to the test executable's folder.
    const QString exe = QCoreApplication::applicationDirPath() + QStringLiteral("/../ui/ralvinor");
    if (!QFileInfo(exe).isExecutable())
        GTEST_SKIP() << "the program is not built next to the tests";
    // The empty string removes DISPLAY, and ":4711" names a display expected not to be running.
    // Clearing QT_QPA_PLATFORM and WAYLAND_DISPLAY leaves X as the only display the program can
    // try.
    for (const char* display : {"", ":4711"}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (*display)
            env.insert(QStringLiteral("DISPLAY"), QLatin1String(display));
        else
            env.remove(QStringLiteral("DISPLAY"));
        p.setProcessEnvironment(env);
        p.start(exe, {});
        // A program that hangs fails the test after 60 seconds instead of blocking the run.
        ASSERT_TRUE(p.waitForFinished(60000)) << display;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << display;
        EXPECT_EQ(p.exitCode(), 1) << display;
        EXPECT_TRUE(p.readAllStandardError().contains("needs a graphical desktop")) << display;
    }
}

} // namespace
