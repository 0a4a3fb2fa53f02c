/*
 * Tests TRenameFile's splitting of a path, each of its name operations and TRenameFiles' loading
 * of a folder. Every operation returns the name it would give. When called with rename false, it
 * is a preview that changes neither the entry nor the caller's failed flag. When called with
 * rename true, it renames on disk, sets NewFullName and writes the flag. One table of worked
 * examples drives both the preview test and the on-disk test, so each expected name is checked
 * both ways. A last test repeats the operations on names stored in GBK bytes and checks the bytes
 * written back.
 */
#include "engine/Renamefile.h"
#include "platform/CodePage.h"
#include "platform/DirSearch.h"

#include "common/TestUtil.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <unistd.h>

using testutil::MakeFile;
using testutil::NamesIn;
using testutil::ReadAll;

namespace {

// Builds an entry from a path string alone, without touching the disk. Dir, BaseName, ExtName and
// the file name are split from this path.
TRenameFile Entry(const QString& path)
{
    TRenameFile f;
    f.SetFullName(path);
    return f;
}

// The extension starts at the last dot of the file name. A name that starts with its only dot is
// all extension with an empty base. A trailing dot is an extension of just ".". A dot in a folder
// name is ignored. A name with no folder gets "./" as its Dir.
TEST(RenameFileSplit, Table)
{
    const struct {
        const char* path;
        const char* dir;
        const char* base;
        const char* ext;
        const char* name;
    } cases[] = {
        {"/photos/IMG_001.JPG", "/photos/", "IMG_001", ".JPG", "IMG_001.JPG"},
        {"/docs/archive.tar.gz", "/docs/", "archive.tar", ".gz", "archive.tar.gz"},
        {"/docs/README", "/docs/", "README", "", "README"},
        {"/docs/.profile", "/docs/", "", ".profile", ".profile"},
        {"/my.dir/file", "/my.dir/", "file", "", "file"},
        {"/root.txt", "//", "root", ".txt", "root.txt"},     // the root keeps its "/", then one more
        {"//doubled.txt", "///", "doubled", ".txt", "doubled.txt"},
        {"/a//b.c", "/a///", "b", ".c", "b.c"},   // repeated separators are carried along
        {"/docs/trailing.", "/docs/", "trailing", ".", "trailing."},
        {"bare.txt", "./", "bare", ".txt", "bare.txt"},
    };
    for (const auto& c : cases) {
        const TRenameFile f = Entry(QString::fromUtf8(c.path));
        EXPECT_EQ(f.FullName(), QString::fromUtf8(c.path));
        // A freshly set entry has no planned new name.
        EXPECT_TRUE(f.NewFullName.isEmpty());
        EXPECT_EQ(f.Dir, QString::fromUtf8(c.dir)) << c.path;
        EXPECT_EQ(f.BaseName(), QString::fromUtf8(c.base)) << c.path;
        EXPECT_EQ(f.ExtName, QString::fromUtf8(c.ext)) << c.path;
        EXPECT_EQ(f.GetFileName(), QString::fromUtf8(c.name)) << c.path;
    }
}

using TOp = std::function<QString(TRenameFile&, bool rename, bool& failed)>;

// One worked example: the starting file name, a label, the operation, the name it must return, and
// whether it returns at once without renaming.
struct TExample {
    const char* file;
    const char* what;
    TOp op;
    const char* expected;
    bool skipsRename = false;   // the name is returned at once, nothing is attempted
};

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

// Each table row yields its own label. Replacement is case-sensitive, left to right and without
// overlap: "aaa" gives "ba", and "ab" with a→aa gives "aab" without rescanning.
// RemoveStringExt(start, count) counts from 1 and clips at the base's end: (6,10) on the
// 8-character base "IMG_0001" leaves "IMG_0". A start past the base, or a count of 0, changes
// nothing. InsertString at 1 or below puts the text first. Position 6 on the 5-character base
// "photo" appends it, and 7 is past the end. NewExtName appends its text as given, so "md" gives
// "notesmd".
const TExample kExamples[] = {
    {"my photo.JPG", "BaseNameUpper", [](TRenameFile& f, bool r, bool& x) { return f.BaseNameUpper(r, x); }, "MY PHOTO.JPG"},
    {"My Photo.JPG", "BaseNameLower", [](TRenameFile& f, bool r, bool& x) { return f.BaseNameLower(r, x); }, "my photo.JPG"},
    {"my photo.jpg", "BaseNameFirstUpper", [](TRenameFile& f, bool r, bool& x) { return f.BaseNameFirstUpper(r, x); }, "My photo.jpg"},
    {"2011_report.txt", "BaseNameFirstUpper", [](TRenameFile& f, bool r, bool& x) { return f.BaseNameFirstUpper(r, x); }, "2011_Report.txt"},
    {"中文abc.txt", "BaseNameFirstUpper", [](TRenameFile& f, bool r, bool& x) { return f.BaseNameFirstUpper(r, x); }, "中文Abc.txt"},
    {"2011.txt", "BaseNameFirstUpper", [](TRenameFile& f, bool r, bool& x) { return f.BaseNameFirstUpper(r, x); }, "2011.txt"},
    {"photo.JPG", "ExtNameLower", [](TRenameFile& f, bool r, bool& x) { return f.ExtNameLower(r, x); }, "photo.jpg"},
    {"photo.jpg", "ExtNameUpper", [](TRenameFile& f, bool r, bool& x) { return f.ExtNameUpper(r, x); }, "photo.JPG"},
    {"README", "ExtNameUpper", [](TRenameFile& f, bool r, bool& x) { return f.ExtNameUpper(r, x); }, "README"},
    {"notes.txt", "NewExtName .md", [](TRenameFile& f, bool r, bool& x) { return f.NewExtName(S(".md"), r, x); }, "notes.md"},
    {"notes.txt", "NewExtName md", [](TRenameFile& f, bool r, bool& x) { return f.NewExtName(S("md"), r, x); }, "notesmd"},
    {"README", "NewExtName .txt", [](TRenameFile& f, bool r, bool& x) { return f.NewExtName(S(".txt"), r, x); }, "README.txt"},
    {"IMG_0001.JPG", "NewBaseName", [](TRenameFile& f, bool r, bool& x) { return f.NewBaseName(S("Trip-01"), r, x); }, "Trip-01.JPG"},
    {"a_b_c.txt", "Replace _ by space", [](TRenameFile& f, bool r, bool& x) { return f.ReplaceString(S("_"), S(" "), r, x); }, "a b c.txt"},
    {"aaa.txt", "Replace aa by b", [](TRenameFile& f, bool r, bool& x) { return f.ReplaceString(S("aa"), S("b"), r, x); }, "ba.txt"},
    {"Photo photo.jpg", "Replace photo by pic", [](TRenameFile& f, bool r, bool& x) { return f.ReplaceString(S("photo"), S("pic"), r, x); }, "Photo pic.jpg"},
    {"ab.txt", "Replace a by aa (no rescan)", [](TRenameFile& f, bool r, bool& x) { return f.ReplaceString(S("a"), S("aa"), r, x); }, "aab.txt"},
    {"a-a-a-a-a-a-a-a-a-a.txt", "Replace a by bb, ten times", [](TRenameFile& f, bool r, bool& x) { return f.ReplaceString(S("a"), S("bb"), r, x); }, "bb-bb-bb-bb-bb-bb-bb-bb-bb-bb.txt"},
    {"ab.txt", "Replace empty", [](TRenameFile& f, bool r, bool& x) { return f.ReplaceString(S(""), S("x"), r, x); }, "ab.txt"},
    {"a_b_c.txt", "RemoveString _", [](TRenameFile& f, bool r, bool& x) { return f.RemoveString(S("_"), r, x); }, "abc.txt"},
    {"a_b_c.txt", "RemoveString empty", [](TRenameFile& f, bool r, bool& x) { return f.RemoveString(S(""), r, x); }, "a_b_c.txt"},
    {"IMG_0001.JPG", "RemoveStringExt 1,4", [](TRenameFile& f, bool r, bool& x) { return f.RemoveStringExt(1, 4, r, x); }, "0001.JPG"},
    {"IMG_0001.JPG", "RemoveStringExt 4,1", [](TRenameFile& f, bool r, bool& x) { return f.RemoveStringExt(4, 1, r, x); }, "IMG0001.JPG"},
    {"IMG_0001.JPG", "RemoveStringExt 6,10", [](TRenameFile& f, bool r, bool& x) { return f.RemoveStringExt(6, 10, r, x); }, "IMG_0.JPG"},
    {"IMG_0001.JPG", "RemoveStringExt 9,1", [](TRenameFile& f, bool r, bool& x) { return f.RemoveStringExt(9, 1, r, x); }, "IMG_0001.JPG"},
    {"IMG_0001.JPG", "RemoveStringExt 3,0", [](TRenameFile& f, bool r, bool& x) { return f.RemoveStringExt(3, 0, r, x); }, "IMG_0001.JPG"},
    {"abc.txt", "RemoveStringExt whole base", [](TRenameFile& f, bool r, bool& x) { return f.RemoveStringExt(1, 3, r, x); }, ".txt"},
    {"photo.jpg", "InsertString new_ at 1", [](TRenameFile& f, bool r, bool& x) { return f.InsertString(S("new_"), 1, r, x); }, "new_photo.jpg"},
    {"photo.jpg", "InsertString _v2 at 6", [](TRenameFile& f, bool r, bool& x) { return f.InsertString(S("_v2"), 6, r, x); }, "photo_v2.jpg"},
    {"photo.jpg", "InsertString _v2 at 7", [](TRenameFile& f, bool r, bool& x) { return f.InsertString(S("_v2"), 7, r, x); }, "photo.jpg", true},
    {"photo.jpg", "InsertString X at 0", [](TRenameFile& f, bool r, bool& x) { return f.InsertString(S("X"), 0, r, x); }, "Xphoto.jpg"},
    {"photo.jpg", "InsertString X at -5", [](TRenameFile& f, bool r, bool& x) { return f.InsertString(S("X"), -5, r, x); }, "Xphoto.jpg"},
    {"photo.jpg", "InsertString empty", [](TRenameFile& f, bool r, bool& x) { return f.InsertString(S(""), 3, r, x); }, "photo.jpg"},
    {"ABc照片.JPG", "BaseNameUpper after an unchanged start", [](TRenameFile& f, bool r, bool& x) { return f.BaseNameUpper(r, x); }, "ABC照片.JPG"},
    {"ABC.jpg", "ExtNameLower of a lower extension", [](TRenameFile& f, bool r, bool& x) { return f.ExtNameLower(r, x); }, "ABC.jpg"},
    {"straße.txt", "BaseNameUpper keeps length", [](TRenameFile& f, bool r, bool& x) { return f.BaseNameUpper(r, x); }, "STRAßE.txt"},
    {"\xF0\x90\x90\xA8x.txt", "BaseNameUpper outside the BMP", [](TRenameFile& f, bool r, bool& x) { return f.BaseNameUpper(r, x); }, "\xF0\x90\x90\x80X.txt"},
};

TEST(RenameFilePreview, WorkedExamplesTouchNothing)
{
    for (const TExample& ex : kExamples) {
        TRenameFile f = Entry(QStringLiteral("/nowhere/") + S(ex.file));
        // A copy to compare the entry's fields against after the preview.
        const TRenameFile before = f;
        bool failed = true;   // a preview must leave the caller's flag alone
        EXPECT_EQ(ex.op(f, false, failed), S(ex.expected)) << ex.file << " " << ex.what;
        EXPECT_TRUE(failed);
        EXPECT_EQ(f.FullName(), before.FullName());
        EXPECT_EQ(f.NewFullName, before.NewFullName);
        EXPECT_EQ(f.BaseName(), before.BaseName());
        EXPECT_EQ(f.ExtName, before.ExtName);
    }
}

// The case operations take plain ASCII four code units at a time: every
// printable character (the letters' neighbours '@', '[', '`' and '{'
// included), at every offset, with a character outside ASCII in between.
TEST(RenameFilePreview, CaseOfEveryAsciiCharacterAtEveryOffset)
{
    // Every printable ASCII character except '.' and '/', which would split the name or act as a
    // separator.
    QString ascii;
    for (char16_t c = 0x20; c < 0x7F; ++c)
        if (c != u'.' && c != u'/')
            ascii += QChar(c);
    // Reference mapping that changes only code units below 0x80, so any character outside ASCII
    // stays as it is.
    const auto mapped = [](const QString& s, bool upper) {
        QString r = s;
        for (QChar& c : r)
            if (c.unicode() < 0x80)
                c = upper ? c.toUpper() : c.toLower();
        return r;
    };
    // The offsets 0 to 3 shift the ASCII run across four-unit groups. The middle is either nothing
    // or one character outside ASCII, inserted after the first 40 ASCII characters.
    for (int offset = 0; offset < 4; ++offset) {
        for (const QString& middle : {QString(), QStringLiteral("照")}) {
            const QString text = QString(offset, u'q') + ascii.left(40) + middle + ascii.mid(40);
            // The same dot-free text forms the base and the extension, so each operation must
            // change its own part and leave the other exactly as it was.
            TRenameFile f = Entry(QStringLiteral("/nowhere/") + text + u'.' + text);
            bool failed = false;
            // All four calls are previews, so the entry is the same for each one.
            EXPECT_EQ(f.BaseNameUpper(false, failed), mapped(text, true) + u'.' + text) << offset;
            EXPECT_EQ(f.BaseNameLower(false, failed), mapped(text, false) + u'.' + text) << offset;
            EXPECT_EQ(f.ExtNameUpper(false, failed), text + u'.' + mapped(text, true)) << offset;
            EXPECT_EQ(f.ExtNameLower(false, failed), text + u'.' + mapped(text, false)) << offset;
        }
    }
}

using RenameOnDisk = testutil::TFolderTest;

TEST_F(RenameOnDisk, WorkedExamplesRenameTheFile)
{
    // The same table again with rename true; rows marked skipsRename are left out because they
    // attempt nothing.
    for (const TExample& ex : kExamples) {
        if (ex.skipsRename)
            continue;
        // A fresh empty folder for each example, so the listing shows only this file.
        QDir(d).removeRecursively();
        QDir().mkpath(d);
        TRenameFile f = Entry(MakeFile(d, S(ex.file), "content"));
        bool failed = true;
        const QString name = ex.op(f, true, failed);
        EXPECT_EQ(name, S(ex.expected)) << ex.what;
        EXPECT_FALSE(failed) << ex.what;
        // Exactly one file remains, under the returned name.
        EXPECT_EQ(NamesIn(d), QStringList{name}) << ex.what;
        EXPECT_EQ(f.NewFullName, d + u'/' + name) << ex.what;
        // A rename sets NewFullName but leaves FileName as it was loaded.
        EXPECT_EQ(f.FileName, S(ex.file)) << "fields keep their loaded values";
    }
}

TEST_F(RenameOnDisk, TakenTargetIsRefusedAndBothFilesStay)
{
    TRenameFile a = Entry(MakeFile(d, QStringLiteral("a.txt"), "A"));
    MakeFile(d, QStringLiteral("b.txt"), "B");
    // A stale planned name, to show that a refusal clears it.
    a.NewFullName = QStringLiteral("stale");
    bool failed = false;
    // The name is still returned even though the rename is refused.
    EXPECT_EQ(a.NewBaseName(QStringLiteral("b"), true, failed), QStringLiteral("b.txt"));
    EXPECT_TRUE(failed);
    EXPECT_TRUE(a.NewFullName.isEmpty());
    EXPECT_EQ(ReadAll(d + "/a.txt"), "A");
    EXPECT_EQ(ReadAll(d + "/b.txt"), "B");
}

// Names with a separator, ".", "..", an empty name, or a path out of the folder are all refused.
TEST_F(RenameOnDisk, NamesThatWouldMoveOrLoseTheFileAreRefused)
{
    QDir(d).mkdir(QStringLiteral("sub"));
    const struct {
        const char* base;
        const char* ext;
    } cases[] = {{"sub/a", ".txt"}, {"..", ""}, {".", ""}, {"", ""}, {"../escape", ".txt"}};
    for (const auto& c : cases) {
        // a.txt is recreated for each case, and each case must leave the folder as only a.txt and
        // sub.
        TRenameFile a = Entry(MakeFile(d, QStringLiteral("a.txt"), "A"));
        bool failed = false;
        a.MakeName(S(c.base), S(c.ext), true, failed);
        EXPECT_TRUE(failed) << c.base;
        EXPECT_TRUE(a.NewFullName.isEmpty());
        EXPECT_EQ(NamesIn(d), (QStringList{QStringLiteral("a.txt"), QStringLiteral("sub")})) << c.base;
    }
    TRenameFile a = Entry(d + "/a.txt");
    bool failed = false;
    // A name with an embedded NUL character is refused, and nothing lands in sub.
    a.MakeName(QStringLiteral("x") + QChar(0) + QStringLiteral("y"), QString(), true, failed);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(NamesIn(d + "/sub").isEmpty());
}

// Half of a character outside the BMP is refused before the disk is
// touched; so is an escape for an undecodable byte in a file whose name has
// none. (A name that had such bytes keeps them: see the file-system tests.)
TEST_F(RenameOnDisk, HalfCharactersAreRefused)
{
    const QString emoji = QStringLiteral("\U0001F600");
    TRenameFile f = Entry(MakeFile(d, emoji + QStringLiteral(".txt")));
    bool failed = false;
    // The emoji is two UTF-16 code units, so position 2 falls between them. The returned name
    // shows that split, but the rename is refused.
    EXPECT_EQ(f.InsertString(QStringLiteral("x"), 2, true, failed), emoji.left(1) + u'x' + emoji.mid(1) + ".txt");
    EXPECT_TRUE(failed);
    EXPECT_TRUE(f.NewFullName.isEmpty());
    const QChar escape(0xDC00 + 0xD6);   // stands for the byte D6
    // failed is already true here, so this line checks only that the file keeps its name.
    f.NewBaseName(QString(escape), true, failed);
    EXPECT_TRUE(failed);
    EXPECT_EQ(NamesIn(d), QStringList{emoji + QStringLiteral(".txt")});
}

TEST_F(RenameOnDisk, UnchangedNameAndRemovedWholeNameWithoutExtension)
{
    TRenameFile same = Entry(MakeFile(d, QStringLiteral("a.txt")));
    bool failed = true;
    // Lowering an already lower base leaves the name unchanged. This still counts as success, and
    // NewFullName is set to the current path.
    same.BaseNameLower(true, failed);
    EXPECT_FALSE(failed);
    EXPECT_EQ(same.NewFullName, d + "/a.txt");

    TRenameFile bare = Entry(MakeFile(d, QStringLiteral("abc")));
    // Removing the whole base of a name without an extension leaves an empty name, which is
    // refused, and the file stays.
    EXPECT_EQ(bare.RemoveString(QStringLiteral("abc"), true, failed), QString());
    EXPECT_TRUE(failed);
    EXPECT_TRUE(QFile::exists(d + "/abc"));
}

TEST_F(RenameOnDisk, InsertPastTheEndNeverRenamesNorWritesTheFlag)
{
    TRenameFile f = Entry(MakeFile(d, QStringLiteral("photo.jpg")));
    f.NewFullName = QStringLiteral("kept");
    bool failed = true;
    // The insert position is past the end, so the call returns at once. The flag stays as the
    // caller set it, and the planned name is untouched.
    EXPECT_EQ(f.InsertString(QStringLiteral("_v2"), 7, true, failed), QStringLiteral("photo.jpg"));
    EXPECT_TRUE(failed);
    EXPECT_EQ(f.NewFullName, QStringLiteral("kept"));
}

// 1→2 and 2→3 fail because their targets still exist when tried, and only 3→4 succeeds. No
// temporary names are used to let a chain through.
TEST_F(RenameOnDisk, ApplyPassRunsInListOrderWithoutIntermediateNames)
{
    for (const char* n : {"1.txt", "2.txt", "3.txt"})
        MakeFile(d, S(n), n);
    TRenameFiles set;
    set.LoadFiles(d, QStringLiteral("/*.txt"));
    ASSERT_EQ(set.GetCount(), 3);
    bool failed[3] = {};
    for (int i = 0; i < 3; ++i)
        set.GetItem(i)->NewBaseName(QString::number(i + 2), true, failed[i]);
    EXPECT_TRUE(failed[0]);
    EXPECT_TRUE(failed[1]);
    EXPECT_FALSE(failed[2]);
    EXPECT_EQ(NamesIn(d), (QStringList{QStringLiteral("1.txt"), QStringLiteral("2.txt"), QStringLiteral("4.txt")}));
    // 4.txt holds "3.txt", so the one rename that succeeded moved the third file.
    EXPECT_EQ(ReadAll(d + "/4.txt"), "3.txt");
}

TEST_F(RenameOnDisk, LoadFilesListsMatchingFilesOnlyAndReplacesTheSet)
{
    MakeFile(d, QStringLiteral("b.txt"));
    MakeFile(d, QStringLiteral("A.TXT"));
    MakeFile(d, QStringLiteral("c.jpg"));
    // A hidden file and a folder whose name matches the pattern are both left out.
    MakeFile(d, QStringLiteral(".hidden.txt"));
    QDir(d).mkdir(QStringLiteral("folder.txt"));

    TRenameFiles set;
    set.LoadFiles(d, QStringLiteral("/*.txt"));
    ASSERT_EQ(set.GetCount(), 2);
    EXPECT_EQ(set.GetItem(0)->GetFileName(), QStringLiteral("A.TXT"));
    EXPECT_EQ(set.GetItem(1)->GetFileName(), QStringLiteral("b.txt"));
    EXPECT_EQ(set.GetItem(1)->Dir, d + u'/');
    // GetItem throws std::out_of_range on either side of the list.
    EXPECT_THROW(set.GetItem(2), std::out_of_range);
    EXPECT_THROW(set.GetItem(-1), std::out_of_range);

    set.LoadFiles(d, QStringLiteral("/*.*"));
    EXPECT_EQ(set.GetCount(), 3);
    set.LoadFiles(d, QStringLiteral("/*.none"));
    EXPECT_EQ(set.GetCount(), 0);
    set.LoadFiles(d + "/missing", QStringLiteral("/*.*"));
    EXPECT_EQ(set.GetCount(), 0);
}

TEST_F(RenameOnDisk, FolderEndingInSeparatorStillRenames)
{
    MakeFile(d, QStringLiteral("x.txt"));
    TRenameFiles set;
    set.LoadFiles(d + u'/', QStringLiteral("/*.*"));
    ASSERT_EQ(set.GetCount(), 1);
    TRenameFile* f = set.GetItem(0);
    // The folder's trailing separator plus the pattern's leading "/" give a doubled separator, and
    // Dir gains one more.
    EXPECT_EQ(f->FullName(), d + "//x.txt");
    EXPECT_EQ(f->Dir, d + "///");
    bool failed = true;
    f->ExtNameUpper(true, failed);
    EXPECT_FALSE(failed);
    EXPECT_EQ(NamesIn(d), QStringList{QStringLiteral("x.TXT")});
}

} // namespace

