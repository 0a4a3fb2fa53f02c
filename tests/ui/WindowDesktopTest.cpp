// The window on the user's desktop: the keyboard, the room it gives to
// names, the hint in an empty list, and its place on a screen of any size.
#include "MainFormFixture.h"
#include "WindowTestUtil.h"

#include "ui/Aboutformfm.h"
#include "ui/FileListView.h"
#include "ui/Placement.h"

#include <QHeaderView>
#include <QImage>
#include <QSplitter>
#include <QTabBar>

namespace {

using testutil::MakeFile;

// Adds making the window active, which keyboard tests need, and a dark-pixel count used to detect
// painted text.
class WindowDesktopTest : public uitest::TMainFormFixture {
public:
    void Activate()
    {
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    }

    // How many pixels of `image` are much darker than its corner.
    static int DarkPixels(const QImage& image)
    {
        // The corner pixel is the reference; a pixel counts when it is more than 60 grey levels
        // darker. Example: a corner of 240 counts pixels below 180.
        const int ground = qGray(image.pixel(0, 0));
        int dark = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < ground - 60;
        }
        return dark;
    }
};

TEST_F(WindowDesktopTest, TheListIsOneTabStopWithTheArrowKeysInside)
{
    QStringList files;
    // Fifty names, zero-padded to two digits: f00 to f49.
    for (int i = 0; i < 50; ++i)
        files << QStringLiteral("f%1.txt").arg(i, 2, 10, QChar(u'0'));
    ClickFolder(Folder("f", files));
    Activate();
    Form->lvFiles->setFocus(Qt::TabFocusReason);
    // Starts at row 0; the two Down presses leave row 2 current.
    Form->lvFiles->setCurrentIndex(Form->FileList()->index(0, 0));
    QTest::keyClick(Form->lvFiles, Qt::Key_Down);
    QTest::keyClick(Form->lvFiles, Qt::Key_Down);
    EXPECT_EQ(Form->lvFiles->currentIndex().row(), 2);

    // Tab leaves the list instead of moving within it; Backtab returns to it with row 2 still
    // current.
    QTest::keyClick(Form->lvFiles, Qt::Key_Tab);
    QWidget* next = QApplication::focusWidget();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, Form->lvFiles);
    QTest::keyClick(next, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), Form->lvFiles);
    EXPECT_EQ(Form->lvFiles->currentIndex().row(), 2);
}

