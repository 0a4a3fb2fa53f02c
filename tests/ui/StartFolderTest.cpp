// The folder named on the command line, as a file manager's "Open with"
// passes it: listed as a click on it in the tree would list it.
#include "MainFormFixture.h"

#include "ui/StartFolder.h"

#include "platform/CodePage.h"

#include <QDir>
#include <QFile>
#include <QRadioButton>

#include <cstdio>
#include <sys/stat.h>

namespace {

struct TArgCase {
    const char* Name;
    QStringList Args;      // "{tmp}" stands for the temporary folder
    const char* Listed;    // under the temporary folder; null: nothing listed
    QStringList Rows;
    int ErrorLines;        // lines on stderr
};

class StartFolderTest : public uitest::TMainFormFixture, public ::testing::WithParamInterface<TArgCase> {};

TEST_P(StartFolderTest, ListsTheNamedFolderOrSaysWhyNot)
{
    const TArgCase& c = GetParam();
    Folder("d", {"1.txt", "2.txt"});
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
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, StartFolderTest,
    ::testing::Values(
        TArgCase{"NoArgument", {}, nullptr, {}, 0},
        TArgCase{"Path", {"{tmp}/d"}, "d", {"1.txt", "2.txt"}, 0},
        TArgCase{"PathWithFinalSlash", {"{tmp}/d/"}, "d", {"1.txt", "2.txt"}, 0},
        TArgCase{"HiddenFolder", {"{tmp}/.h"}, ".h", {"3.txt"}, 0},
        TArgCase{"File", {"{tmp}/d/2.txt"}, "d", {"1.txt", "2.txt"}, 0},
        TArgCase{"FileUrl", {"file://{tmp}/%E7%9B%B8%E5%86%8C%202011"}, "相册 2011", {"IMG_1.jpg"}, 0},
        TArgCase{"FileUrlOfAFile", {"file://{tmp}/d/1.txt"}, "d", {"1.txt", "2.txt"}, 0},
        TArgCase{"FileUrlOfLocalhost", {"file://localhost{tmp}/d"}, "d", {"1.txt", "2.txt"}, 0},
        TArgCase{"MissingFolder", {"{tmp}/missing"}, nullptr, {}, 1},
        TArgCase{"FileUrlOfAnotherMachine", {"file://server{tmp}/d"}, nullptr, {}, 1},
        TArgCase{"OtherScheme", {"sftp://server{tmp}/d"}, nullptr, {}, 1},
        TArgCase{"AnOption", {"--help"}, nullptr, {}, 1},
        TArgCase{"TwoFolders", {"{tmp}/d", "{tmp}/.h"}, "d", {"1.txt", "2.txt"}, 1}),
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

} // namespace
