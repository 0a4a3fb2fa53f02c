// The folder named on the command line, as a file manager's "Open with"
// passes it: listed as a click on it in the tree would list it. Files named
// there, as a file manager passes its selection: their folder, listing only
// them.
#include "MainFormFixture.h"
#include "WindowTestUtil.h"

#include "ui/StartFolder.h"

#include "platform/CodePage.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TArgCase {
    const char* Name;
    QStringList Args;      // "{tmp}" stands for the temporary folder
    const char* Listed;    // under the temporary folder; null: nothing listed
    QStringList Rows;
    int ErrorLines;        // lines on stderr
    bool Selection;        // only the files given are listed
};

class StartFolderTest : public uitest::TMainFormFixture, public ::testing::WithParamInterface<TArgCase> {};

TEST_P(StartFolderTest, ListsTheNamedFolderOrSaysWhyNot)
{
    const TArgCase& c = GetParam();
    Folder("d", {"1.txt", "2.txt", ".3.txt"});
    Folder(QStringLiteral("相册 2011"), {"IMG_1.jpg"});
    Folder(".h", {"3.txt"});
    QStringList args;
    for (QString a : c.Args)
        args << a.replace(QLatin1String("{tmp}"), Tmp.path());

    testing::internal::CaptureStderr();
    OpenStartFolder(*Form, args);
    const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());

    const QString listed = c.Listed ? Tmp.path() + u'/' + QString::fromUtf8(c.Listed) : QString();
    EXPECT_EQ(Form->tvDirTree->GetPath(), listed);
    EXPECT_EQ(Rows(), c.Rows);
    EXPECT_EQ(err.count(u'\n'), c.ErrorLines) << err.toStdString();
    if (c.ErrorLines > 0) {
        EXPECT_TRUE(err.startsWith(QLatin1String("ralvinor: "))) << err.toStdString();
    }
    // The filter box says what is listed: a selection, or the folder through its filter.
    EXPECT_EQ(Form->cbbExt->lineEdit()->placeholderText(),
              c.Selection ? QStringLiteral("已选 %1 个文件").arg(c.Rows.size()) : QString());
    EXPECT_EQ(Form->cbbExt->currentText(), c.Selection ? QString() : QStringLiteral("*.*"));
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, StartFolderTest,
    ::testing::Values(
        TArgCase{"NoArgument", {}, nullptr, {}, 0, false},
        TArgCase{"Path", {"{tmp}/d"}, "d", {"1.txt", "2.txt"}, 0, false},
        TArgCase{"PathWithFinalSlash", {"{tmp}/d/"}, "d", {"1.txt", "2.txt"}, 0, false},
        TArgCase{"HiddenFolder", {"{tmp}/.h"}, ".h", {"3.txt"}, 0, false},
        TArgCase{"File", {"{tmp}/d/2.txt"}, "d", {"2.txt"}, 0, true},
        TArgCase{"FileUrl", {"file://{tmp}/%E7%9B%B8%E5%86%8C%202011"}, "相册 2011", {"IMG_1.jpg"}, 0, false},
        TArgCase{"FileUrlOfAFile", {"file://{tmp}/d/1.txt"}, "d", {"1.txt"}, 0, true},
        TArgCase{"FileUrlOfLocalhost", {"file://localhost{tmp}/d"}, "d", {"1.txt", "2.txt"}, 0, false},
        TArgCase{"MissingFolder", {"{tmp}/missing"}, nullptr, {}, 1, false},
        TArgCase{"FileUrlOfAnotherMachine", {"file://server{tmp}/d"}, nullptr, {}, 1, false},
        TArgCase{"OtherScheme", {"sftp://server{tmp}/d"}, nullptr, {}, 1, false},
        TArgCase{"AnOption", {"--help"}, nullptr, {}, 1, false},
        TArgCase{"TwoFolders", {"{tmp}/d", "{tmp}/.h"}, "d", {"1.txt", "2.txt"}, 1, false},
        // Several files: their folder, listing them in its own order, each once.
        TArgCase{"FilesOfOneFolder", {"{tmp}/d/2.txt", "{tmp}/d/1.txt", "{tmp}/d/./2.txt"}, "d",
                 {"1.txt", "2.txt"}, 0, true},
        TArgCase{"FilesAsUrlsAndPaths", {"file://{tmp}/d/2.txt", "{tmp}/d/1.txt"}, "d", {"1.txt", "2.txt"}, 0, true},
        // The first that names something decides the folder; the rest of
        // another folder, or a folder, are left out and named.
        TArgCase{"FilesOfTwoFolders",
                 {"{tmp}/d/2.txt", "{tmp}/相册 2011/IMG_1.jpg", "{tmp}/.h/3.txt", "{tmp}/d/1.txt"}, "d",
                 {"1.txt", "2.txt"}, 1, true},
        TArgCase{"FileThenFolder", {"{tmp}/d/1.txt", "{tmp}/d"}, "d", {"1.txt"}, 1, true},
        TArgCase{"FolderThenFile", {"{tmp}/d", "{tmp}/d/1.txt"}, "d", {"1.txt", "2.txt"}, 1, false},
        TArgCase{"MissingThenFile", {"{tmp}/d/gone.txt", "{tmp}/d/2.txt"}, "d", {"2.txt"}, 1, true},
        TArgCase{"MissingAndAnotherFolder", {"{tmp}/gone", "{tmp}/d/2.txt", "{tmp}/.h"}, "d", {"2.txt"}, 2, true},
        // A file the list never shows is named on stderr.
        TArgCase{"HiddenFile", {"{tmp}/d/.3.txt", "{tmp}/d/1.txt"}, "d", {"1.txt"}, 1, true}),
    [](const ::testing::TestParamInfo<TArgCase>& info) { return std::string(info.param.Name); });

