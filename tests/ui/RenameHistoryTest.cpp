// The history of rename passes in the window: reached from the file list's
// menu and the status bar, it outlives the window, takes a pass back with a
// report of the files another program changed since, exports and removes
// passes; and the start-up question about a pass cut short.
#include "MainFormFixture.h"
#include "WindowTestUtil.h"

#include "engine/PassHistory.h"
#include "engine/PassJournal.h"
#include "ui/RenameHistoryfm.h"
#include "ui/RenameReportfm.h"
#include "ui/StartupRecovery.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

using testutil::MakeFile;
using testutil::NamesIn;
using testutil::ReadAll;

// A window whose passes go to a history of the test's own.
class RenameHistoryTest : public uitest::TMainFormFixture {
public:
    QTemporaryDir State;
    QByteArray SavedState;

    void SetUp() override
    {
        ASSERT_TRUE(State.isValid());
        SavedState = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", QFile::encodeName(State.path()));
        TMainFormFixture::SetUp();
    }
    void TearDown() override
    {
        Form.reset();
        qputenv("XDG_STATE_HOME", SavedState);
    }

    QString Journals() const { return State.path() + QStringLiteral("/ralvinor"); }

    void Apply()
    {
        uitest::TBoxSeen seen;
        uitest::AnswerBox(QMessageBox::Ok, &seen);
        Click(Form->btnApp);
        ASSERT_TRUE(seen.Seen);
    }

    // Closes the window and opens a new one, as a user starting the program again.
    void Reopen()
    {
        Form->close();
        Form.reset();
        Form = std::make_unique<TMainForm>();
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    }

    // The history window, opened from the file list's menu.
    TRenameHistoryForm* OpenHistory()
    {
        emit Form->lvFiles->customContextMenuRequested(QPoint(10, 10));
        EXPECT_TRUE(Form->pmFiles->isVisible());
        EXPECT_TRUE(Form->pmFiles->actions().contains(Form->actRenameHistory));
        QTest::mouseClick(Form->pmFiles, Qt::LeftButton, {},
                          Form->pmFiles->actionGeometry(Form->actRenameHistory).center());
        TRenameHistoryForm* history = Form->HistoryForm();
        EXPECT_NE(history, nullptr);
        if (history) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(history));
        }
        return history;
    }

    static QStringList Column(const TRenameHistoryForm* h, int column)
    {
        QStringList out;
        for (int i = 0; i < h->lvHistory->topLevelItemCount(); ++i)
            out << h->lvHistory->topLevelItem(i)->text(column);
        return out;
    }

    static void Select(TRenameHistoryForm* h, int row)
    {
        QTreeWidgetItem* item = h->lvHistory->topLevelItem(row);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(h->lvHistory->viewport(), Qt::LeftButton, {}, h->lvHistory->visualItemRect(item).center());
        ASSERT_EQ(h->lvHistory->currentItem(), item);
    }
};

