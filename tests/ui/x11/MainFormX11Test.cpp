// The main window on a real X server at twice the scale: the 1280 by 1024
// screen is 640 by 512 to the program, smaller than the layout's window.
#include "services/QelNet.h"
#include "ui/Mainformfm.h"
#include "ui/Skinctrldm.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const char* const kChild = "RALVINOR_SCALED_CHILD";

// Runs in a process of its own, started by the test below with the scale
// factor set: Qt reads it once, at start.
TEST(MainFormScaledX11, Child)
{
    if (!qEnvironmentVariableIsSet(kChild))
        GTEST_SKIP() << "runs only as the child of OpensFullyOnItsScreenAtTwiceTheScale";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "needs an X server";
    ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
    qel::SetNetCheckHandler([](const QString&) { return false; });
    TSkinCtrlModule skin;
    TMainForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QRect available = form.screen()->availableGeometry();
    EXPECT_TRUE(available.contains(form.frameGeometry()))
        << form.frameGeometry().x() << "," << form.frameGeometry().y() << " " << form.frameGeometry().width() << "x"
        << form.frameGeometry().height() << " on " << available.width() << "x" << available.height();
    // The operation pages scroll their tabs rather than widen the window.
    EXPECT_TRUE(form.pgcOp->usesScrollButtons());
}

TEST(MainFormScaledX11, OpensFullyOnItsScreenAtTwiceTheScale)
{
    if (qEnvironmentVariableIsSet(kChild))
        GTEST_SKIP() << "the child's own run";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "needs an X server";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChild), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=MainFormScaledX11.Child")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString out = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("[  PASSED  ] 1 test"))) << out.toStdString();
}

// At the scale of the layout the window is the layout's, all tabs shown.
TEST(MainFormScaledX11, AtScaleOneTheWindowKeepsTheLayoutsSize)
{
    if (qEnvironmentVariableIsSet(kChild))
        GTEST_SKIP() << "the child's own run";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "needs an X server";
    qel::SetNetCheckHandler([](const QString&) { return false; });
    TSkinCtrlModule skin;
    TMainForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.findChild<QWidget*>(QStringLiteral("SkinClient"))->size(), QSize(826, 523));
    EXPECT_FALSE(form.pgcOp->usesScrollButtons());
    const QRect available = form.screen()->availableGeometry();
    EXPECT_EQ(form.frameGeometry().center(), available.center());
}

} // namespace