using StartFolderWindowTest = uitest::TMainFormFixture;

TEST_F(StartFolderWindowTest, RelativePathIsTakenFromTheWorkingFolder)
{
    Folder("d", {"1.txt"});
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Tmp.path()));
    OpenStartFolder(*Form, {QStringLiteral("d")});
    QDir::setCurrent(before);
    EXPECT_EQ(Form->tvDirTree->GetPath(), Tmp.path() + QStringLiteral("/d"));
    EXPECT_EQ(Rows(), QStringList({"1.txt"}));
}

// A folder whose name is GBK bytes, as a file manager's "Open with" or a
// terminal passes it: the argument is taken as bytes and lists the folder.
TEST_F(StartFolderWindowTest, FolderNamedInGbkBytes)
{
    const QByteArray gbk("\xD5\xD5\xC6\xAC");   // 照片
    const QByteArray dir = QFile::encodeName(Tmp.path()) + '/' + gbk;
    ASSERT_EQ(::mkdir(dir.constData(), 0755), 0);
    const QByteArray file = dir + "/IMG_1.jpg";
    FILE* f = std::fopen(file.constData(), "w");
    ASSERT_TRUE(f && std::fclose(f) == 0);

    QByteArray program("ralvinor"), argument = dir + '/';
    char* argv[] = {program.data(), argument.data(), nullptr};
    const QStringList args = ProgramArguments(2, argv);
    ASSERT_EQ(args.size(), 1);
    EXPECT_EQ(plat::EncodeFileName(args[0]), argument);

    testing::internal::CaptureStderr();
    OpenStartFolder(*Form, args);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(plat::EncodeFileName(Form->tvDirTree->GetPath()), dir);
    EXPECT_EQ(Rows(), QStringList({"IMG_1.jpg"}));

    // The same folder from the working folder, and as a file of it.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Tmp.path()));
    EXPECT_EQ(plat::EncodeFileName(FolderOfPath(plat::DecodeFileName(gbk + "/IMG_1.jpg"))), dir);
    QDir::setCurrent(before);
    const QByteArray url = "file://" + QFile::encodeName(Tmp.path()) + '/' + gbk.toPercentEncoding();
    EXPECT_EQ(plat::EncodeFileName(FolderOfArgument(QString::fromLatin1(url))), dir);
}

TEST_F(StartFolderWindowTest, ListsAsAClickOnTheFolderWould)
{
    const QString dir = Folder("d", {"b.txt", "a.TXT", ".x"});
    ClickFolder(dir);
    const QStringList clicked = Rows();
    ClickTab(TMainForm::pageFileName);
    Click(Form->crbFileNameUpper);
    ClickFolder(Tmp.path());
    ASSERT_EQ(Form->tvDirTree->GetPath(), Tmp.path());

    OpenStartFolder(*Form, {dir});
    EXPECT_EQ(Rows(), clicked);
    // The chosen operation previews the new listing, as after a click.
    EXPECT_EQ(Previews(), QStringList({"A.TXT", "B.txt"}));
}

