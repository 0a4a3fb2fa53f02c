// The progress window of long passes: when it comes up, what it says, and
// what its Cancel leaves on the disk.
#include "MainFormFixture.h"
#include "WindowTestUtil.h"

#include "ui/CaptionBar.h"
#include "ui/RenameProgressfm.h"
#include "ui/RenameReportfm.h"
#include "ui/SkinForm.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

using testutil::MakeFile;
using testutil::NamesIn;
using testutil::ReadAll;

// Every progress window that comes up, as it first shows; `OnShow` may
// drive it from there.
class TProgressWatch : public QObject {
public:
    struct TSeen {
        QString Title, Caption, Bar, File, Button;
        bool Modal = false;
    };
    std::vector<TSeen> Seen;
    std::function<void(TRenameProgressForm*)> OnShow;

    TProgressWatch() { qApp->installEventFilter(this); }
    ~TProgressWatch() override { qApp->removeEventFilter(this); }

    QStringList Titles() const
    {
        QStringList out;
        for (const TSeen& s : Seen)
            out << s.Title;
        return out;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* form = qobject_cast<TRenameProgressForm*>(watched);
        if (form && event->type() == QEvent::Show) {
            Seen.push_back({form->windowTitle(), form->bsBusinessSkinForm1->CaptionBar->Title->text(),
                            form->pbProgress->text(), form->lblFile->text(), form->btnCancel->text(),
                            form->windowModality() == Qt::ApplicationModal});
            if (OnShow)
                OnShow(form);
        }
        return false;
    }
};

class PassProgressTest : public uitest::TMainFormFixture {
public:
    // Numbering from 0 on 1.txt, 2.txt, ...: each file takes the name the
    // one before it has just left.
    QString Chain(int n)
    {
        const QString dir = Folder("chain", {});
        for (int i = 1; i <= n; ++i)
            MakeFile(dir, QStringLiteral("%1.txt").arg(i), QByteArray::number(i));
        ClickFolder(dir);
        ClickTab(TMainForm::pageNumber);
        Form->edtNumberStart->setValue(0);
        Form->edtNumberBit->setValue(0);
        Click(Form->crbNumberFileName);
        return dir;
    }

    void Apply()
    {
        uitest::TBoxSeen seen;
        uitest::AnswerBox(QMessageBox::Ok, &seen);
        Click(Form->btnApp);
        ASSERT_TRUE(seen.Seen);
    }

    // Clicks a new folder of `n` files, f0000.txt, f0001.txt, ..., every
    // pass showing its window at once and the window cancelled as it shows.
    // The files' names, in the order the list shows them.
    QStringList ListCancelled(const char* folder, int n, TProgressWatch& watch)
    {
        QStringList files;
        for (int i = 0; i < n; ++i)
            files << QStringLiteral("f%1.txt").arg(i, 4, 10, QChar(u'0'));
        const QString dir = Folder(folder, files);
        Form->ProgressTiming = {0, 0};
        watch.OnShow = [](TRenameProgressForm* form) { form->btnCancel->click(); };
        ClickFolder(dir);
        return files;
    }

    uitest::TBoxSeen Undo()
    {
        uitest::TBoxSeen seen;
        uitest::AnswerBox(QMessageBox::Ok, &seen);
        Form->actUndoRename->trigger();
        EXPECT_TRUE(seen.Seen);
        return seen;
    }
};

TEST_F(PassProgressTest, CancelStopsAChainBetweenTwoRenamesAndUndoTakesBackExactlyThose)
{
    Form->ProgressTiming = {0, 0};   // up at once, updated at every step
    const QString dir = Chain(5);
    TProgressWatch watch;
    watch.OnShow = [](TRenameProgressForm* form) {
        if (form->windowTitle() != QStringLiteral("正在重命名…"))
            return;
        QObject::connect(form->pbProgress, &QProgressBar::valueChanged, form, [form](int done) {
            if (done == 2)
                form->btnCancel->click();
        });
    };
    Apply();

    EXPECT_EQ(NamesIn(dir), QStringList({"0.txt", "1.txt", "3.txt", "4.txt", "5.txt"}));
    EXPECT_EQ(ReadAll(dir + "/0.txt"), "1");
    EXPECT_EQ(ReadAll(dir + "/1.txt"), "2");
    EXPECT_EQ(Form->lblResult->text(), QStringLiteral("已重命名 2 个文件，0 个失败，已取消，其余 3 个未尝试"));
    ASSERT_TRUE(Form->btnReport->isVisible());
    Click(Form->btnReport);
    ASSERT_NE(Form->ReportForm(), nullptr);
    EXPECT_EQ(Form->ReportForm()->lblSummary->text(),
              QStringLiteral("已重命名 2 个文件，0 个失败，已取消，其余 3 个未尝试。"));
    Form->ReportForm()->close();
    EXPECT_EQ(Rows(), QStringList({"0.txt", "1.txt", "3.txt", "4.txt", "5.txt"}));

    watch.OnShow = nullptr;
    EXPECT_EQ(Undo().Text, QStringLiteral("确定撤销上次的重命名，将 2 个文件恢复为原来的文件名吗？"));
    EXPECT_EQ(NamesIn(dir), QStringList({"1.txt", "2.txt", "3.txt", "4.txt", "5.txt"}));
    EXPECT_EQ(ReadAll(dir + "/1.txt"), "1");
    EXPECT_EQ(ReadAll(dir + "/2.txt"), "2");
    EXPECT_EQ(Form->lblResult->text(), QStringLiteral("已恢复 2 个文件，0 个失败"));
}

