// The main window on a real X server at twice the scale: the 1280 by 1024
// screen is 640 by 512 to the program, smaller than the layout's window.
#include "common/TestUtil.h"

#include "services/QelNet.h"
#include "ui/DirTree.h"
#include "ui/FileListModel.h"
#include "ui/Mainformfm.h"
#include "ui/Skinctrldm.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Runs in a process of its own, started by the test below with the scale
// factor set: Qt reads it once, at start.
TEST(MainFormScaledX11, DISABLED_Child)
{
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
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "needs an X server";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=MainFormScaledX11.DISABLED_Child"),
                                                           QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString out = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("[  PASSED  ] 1 test"))) << out.toStdString();
}

// At the scale of the layout the window is the layout's, all tabs shown.
TEST(MainFormScaledX11, AtScaleOneTheWindowKeepsTheLayoutsSize)
{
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

// RALVINOR_SHOTS names a folder for a screenshot of the screen.
void Shoot(const QWidget& window, const QString& name)
{
    const QString dir = qEnvironmentVariable("RALVINOR_SHOTS");
    if (!dir.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).copy(window.frameGeometry()).save(QDir(dir).filePath(name));
}

// The list's menu comes up where the mouse is, on screen, its sort orders in
// a submenu; the preview follows the typing and the order chosen.
TEST(MainFormX11, TheListsMenuAndALivePreviewOnScreen)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "needs an X server";
    qel::SetNetCheckHandler([](const QString&) { return false; });
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QStringLiteral("/相册 2023");
    ASSERT_TRUE(QDir().mkpath(dir));
    for (int i = 1; i <= 14; ++i)
        testutil::MakeFile(dir, QStringLiteral("Scan %1.jpg").arg(i));
    testutil::MakeFile(dir, QStringLiteral("Scan 3.jpg.bak"));
    testutil::MakeFile(dir, QStringLiteral("Trip2023_005.jpg"));

    TSkinCtrlModule skin;
    TMainForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(form.OpenFolder(dir));
    form.pgcOp->setCurrentIndex(TMainForm::pageNumber);
    form.crbNumberFileName->setChecked(true);
    form.edtNumberBit->setValue(3);
    form.lvFiles->setFocus();
    QTest::keyClicks(form.edtNumberPrefix, QStringLiteral("Trip2023_"));
    QHeaderView* header = form.lvFiles->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 30, 8));
    ASSERT_TRUE(testutil::WaitFor([&form] { return form.PreviewCurrent(); }));
    EXPECT_EQ(form.FileList()->FileName(1), QStringLiteral("Scan 2.jpg"));
    EXPECT_EQ(form.FileList()->Preview(1), QStringLiteral("Trip2023_002.jpg"));
    QTest::qWait(100);
    Shoot(form, QStringLiteral("live-preview.png"));

    QWidget* viewport = form.lvFiles->viewport();
    const QPoint at(120, 90);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &click);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.pmFiles));
    EXPECT_TRUE(form.pmFiles->geometry().contains(viewport->mapToGlobal(at) + QPoint(2, 2)));
    form.pmFiles->setActiveAction(form.pmSort->menuAction());
    ASSERT_TRUE(testutil::WaitFor([&form] { return form.pmSort->isVisible(); }));
    form.pmSort->setActiveAction(form.actSortKeys[1]);
    QTest::qWait(100);
    const QRect screen = form.screen()->geometry();
    EXPECT_TRUE(screen.contains(form.pmSort->geometry()));
    Shoot(form, QStringLiteral("sort-menu.png"));
    form.pmFiles->close();
}

} // namespace
