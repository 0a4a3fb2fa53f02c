// What the undo question tells the user when the window no longer shows the
// folder it would undo in.
#include "MainFormFixture.h"
#include "WindowTestUtil.h"

#include <QAction>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

namespace {

using testutil::NamesIn;

using WindowStatusTest = uitest::TMainFormFixture;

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