TEST_F(RenameHistoryTest, AnUndoFromTheHistoryOutlivesTheWindowAndLeavesOthersFilesAlone)
{
    const QString dir = Folder("photos", {});
    for (const char* f : {"a.JPG", "b.JPG", "c.JPG"})
        MakeFile(dir, f, f);
    ClickFolder(dir);
    ClickTab(TMainForm::pageExtName);
    Click(Form->crbExtNameLower);
    Apply();
    ASSERT_EQ(NamesIn(dir), QStringList({"a.jpg", "b.jpg", "c.jpg"}));

    Reopen();
    // Another program renames one of the files meanwhile.
    ASSERT_TRUE(QFile::rename(dir + "/b.jpg", dir + "/b-edited.jpg"));
    ClickFolder(dir);
    ASSERT_TRUE(Form->btnHistory->isVisible());
    Click(Form->btnHistory);
    TRenameHistoryForm* history = Form->HistoryForm();
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(history));
    EXPECT_EQ(history->lblLimit->text(), TPassHistory().LimitText());
    EXPECT_EQ(Column(history, TRenameHistoryForm::colFolder), QStringList({dir}));
    EXPECT_EQ(Column(history, TRenameHistoryForm::colOperation), QStringList({"扩展名全部小写"}));
    EXPECT_EQ(Column(history, TRenameHistoryForm::colCount), QStringList({"3"}));
    EXPECT_EQ(Column(history, TRenameHistoryForm::colState), QStringList({"完成"}));
    EXPECT_FALSE(history->btnUndo->isEnabled()) << "nothing selected";

    Select(history, 0);
    ASSERT_TRUE(history->btnUndo->isEnabled());
    uitest::TBoxSeen asked;
    uitest::AnswerBox(QMessageBox::Ok, &asked);
    Click(history->btnUndo);
    ASSERT_TRUE(asked.Seen);
    EXPECT_EQ(asked.Text, QStringLiteral("确定撤销这次重命名，将 2 个文件恢复为原来的文件名吗？"));

    EXPECT_EQ(NamesIn(dir), QStringList({"a.JPG", "b-edited.jpg", "c.JPG"}));
    EXPECT_EQ(ReadAll(dir + "/b-edited.jpg"), "b.JPG");
    EXPECT_EQ(history->lblStatus->text(), QStringLiteral("已恢复 2 个文件，1 个失败"));
    TRenameReportForm* report = history->ReportForm();
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->isVisible());
    ASSERT_EQ(report->lvReport->topLevelItemCount(), 1);
    EXPECT_EQ(report->lvReport->topLevelItem(0)->text(0), QStringLiteral("b.jpg"));
    EXPECT_EQ(report->lvReport->topLevelItem(0)->text(1), RowStateText(TRowState::Missing));
    // The undo is a pass of its own, newest first; the window listed the folder again.
    EXPECT_EQ(Column(history, TRenameHistoryForm::colState), QStringList({"完成", "部分撤销"}));
    EXPECT_TRUE(Column(history, TRenameHistoryForm::colOperation).at(0).startsWith(QStringLiteral("撤销")));
    EXPECT_EQ(Rows(), QStringList({"a.JPG", "b-edited.jpg", "c.JPG"}));

    report->close();
    QTest::keyClick(history, Qt::Key_Escape);
    EXPECT_FALSE(history->isVisible());
}

// Later passes of the folder are taken back first when the user asks for
// all of them; a pass is exported as CSV and removed from the history.
TEST_F(RenameHistoryTest, NewestFirstExportAndRemove)
{
    const QString dir = Folder("chain", {"a.txt"});
    ClickFolder(dir);
    Click(Form->crbFileNameUpper);
    Apply();
    ClickTab(TMainForm::pageReplace);
    Type(Form->edtFindString, QStringLiteral("A"));
    Type(Form->edtReplaceString, QStringLiteral("b"));
    Click(Form->btnPri);
    Apply();
    ASSERT_EQ(NamesIn(dir), QStringList({"b.txt"}));

    TRenameHistoryForm* history = OpenHistory();
    ASSERT_NE(history, nullptr);
    ASSERT_EQ(Column(history, TRenameHistoryForm::colOperation),
              QStringList({"替换“A”为“b”", "主文件名全部大写"}));

    // The CSV of the older pass, saved where the dialog is told.
    Select(history, 1);
    const QString csv = State.path() + QStringLiteral("/older.csv");
    testutil::OnNextModal([csv](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(csv);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    Click(history->btnExport);
    EXPECT_EQ(ReadAll(csv), QStringLiteral("原文件名,新文件名,备注\na.txt,A.txt,\n").toUtf8());

    uitest::TBoxSeen which;
    testutil::OnNextModal([&which](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        testutil::ReadBox(*box, &which);
        box->button(QMessageBox::Yes)->click();
    });
    Click(history->btnUndo);
    ASSERT_TRUE(which.Seen);
    which.Buttons.sort();   // in the order the platform lays them out
    QStringList buttons = {"全部撤销", "只撤销这一次", "取消"};
    buttons.sort();
    EXPECT_EQ(which.Buttons, buttons);
    EXPECT_EQ(NamesIn(dir), QStringList({"a.txt"}));
    EXPECT_EQ(Column(history, TRenameHistoryForm::colState), QStringList({"完成", "完成", "已撤销", "已撤销"}));
    EXPECT_FALSE(Form->actUndoRename->isEnabled());

    // Removed: the pass is gone from the history and from the disk.
    Select(history, 3);
    uitest::TBoxSeen removal;
    uitest::AnswerBox(QMessageBox::Ok, &removal);
    Click(history->btnRemove);
    ASSERT_TRUE(removal.Seen);
    EXPECT_EQ(history->lvHistory->topLevelItemCount(), 3);
    EXPECT_EQ(TPassHistory(Journals()).List().size(), 3u);
    EXPECT_EQ(NamesIn(dir), QStringList({"a.txt"}));
}

// Without a journal no file is renamed, and the user is told why.
TEST_F(RenameHistoryTest, APassWhoseJournalCannotBeWrittenRenamesNothing)
{
    MakeFile(State.path(), "ralvinor", "a file where the journal folder would be");
    const QString dir = Folder("nojournal", {"a.txt"});
    ClickFolder(dir);
    Click(Form->crbFileNameUpper);
    uitest::TBoxSeen confirm, error;
    testutil::OnNextModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        testutil::ReadBox(*box, &confirm);
        uitest::AnswerBox(QMessageBox::Ok, &error);   // the next box: why nothing was renamed
        box->button(QMessageBox::Ok)->click();
    });
    Click(Form->btnApp);
    ASSERT_TRUE(confirm.Seen);
    ASSERT_TRUE(error.Seen);
    EXPECT_EQ(error.Icon, QMessageBox::Critical);
    EXPECT_TRUE(error.Text.startsWith(QStringLiteral("无法写入重命名记录"))) << error.Text.toStdString();
    EXPECT_TRUE(error.Text.contains(QStringLiteral("没有重命名任何文件"))) << error.Text.toStdString();
    EXPECT_EQ(NamesIn(dir), QStringList({"a.txt"}));
    EXPECT_FALSE(Form->actUndoRename->isEnabled());
}

