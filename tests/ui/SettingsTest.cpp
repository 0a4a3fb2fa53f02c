// The window as the user left it: remembered in ~/.config between runs, and
// exactly the layout's initial state on the first run.
#include "MainFormFixture.h"
#include "WindowTestUtil.h"

#include "ui/FileListView.h"
#include "ui/StartFolder.h"

#include <QAction>
#include <QFile>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>

namespace {

// Fixture that points QSettings at a directory of its own under Tmp, so each test starts with no
// saved settings and reads back only what its own windows wrote.
class SettingsTest : public uitest::TMainFormFixture {
public:
    // Root given to QSettings for the native user-scope path; the tests look for the written
    // config file beneath it.
    QString ConfigDir;

    void SetUp() override
    {
        uitest::TMainFormFixture::SetUp();
        ConfigDir = Tmp.path() + QStringLiteral("/config");
        // This must run before any window reads or writes settings, or the tests would read and
        // overwrite the real user's configuration.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, ConfigDir);
    }

    // The next run of the program: a new window that restores the settings.
    std::unique_ptr<TMainForm> NextRun(bool folder = true)
    {
        // Closing the current window is what writes its settings, so the new window has to be
        // built after this line or it would restore the state from before this run.
        Form->close();
        auto next = std::make_unique<TMainForm>();
        // Passing false skips reopening the last folder, as when a folder is named on the command
        // line (see the third test).
        next->RestoreSettings(folder);
        next->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(next.get()));
        return next;
    }

    // Every value a user can set on the operation pages, by control.
    static QStringList PageState(const TMainForm& form)
    {
        // Collected as "name=value" strings and sorted, so two windows compare equal whatever
        // order findChildren returns their controls in.
        QStringList out;
        for (const QWidget* w : form.pgcOp->findChildren<QWidget*>()) {
            // Line edits without an object name are skipped, since several of them could not be
            // told apart in the list.
            if (auto* e = qobject_cast<const QLineEdit*>(w); e && !e->objectName().isEmpty())
                out << e->objectName() + '=' + e->text();
            if (auto* s = qobject_cast<const QSpinBox*>(w))
                out << s->objectName() + '=' + QString::number(s->value());
            if (auto* r = qobject_cast<const QRadioButton*>(w))
                out << r->objectName() + '=' + (r->isChecked() ? "on" : "off");
        }
        // The extension combo box, the current page and the operation code are not among the three
        // control types above, so they are added here.
        out << "cbbNewExtName=" + form.cbbNewExtName->currentText() << "page=" + QString::number(form.pgcOp->currentIndex())
            << "op=" + QString::number(form.OpCode());
        out.sort();
        return out;
    }
};

TEST_F(SettingsTest, TheFirstRunIsTheLayoutsInitialStateAndClosingRemembersIt)
{
    // A window that never restored settings gives the layout's initial state to compare against.
    const TMainForm fresh;
    const QStringList initial = PageState(fresh);
    // With no config file yet, restoring must change nothing: page values, sort order, client size
    // and panel width all stay as the layout sets them.
    Form->RestoreSettings(true);
    EXPECT_EQ(PageState(*Form), initial);
    EXPECT_EQ(Form->SortOrder(), TSortOrder());
    EXPECT_EQ(Find<QWidget>("SkinClient")->size(), QSize(826, 523));
    EXPECT_EQ(Form->bsSkinPanel3->width(), 249);
    EXPECT_TRUE(Rows().isEmpty());
    // Restoring only reads; the config file first appears when the window closes.
    EXPECT_FALSE(QFile::exists(ConfigDir + "/Ralvinor/ralvinor.conf"));

    Form->close();
    EXPECT_TRUE(QFile::exists(ConfigDir + "/Ralvinor/ralvinor.conf"));
    // The second run restores what the first run saved on close, which was the initial state, so
    // it must still match.
    const std::unique_ptr<TMainForm> next = NextRun();
    EXPECT_EQ(PageState(*next), initial);
}

TEST_F(SettingsTest, TheNextRunShowsTheWindowAsTheUserLeftIt)
{
    // Twelve files, so the natural order puts "Scan 12.jpg" last and the descending order chosen
    // below puts it first.
    QStringList files;
    for (int i = 1; i <= 12; ++i)
        files << QStringLiteral("Scan %1.jpg").arg(i);
    const QString dir = Folder("scans", files);
    Form->RestoreSettings(true);
    ClickFolder(dir);
    Click(Form->crbFileNameFirstUpper);
    ClickTab(TMainForm::pageRemove);
    Click(Form->crbRemoveStringExt);
    Form->edtRemoveStringExtNum->setValue(3);
    ClickTab(TMainForm::pageNumber);
    Form->edtNumberStart->setValue(5);
    Form->edtNumberBit->setValue(2);
    Type(Form->edtNumberPrefix, "Scan_");
    Click(Form->crbNumberFileName);
    Form->actSortKeys[1]->trigger();
    Form->actSortDescending->trigger();
    Form->resize(1000, 700);
    Form->bsSkinSplitter1->setSizes({300, 680});
    QApplication::processEvents();
    const QStringList state = PageState(*Form);
    const QList<int> splitter = Form->bsSkinSplitter1->sizes();
    const QStringList previews = Previews();
    // Numbering starts at 5 with two digits and the prefix, so the first preview is "Scan_05.jpg";
    // it is checked before the restart so that comparing previews afterwards proves something.
    ASSERT_EQ(previews.value(0), QStringLiteral("Scan_05.jpg"));

    const std::unique_ptr<TMainForm> next = NextRun();
    EXPECT_EQ(PageState(*next), state);
    EXPECT_EQ(next->OpCode(), quint32(TMainForm::opNumber));
    EXPECT_EQ(next->SortOrder(), (TSortOrder{TSortKey::Natural, true}));
    EXPECT_TRUE(next->actSortDescending->isChecked());
    EXPECT_EQ(next->size(), QSize(1000, 700));
    EXPECT_EQ(next->bsSkinSplitter1->sizes(), splitter);
    EXPECT_EQ(next->tvDirTree->GetPath(), dir);
    ASSERT_EQ(next->FileList()->rowCount(), 12);
    EXPECT_EQ(next->FileList()->FileName(0), QStringLiteral("Scan 12.jpg"));
    EXPECT_EQ(next->FileList()->Previews(), previews);
}

TEST_F(SettingsTest, AFolderGoneSinceAndAFolderOnTheCommandLine)
{
    const QString gone = Folder("gone", {"a.txt"});
    const QString other = Folder("other", {"b.txt"});
    Form->RestoreSettings(true);
    ClickFolder(gone);
    Form->close();
    {
        // Named on the command line: that folder, not the last one.
        std::unique_ptr<TMainForm> next = NextRun(false);
        OpenStartFolder(*next, {other});
        EXPECT_EQ(next->tvDirTree->GetPath(), other);
        // Opening `gone` again and closing saves it as the last folder, so the next run must
        // restore a folder that by then no longer exists.
        next->OpenFolder(gone);
        next->close();
    }
    ASSERT_TRUE(QDir(gone).removeRecursively());
    const std::unique_ptr<TMainForm> next = NextRun();
    // A missing last folder is dropped quietly: no modal dialog, an empty list, no session folder,
    // and the list's hint asking the user to pick a folder on the left.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(next->FileList()->rowCount(), 0);
    EXPECT_EQ(next->Session().Folder(), QString());
    EXPECT_EQ(static_cast<TFileListView*>(next->lvFiles)->Hint(), QStringLiteral("在左侧选择一个文件夹"));
}

} // namespace
