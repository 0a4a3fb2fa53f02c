// What the status bar and the undo question tell the user when the window no
// longer shows what a click would do.
#include "MainFormFixture.h"
#include "WindowTestUtil.h"

#include <QAction>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

namespace {

using testutil::NamesIn;

using WindowStatusTest = uitest::TMainFormFixture;

const QString Stale = QStringLiteral("预览已过期，请按“预览”重新预览");

struct TStaleCase {
    const char* Name;
    std::function<void(TMainForm&)> Choose;   // picks the operation
    std::function<void(TMainForm&)> Other;    // changes a control it does not read
    std::function<void(TMainForm&)> Read;     // changes a control it reads
};

TEST_F(WindowStatusTest, AControlTheOperationReadsMarksThePreviewOutOfDateUntilTheNextPreview)
{
    ClickFolder(Folder("f", {"a1.txt", "b2.txt"}));
    const TStaleCase cases[] = {
        {"Replace", [](TMainForm& f) { f.pgcOp->setCurrentIndex(TMainForm::pageReplace); },
         [](TMainForm& f) { f.edtInsertString->setText("x"); }, [](TMainForm& f) { f.edtFindString->setText("1"); }},
        {"Numbering",
         [](TMainForm& f) {
             f.pgcOp->setCurrentIndex(TMainForm::pageNumber);
             f.crbNumberFileName->setChecked(true);
         },
         [](TMainForm& f) { f.edtReplaceString->setText("y"); }, [](TMainForm& f) { f.edtNumberStart->setValue(7); }},
        {"RemoveRange",
         [](TMainForm& f) {
             f.pgcOp->setCurrentIndex(TMainForm::pageRemove);
             f.crbRemoveStringExt->setChecked(true);
         },
         [](TMainForm& f) { f.edtRemoveString->setText("a"); },
         [](TMainForm& f) { f.edtRemoveStringExtNum->setValue(2); }},
        {"Insert", [](TMainForm& f) { f.pgcOp->setCurrentIndex(TMainForm::pageInsert); },
         [](TMainForm& f) { f.edtNumberPrefix->setText("p"); }, [](TMainForm& f) { f.edtInsertPos->setValue(2); }},
    };
    for (const TStaleCase& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Choose(*Form);
        const QString plan = Form->lblPlan->text();
        ASSERT_TRUE(plan.startsWith(QStringLiteral("将重命名")));
        c.Other(*Form);
        EXPECT_EQ(Form->lblPlan->text(), plan);
        const QStringList previews = Previews();
        c.Read(*Form);
        EXPECT_EQ(Form->lblPlan->text(), Stale);
        EXPECT_EQ(Previews(), previews);   // the column waits for the user
        Click(Form->btnPri);
        EXPECT_TRUE(Form->lblPlan->text().startsWith(QStringLiteral("将重命名")));
    }
}

TEST_F(WindowStatusTest, TheUndoQuestionNamesTheFolderWhenAnotherOneIsListed)
{
    const QString a = Folder("a", {"x.txt"});
    const QString b = Folder("b", {"y.txt"});
    ClickFolder(a);
    Click(Form->crbFileNameUpper);
    // The selection moves without a click: the reload after Apply lists b.
    ASSERT_TRUE(Form->tvDirTree->SelectPath(b));
    uitest::TBoxSeen applied;
    uitest::AnswerBox(QMessageBox::Ok, &applied);
    Click(Form->btnApp);
    ASSERT_TRUE(applied.Seen);
    ASSERT_EQ(NamesIn(a), QStringList({"X.txt"}));
    ASSERT_EQ(Rows(), QStringList({"y.txt"}));

    uitest::TBoxSeen asked;
    uitest::AnswerBox(QMessageBox::Ok, &asked);
    Form->actUndoRename->trigger();
    EXPECT_EQ(asked.Text,
              QStringLiteral("确定撤销上次在文件夹“%1”中的重命名，将 1 个文件恢复为原来的文件名吗？").arg(a));
    EXPECT_EQ(NamesIn(a), QStringList({"x.txt"}));
    EXPECT_EQ(NamesIn(b), QStringList({"y.txt"}));
}

} // namespace