// ---- The start-up question ------------------------------------------------------

struct TRecoveryCase {
    const char* Name;
    QMessageBox::StandardButton Answer;   // NoButton: no question is expected
    bool FolderGone;
    QStringList After;
    bool PendingAfter;
};

class StartupRecoveryTest : public RenameHistoryTest, public ::testing::WithParamInterface<TRecoveryCase> {};

// A pass that renamed two of three files and was then killed.
TEST_P(StartupRecoveryTest, AsksAboutAPassCutShort)
{
    const TRecoveryCase& c = GetParam();
    const QString dir = Folder("cut", {});
    for (const char* f : {"a.JPG", "b.JPG", "c.JPG"})
        MakeFile(dir, f, f);
    QString id;
    {
        TPassJournalWriter w;
        const std::vector<TPassRow> rows = w.MakeRows(dir, {"a.JPG", "b.JPG", "c.JPG"}, {"a.jpg", "b.jpg", "c.jpg"});
        TPassHeader header;
        header.Folder = dir;
        header.Operation = QStringLiteral("扩展名全部小写");
        ASSERT_TRUE(w.Begin(Journals(), header, rows));
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(QFile::rename(dir + u'/' + rows[std::size_t(i)].OldName, dir + u'/' + rows[std::size_t(i)].NewName));
            w.Done(i);
        }
        id = w.Id();
    }
    if (c.FolderGone) {
        ASSERT_TRUE(QDir(dir).removeRecursively());
    }

    uitest::TBoxSeen seen;
    uitest::AnswerBox(c.Answer, &seen);
    RecoverInterruptedPasses(Form.get(), Journals());
    ASSERT_TRUE(seen.Seen);
    if (c.FolderGone) {
        EXPECT_EQ(seen.Text, FolderMissingText(dir));
    } else {
        EXPECT_EQ(seen.Text, QStringLiteral("上次在文件夹“%1”中的重命名没有完成（已重命名 2 个，共 3 个）。要撤销已完成的重命名吗？")
                                 .arg(dir));
        EXPECT_EQ(seen.Buttons, QStringList({"撤销", "保留"}));
        EXPECT_EQ(NamesIn(dir), c.After);
    }
    TPassHistory history(Journals());
    EXPECT_EQ(history.Pending().size(), c.PendingAfter ? 1u : 0u);
    TPassEntry entry;
    ASSERT_TRUE(history.Find(id, entry));
    EXPECT_EQ(entry.State, c.Answer == QMessageBox::Yes ? TPassState::Undone : TPassState::Interrupted);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, StartupRecoveryTest,
    ::testing::Values(TRecoveryCase{"Undo", QMessageBox::Yes, false, {"a.JPG", "b.JPG", "c.JPG"}, false},
                      TRecoveryCase{"Keep", QMessageBox::No, false, {"a.jpg", "b.jpg", "c.JPG"}, false},
                      TRecoveryCase{"FolderNotThere", QMessageBox::Ok, true, {}, true}),
    [](const ::testing::TestParamInfo<TRecoveryCase>& info) { return std::string(info.param.Name); });

} // namespace