// The files a file manager passes stay the rows through a refresh, an
// apply and its undo, under the names they have; the file beside them is
// never listed nor touched. A change of the filter lists the folder again.
TEST_F(StartFolderWindowTest, GivenFilesStayTheRowsUntilTheFilterChanges)
{
    const QString dir = Folder("d", {"a.txt", "b.txt", "c.jpg", "e.txt"});
    OpenStartFolder(*Form, {dir + QStringLiteral("/c.jpg"), dir + QStringLiteral("/a.txt"),
                            dir + QStringLiteral("/e.txt")});
    ASSERT_EQ(Rows(), QStringList({"a.txt", "c.jpg", "e.txt"}));
    QLineEdit* filter = Form->cbbExt->lineEdit();
    EXPECT_EQ(filter->placeholderText(), QStringLiteral("已选 3 个文件"));
    // Said again in full beside the narrow box.
    const QLabel* note = Find<QLabel>("lblSelection");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), QStringLiteral("已选 3 个文件"));
    EXPECT_TRUE(note->isVisible());

    // Refresh (F5): a file gone since drops out, a new one does not come in.
    ASSERT_TRUE(QFile::remove(dir + QStringLiteral("/e.txt")));
    testutil::MakeFile(dir, QStringLiteral("d.txt"));
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    QTest::keyClick(Form->lvFiles, Qt::Key_F5);
    EXPECT_EQ(Rows(), QStringList({"a.txt", "c.jpg"}));
    EXPECT_EQ(filter->placeholderText(), QStringLiteral("已选 2 个文件"));

    ClickTab(TMainForm::pageFileName);
    Click(Form->crbFileNameUpper);
    ASSERT_EQ(Previews(), QStringList({"A.txt", "C.jpg"}));
    uitest::TBoxSeen seen;
    uitest::AnswerBox(QMessageBox::Ok, &seen);
    Click(Form->btnApp);
    ASSERT_TRUE(seen.Seen);
    // The folder as listed is the folder on disk: no reread, no note.
    EXPECT_EQ(seen.Text, QStringLiteral("将重命名 2 个文件\n确定应用新文件名吗？"));
    EXPECT_EQ(testutil::NamesIn(dir), QStringList({"A.txt", "C.jpg", "b.txt", "d.txt"}));
    EXPECT_EQ(Rows(), QStringList({"A.txt", "C.jpg"}));
    EXPECT_EQ(filter->placeholderText(), QStringLiteral("已选 2 个文件"));

    uitest::AnswerBox(QMessageBox::Ok, &seen);
    Form->actUndoRename->trigger();
    EXPECT_EQ(testutil::NamesIn(dir), QStringList({"a.txt", "b.txt", "c.jpg", "d.txt"}));
    EXPECT_EQ(Rows(), QStringList({"a.txt", "c.jpg"}));

    // Another filter: the folder through it, as after any filter change.
    PickFilter(QStringLiteral("*.txt"));
    EXPECT_EQ(Rows(), QStringList({"a.txt", "b.txt", "d.txt"}));
    EXPECT_EQ(filter->placeholderText(), QString());
    EXPECT_FALSE(note->isVisible());
    EXPECT_EQ(Form->cbbExt->currentText(), QStringLiteral("*.txt"));
}

// Another folder picked in the tree lists whole folders again, through the
// filter the selection put aside; so does the selection's folder dropped on
// the window.
TEST_F(StartFolderWindowTest, AnotherFolderEndsTheSelection)
{
    const QString dir = Folder("d", {"a.txt", "b.txt"});
    const QString other = Folder("o", {"x.txt"});
    OpenStartFolder(*Form, {dir + QStringLiteral("/b.txt")});
    ASSERT_EQ(Rows(), QStringList({"b.txt"}));
    ASSERT_EQ(Form->cbbExt->currentText(), QString());

    ClickFolder(other);
    EXPECT_EQ(Rows(), QStringList({"x.txt"}));
    EXPECT_EQ(Form->cbbExt->currentText(), QStringLiteral("*.*"));
    EXPECT_EQ(Form->cbbExt->lineEdit()->placeholderText(), QString());
    ClickFolder(dir);
    EXPECT_EQ(Rows(), QStringList({"a.txt", "b.txt"}));

    OpenStartFolder(*Form, {dir + QStringLiteral("/b.txt")});
    ASSERT_EQ(Rows(), QStringList({"b.txt"}));
    EXPECT_TRUE(Form->OpenFolder(dir));
    EXPECT_EQ(Rows(), QStringList({"a.txt", "b.txt"}));
    EXPECT_EQ(Form->cbbExt->currentText(), QStringLiteral("*.*"));
}

// Typing a filter over the selection's note starts the listing through it.
TEST_F(StartFolderWindowTest, TypingAFilterEndsTheSelection)
{
    const QString dir = Folder("d", {"a.txt", "b.jpg", "c.txt"});
    OpenStartFolder(*Form, {dir + QStringLiteral("/c.txt")});
    ASSERT_EQ(Rows(), QStringList({"c.txt"}));
    QTest::keyClicks(Form->cbbExt->lineEdit(), QStringLiteral("*"));
    EXPECT_EQ(Rows(), QStringList({"a.txt", "b.jpg", "c.txt"}));
    EXPECT_EQ(Form->cbbExt->currentText(), QStringLiteral("*"));
}

} // namespace