namespace {

// Every operation on a name in GBK bytes, which the list shows decoded:
// positions count the characters shown, find and replace match them, and
// the new name is written in GBK again, never with a character split.
TEST_F(RenameOnDisk, LegacyNamesAreEditedAsShown)
{
    // Encodes the shown text in GB18030 to get the bytes stored on disk.
    const auto gbk = [](const char* text) { return plat::ToEncoding(QString::fromUtf8(text), "GB18030"); };
    const struct {
        const char* file;
        const char* what;
        TOp op;
        const char* expected;   // as shown
        bool skipsRename = false;
    } cases[] = {
        {"中文report.TXT", "BaseNameUpper", [](TRenameFile& f, bool r, bool& x) { return f.BaseNameUpper(r, x); }, "中文REPORT.TXT"},
        {"中文Report.TXT", "BaseNameLower", [](TRenameFile& f, bool r, bool& x) { return f.BaseNameLower(r, x); }, "中文report.TXT"},
        {"中文report.txt", "BaseNameFirstUpper", [](TRenameFile& f, bool r, bool& x) { return f.BaseNameFirstUpper(r, x); }, "中文Report.txt"},
        {"中文报告.TXT", "ExtNameLower", [](TRenameFile& f, bool r, bool& x) { return f.ExtNameLower(r, x); }, "中文报告.txt"},
        {"中文报告.txt", "ExtNameUpper", [](TRenameFile& f, bool r, bool& x) { return f.ExtNameUpper(r, x); }, "中文报告.TXT"},
        {"中文报告.TXT", "NewExtName", [](TRenameFile& f, bool r, bool& x) { return f.NewExtName(S(".文档"), r, x); }, "中文报告.文档"},
        {"报告.文档", "NewBaseName", [](TRenameFile& f, bool r, bool& x) { return f.NewBaseName(S("旅行-01"), r, x); }, "旅行-01.文档"},
        {"中文报告.TXT", "ReplaceString 文 by 字", [](TRenameFile& f, bool r, bool& x) { return f.ReplaceString(S("文"), S("字"), r, x); }, "中字报告.TXT"},
        {"中文报告.TXT", "RemoveString 报告", [](TRenameFile& f, bool r, bool& x) { return f.RemoveString(S("报告"), r, x); }, "中文.TXT"},
        {"中文报告.TXT", "RemoveStringExt 1,2", [](TRenameFile& f, bool r, bool& x) { return f.RemoveStringExt(1, 2, r, x); }, "报告.TXT"},
        {"中文报告.TXT", "RemoveStringExt 2,1", [](TRenameFile& f, bool r, bool& x) { return f.RemoveStringExt(2, 1, r, x); }, "中报告.TXT"},
        {"中文报告.TXT", "InsertString x at 2", [](TRenameFile& f, bool r, bool& x) { return f.InsertString(S("x"), 2, r, x); }, "中x文报告.TXT"},
        {"中文报告.TXT", "InsertString x at 5", [](TRenameFile& f, bool r, bool& x) { return f.InsertString(S("x"), 5, r, x); }, "中文报告x.TXT"},
        {"中文报告.TXT", "InsertString x at 6", [](TRenameFile& f, bool r, bool& x) { return f.InsertString(S("x"), 6, r, x); }, "中文报告.TXT", true},
        {"€报告.txt", "InsertString x at 2 after the euro byte", [](TRenameFile& f, bool r, bool& x) { return f.InsertString(S("x"), 2, r, x); }, "€x报告.txt"},
    };
    // Each case starts from an empty folder; its file is removed by its raw bytes.
    for (const auto& c : cases) {
        // Qt's own file functions cannot name such files: by their bytes.
        for (const QString& name : plat::ListNames(d))
            ::unlink(plat::EncodeFileName(d + u'/' + name).constData());
        QByteArray bytes = gbk(c.file);
        // If the encoded name begins with this two-byte sequence, the file is written with the
        // single byte 0x80 in its place. The expected bytes get the same swap below.
        const bool euro = bytes.startsWith("\xA2\xE3");
        if (euro)
            bytes.replace(0, 2, "\x80");   // as Windows writes the euro sign
        // The folder is encoded the normal way, while the name is kept as raw legacy bytes.
        const QByteArray path = QFile::encodeName(d) + '/' + bytes;
        FILE* file = std::fopen(path.constData(), "w");
        ASSERT_TRUE(file && std::fclose(file) == 0) << c.what;
        TRenameFiles set;
        set.LoadFiles(d, QStringLiteral("/*.*"));
        ASSERT_EQ(set.GetCount(), 1) << c.what;
        TRenameFile& f = *set.GetItem(0);
        // The loaded name must display as the intended Chinese text before any operation is tried.
        ASSERT_EQ(plat::DisplayFileName(f.FileName), S(c.file)) << c.what;

        bool failed = false;
        // The preview is checked twice: as displayed text, and as the exact legacy bytes it would
        // write.
        const QString preview = c.op(f, false, failed);
        EXPECT_EQ(plat::DisplayFileName(preview), S(c.expected)) << c.what;
        QByteArray written = gbk(c.expected);
        if (euro)
            written.replace(0, 2, "\x80");
        EXPECT_EQ(plat::EncodeFileName(preview), written) << c.what;

        // On disk the operation must return the preview's name. The flag stays true only for the
        // past-the-end insert, which attempts nothing.
        failed = true;
        EXPECT_EQ(c.op(f, true, failed), preview) << c.what;
        EXPECT_EQ(failed, c.skipsRename) << c.what;
        // Reloading reads the name back from disk, so the bytes actually written are compared.
        set.LoadFiles(d, QStringLiteral("/*.*"));
        ASSERT_EQ(set.GetCount(), 1) << c.what;
        EXPECT_EQ(plat::EncodeFileName(set.GetItem(0)->FileName), written) << c.what;
    }
    // The repair writes the name as the system's text instead.
    TRenameFiles set;
    set.LoadFiles(d, QStringLiteral("/*.*"));
    ASSERT_EQ(set.GetCount(), 1);
    bool failed = true;
    EXPECT_EQ(set.GetItem(0)->ConvertLegacyName(true, failed), S("€x报告.txt"));
    EXPECT_FALSE(failed);
    EXPECT_EQ(NamesIn(d), QStringList{S("€x报告.txt")});
}

} // namespace