TEST_F(PassProgressTest, EachLongPassNamesItselfAndCountsItsFiles)
{
    Form->ProgressTiming = {0, 0};
    TProgressWatch watch;
    const QString dir = Chain(3);
    Apply();
    Undo();

    const QStringList reading = {QStringLiteral("正在读取文件夹…")};
    EXPECT_EQ(watch.Titles(), reading + QStringList{QStringLiteral("正在重命名…")} + reading +
                                  QStringList{QStringLiteral("正在撤销…")} + reading);
    // As each first shows: the first file of the pass, the undo newest first.
    const TProgressWatch::TSeen& rename = watch.Seen.at(1);
    EXPECT_EQ(rename.Caption, rename.Title);
    EXPECT_EQ(rename.Bar, QStringLiteral("1 / 3"));
    EXPECT_EQ(rename.File, QStringLiteral("1.txt"));
    const TProgressWatch::TSeen& undo = watch.Seen.at(3);
    EXPECT_EQ(undo.Bar, QStringLiteral("1 / 3"));
    EXPECT_EQ(undo.File, QStringLiteral("2.txt"));
    const TProgressWatch::TSeen& reload = watch.Seen.at(4);
    EXPECT_EQ(reload.Bar, QStringLiteral("3 / 3"));
    EXPECT_EQ(reload.File, QStringLiteral("3.txt"));
    for (const TProgressWatch::TSeen& s : watch.Seen) {
        EXPECT_EQ(s.Button, QStringLiteral("取消"));
        EXPECT_TRUE(s.Modal);
    }
    EXPECT_EQ(NamesIn(dir), QStringList({"1.txt", "2.txt", "3.txt"}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);   // each went with its pass
}

TEST_F(PassProgressTest, AShortPassShowsNoProgressWindow)
{
    TProgressWatch watch;
    Chain(3);
    Apply();
    Undo();
    Click(Form->btnRefresh);
    EXPECT_EQ(Form->lblResult->text(), QStringLiteral("已恢复 3 个文件，0 个失败"));
    EXPECT_TRUE(watch.Seen.empty());
}

TEST_F(PassProgressTest, ACancelledReloadListsWhatItReadAndSaysSo)
{
    TProgressWatch watch;
    const QStringList files = ListCancelled("many", 600, watch);
    EXPECT_EQ(Rows(), files.mid(0, 256));
    EXPECT_EQ(Form->lblPlan->text(),
              QStringLiteral("已取消读取文件夹：只列出了 256 个文件，其余 344 个未列出；将重命名 0 个文件，256 个未改变，0 个冲突"));
}

// The folder itself may be slow to read (a network share, a slow card): the
// window comes up while it is read, with no count known yet, and a stop
// there lists nothing rather than a part of the folder in no order.
TEST_F(PassProgressTest, ACancelWhileTheFolderIsReadListsNothing)
{
    TProgressWatch watch;
    const QStringList files = ListCancelled("slow", 1500, watch);
    ASSERT_EQ(watch.Seen.size(), 1u);
    EXPECT_EQ(watch.Seen[0].Title, QStringLiteral("正在读取文件夹…"));
    EXPECT_EQ(watch.Seen[0].Bar, QString());   // no total yet: a busy bar
    EXPECT_TRUE(files.contains(watch.Seen[0].File)) << watch.Seen[0].File.toStdString();
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_EQ(Form->lblPlan->text(), QStringLiteral("已取消读取文件夹：未列出任何文件"));
    EXPECT_FALSE(Form->btnApp->isEnabled());

    // Read to its end, the same folder lists in full.
    watch.OnShow = nullptr;
    Click(Form->btnRefresh);
    EXPECT_EQ(Rows(), files);
}

} // namespace
