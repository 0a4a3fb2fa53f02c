/*
 * Tests the rename that never replaces an existing name, and the checks on new names, each in a
 * fresh folder. RenameNoReplace gives 0 on success or an errno value. Each test checks that value
 * and, through NamesIn and ReadAll, that no file was lost or overwritten. CheckFileName is tested
 * apart: a character to be refused is placed at every position of names from 1 to 25 units long,
 * under default rules and under ASCII-only rules.
 */
#include "platform/FileRename.h"
#include "platform/FileSystem.h"

#include "common/TestUtil.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

using testutil::MakeFile;
using testutil::NamesIn;
using testutil::ReadAll;

namespace {

struct FileRename : testutil::TFolderTest {
    void SetUp() override
    {
        TFolderTest::SetUp();
        // The trailing separator is added once here, so each test builds its paths as d plus a
        // bare name.
        d += u'/';
    }
};

TEST_F(FileRename, RenamesIntoAFreeName)
{
    MakeFile(d, QStringLiteral("a.txt"), "A");
    EXPECT_EQ(plat::RenameNoReplace(d + "a.txt", d + "b.txt"), 0);
    EXPECT_EQ(NamesIn(d), QStringList{QStringLiteral("b.txt")});
    EXPECT_EQ(ReadAll(d + "b.txt"), "A");
}

TEST_F(FileRename, NeverReplacesAFileOrAFolder)
{
    MakeFile(d, QStringLiteral("a.txt"), "A");
    MakeFile(d, QStringLiteral("b.txt"), "B");
    QDir(d).mkdir(QStringLiteral("c"));
    // A folder under the new name is refused with the same EEXIST as a file, and neither side is
    // touched.
    EXPECT_EQ(plat::RenameNoReplace(d + "a.txt", d + "b.txt"), EEXIST);
    EXPECT_EQ(plat::RenameNoReplace(d + "a.txt", d + "c"), EEXIST);
    EXPECT_EQ(ReadAll(d + "a.txt"), "A");
    EXPECT_EQ(ReadAll(d + "b.txt"), "B");
    EXPECT_TRUE(QDir(d + "c").exists());
}

TEST_F(FileRename, HardLinksAreTwoNamesOnACaseSensitiveFileSystem)
{
    MakeFile(d, QStringLiteral("a.txt"), "A");
    ASSERT_EQ(link((d + "a.txt").toLocal8Bit().constData(), (d + "b.txt").toLocal8Bit().constData()), 0);
    // Two names of one file are still distinct names here, so the rename is refused rather than
    // treated as unchanged.
    EXPECT_EQ(plat::RenameNoReplace(d + "a.txt", d + "b.txt"), EEXIST);
    EXPECT_EQ(NamesIn(d), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
}

TEST_F(FileRename, UnchangedNameSucceedsAndChangesNothing)
{
    MakeFile(d, QStringLiteral("a.txt"), "A");
    // Renaming a file to its own name succeeds without changing anything.
    EXPECT_EQ(plat::RenameNoReplace(d + "a.txt", d + "a.txt"), 0);
    // The same file reached through a doubled separator is still itself.
    EXPECT_EQ(plat::RenameNoReplace(d + "a.txt", d + "/a.txt"), 0);
    EXPECT_EQ(NamesIn(d), QStringList{QStringLiteral("a.txt")});
    // A missing file is still reported when both names are equal, so an unchanged name does not
    // skip the existence check.
    EXPECT_EQ(plat::RenameNoReplace(d + "gone.txt", d + "gone.txt"), ENOENT);
}

TEST_F(FileRename, CaseChangeOnACaseSensitiveFileSystemIsAPlainRename)
{
    MakeFile(d, QStringLiteral("photo.JPG"), "P");
    // Names that differ only in case are different names on this file system, so the file is
    // simply renamed.
    EXPECT_EQ(plat::RenameNoReplace(d + "photo.JPG", d + "photo.jpg"), 0);
    EXPECT_EQ(NamesIn(d), QStringList{QStringLiteral("photo.jpg")});
}

TEST_F(FileRename, RefusesNamesThatWouldMoveOrLoseTheFile)
{
    MakeFile(d, QStringLiteral("a.txt"), "A");
    QDir(d).mkdir(QStringLiteral("sub"));
    for (const QString& bad : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("x") + QChar(0)})
        EXPECT_NE(plat::RenameNoReplace(d + "a.txt", d + bad), 0) << bad.toStdString();
    // A slash makes a path rather than a name, while dot names other than "." and ".." are valid.
    EXPECT_FALSE(plat::IsValidFileName(u"sub/a.txt"));
    EXPECT_TRUE(plat::IsValidFileName(u".profile"));
    EXPECT_TRUE(plat::IsValidFileName(u"..."));
    // After the refused attempts a.txt is still in place and sub is still empty, so no refused
    // name moved the file.
    EXPECT_EQ(NamesIn(d), (QStringList{QStringLiteral("a.txt"), QStringLiteral("sub")}));
    EXPECT_TRUE(NamesIn(d + "sub").isEmpty());
}

TEST_F(FileRename, MissingSourceIsRefused)
{
    EXPECT_EQ(plat::RenameNoReplace(d + "none", d + "other"), ENOENT);
    // ErrorText must give some message for an errno value; its wording is not checked.
    EXPECT_FALSE(plat::ErrorText(ENOENT).isEmpty());
}

// A refused character is found wherever it stands, whether the name is read
// in blocks of code units (overlapping at the end) or one by one; printable
// ASCII passes, and so do characters beyond it where the file system takes
// them.
TEST(CheckFileName, EveryPlaceOfARefusedCharacter)
{
    const plat::TFileSystemRules ext4;   // bytes, 255 of them, no Windows rules
    plat::TFileSystemRules ascii;
    ascii.AsciiOnly = true;
    const struct {
        char16_t unit;
        plat::TNameRefusal onExt4, onAscii;
    } cases[] = {
        {u'/', plat::TNameRefusal::Slash, plat::TNameRefusal::Slash},
        {0, plat::TNameRefusal::Nul, plat::TNameRefusal::Nul},
        {0x01, plat::TNameRefusal::None, plat::TNameRefusal::NotAscii},
        {0x1F, plat::TNameRefusal::None, plat::TNameRefusal::NotAscii},
        {0x20, plat::TNameRefusal::None, plat::TNameRefusal::None},
        {0x7F, plat::TNameRefusal::None, plat::TNameRefusal::None},
        {0x80, plat::TNameRefusal::None, plat::TNameRefusal::NotAscii},
        {0x4E2D, plat::TNameRefusal::None, plat::TNameRefusal::NotAscii},
        {0xFFFF, plat::TNameRefusal::None, plat::TNameRefusal::NotAscii},
    };
    for (const auto& c : cases) {
        // Lengths up to 25 put the character at every place, both inside whole blocks and in the
        // overlapping tail a block reader takes at the end.
        for (int length = 1; length <= 25; ++length) {
            for (int at = 0; at < length; ++at) {
                QString name(length, u'a');
                name[at] = QChar(c.unit);
                EXPECT_EQ(plat::CheckFileName(name, ext4), c.onExt4) << int(c.unit) << " at " << at << " of " << length;
                EXPECT_EQ(plat::CheckFileName(name, ascii), c.onAscii) << int(c.unit) << " at " << at << " of " << length;
            }
        }
    }
    EXPECT_EQ(plat::CheckFileName(QString(255, u'x'), ext4), plat::TNameRefusal::None);
    // The default rules accept at most 255 units of ASCII, and one more is TooLong.
    EXPECT_EQ(plat::CheckFileName(QString(256, u'x'), ext4), plat::TNameRefusal::TooLong);
}

} // namespace