TEST_F(WindowDesktopTest, F5RefreshesAndEscClosesTheAboutDialog)
{
    const QString dir = Folder("f", {"a.txt"});
    ClickFolder(dir);
    // Created after the listing, so only the F5 refresh can show it.
    MakeFile(dir, "b.txt");
    Activate();
    QTest::keyClick(Form->lvFiles, Qt::Key_F5);
    EXPECT_EQ(Rows(), QStringList({"a.txt", "b.txt"}));

    ClickTab(TMainForm::pageHelp);
    bool about = false;
    // Runs once the dialog is up, because Click blocks until the dialog closes.
    uitest::OnNextModal([&about](QWidget* modal) {
        about = qobject_cast<TAboutForm*>(modal) != nullptr;
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    Click(Form->btnAbout);   // returns once the dialog is gone
    EXPECT_TRUE(about);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(WindowDesktopTest, TheTabWithTheKeyboardFocusIsMarked)
{
    Activate();
    QTabBar* tabs = Form->pgcOp->tabBar();
    const QRect tab = tabs->tabRect(tabs->currentIndex());
    // Focus is moved away first so the plain grab shows the tab without its focus mark.
    Form->btnPri->setFocus(Qt::TabFocusReason);
    const QImage plain = tabs->grab(tab).toImage();
    tabs->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(tabs->hasFocus());
    const QImage focused = tabs->grab(tab).toImage();
    EXPECT_NE(plain, focused);
}

TEST_F(WindowDesktopTest, AWiderWindowGivesItsRoomToTheNamesAndTheStatusBarGivesWay)
{
    QHeaderView* header = Form->lvFiles->horizontalHeader();
    // Before any resize, the name column is exactly ColumnWidth.
    ASSERT_EQ(header->sectionSize(0), TFileListView::ColumnWidth);
    Form->resize(1400, 800);
    QApplication::processEvents();
    const int name = header->sectionSize(0), preview = header->sectionSize(1);
    EXPECT_GT(name, TFileListView::ColumnWidth);
    EXPECT_GT(preview, name);
    // The two columns share the viewport width exactly, with the preview column taking more of it.
    EXPECT_EQ(name + preview, Form->lvFiles->viewport()->width());
    EXPECT_EQ(Form->bsSkinPanel3->width(), 249);

    // A status line longer than the window is cut, whole in its tooltip,
    // and pushes nothing aside.
    const QString longText = QStringLiteral("已取消读取文件夹：只列出了 1024 个文件，其余 998976 个未列出；").repeated(4);
    Form->lblPlan->setText(longText);
    Form->lblResult->setText(QStringLiteral("已重命名 0 个文件，0 个失败，已取消，其余 1000000 个未尝试"));
    QApplication::processEvents();
    // The label is painted before IsElided is read.
    Form->lblPlan->grab();
    EXPECT_EQ(Form->bsSkinPanel3->width(), 249);
    EXPECT_LE(Form->bsSkinStatusBar1->width(), Form->bsSkinPanel4->width());
    EXPECT_TRUE(Form->lblPlan->IsElided());
    EXPECT_EQ(Form->lblPlan->toolTip(), longText);

    // Back at 832 by 557, both columns return to ColumnWidth and the status panel stays at 249.
    Form->resize(832, 557);
    QApplication::processEvents();
    EXPECT_EQ(header->sectionSize(0), TFileListView::ColumnWidth);
    EXPECT_EQ(header->sectionSize(1), TFileListView::ColumnWidth);
    EXPECT_EQ(Form->bsSkinPanel3->width(), 249);
}

TEST_F(WindowDesktopTest, AnEmptyWindowSaysWhereToStart)
{
    const auto viewport = [this] { return Form->lvFiles->viewport()->grab().toImage(); };
    // The hint in an empty window shows as more than 20 dark pixels.
    EXPECT_GT(DarkPixels(viewport()), 20);
    EXPECT_EQ(Form->FileList()->rowCount(), 0);   // painted, not a row

    ClickFolder(Folder("empty", {}));
    // Once an empty folder is listed, no hint is painted: zero dark pixels.
    EXPECT_EQ(DarkPixels(viewport()), 0);
}

struct TPlaceCase {
    const char* Name;
    QSize Wanted, Minimum;
    QRect Available;
    QRect Expected;
};

TEST(WindowPlacement, AtMostTheFreeAreaCentredWithTheCaptionOnScreen)
{
    // Fits: x = (1280-832)/2 = 224, y = (1024-557)/2 = 233. BelowAPanel: y = 30 + (994-557)/2 =
    // 248. ScaledTwice: the area is smaller than wanted, so the window takes the whole area.
    // SecondScreen: x = 1440 + (1920-832)/2 = 1984, y = 261. SmallerThanItsMinimum: the width
    // stays at the 700 minimum, the height shrinks to 480, and the window sits at the area's
    // origin.
    const TPlaceCase cases[] = {
        {"Fits", {832, 557}, {700, 300}, {0, 0, 1280, 1024}, {224, 233, 832, 557}},
        {"BelowAPanel", {832, 557}, {700, 300}, {0, 30, 1280, 994}, {224, 248, 832, 557}},
        {"ScaledTwiceOn1440x900", {832, 557}, {500, 300}, {0, 0, 720, 450}, {0, 0, 720, 450}},
        {"SecondScreen", {832, 557}, {500, 300}, {1440, 0, 1920, 1080}, {1984, 261, 832, 557}},
        {"SmallerThanItsMinimum", {832, 557}, {700, 300}, {0, 0, 640, 480}, {0, 0, 700, 480}},
    };
    for (const TPlaceCase& c : cases)
        EXPECT_EQ(WindowPlacement(c.Wanted, c.Minimum, c.Available), c.Expected) << c.Name;
}

} // namespace
