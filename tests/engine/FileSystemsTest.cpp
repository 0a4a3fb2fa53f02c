// The rename rules on the file systems users really have, each one mounted
// for the test: memory cards and sticks (FAT, exFAT over FUSE), Windows
// drives (NTFS, with and without Windows names), Linux disks (XFS, Btrfs on
// loop devices, tmpfs) and a read-only mount.
#include "common/MountFixture.h"
#include "common/TestUtil.h"
#include "engine/ApplyPassCheck.h"
#include "engine/RenameJournal.h"
#include "engine/RenamePlan.h"
#include "engine/Renamefile.h"
#include "platform/CodePage.h"
#include "platform/FileRename.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

// Every folder this test program opens for reading is counted: a rename
// pass must not read the folder once per file.
namespace {
std::atomic<int> gFoldersOpened{0};
}

extern "C" DIR* opendir(const char* name)
{
    static const auto next = reinterpret_cast<DIR* (*)(const char*)>(dlsym(RTLD_NEXT, "opendir"));
    gFoldersOpened.fetch_add(1, std::memory_order_relaxed);
    return next(name);
}

using namespace testutil;
using namespace Qt::StringLiterals;

namespace {

using TFs = TMountTest;

QStringList Lines(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* n : names)
        out << QString::fromUtf8(n);
    return out;
}

// Plans the pass that `op` makes over the loaded set, then runs it; the
// plan's rows. `foldersRead`: how often the pass itself opened a folder.
template <typename TOp>
TRenamePlan PlanThenApply(TRenameFiles& set, const QString& dir, TOp op, std::vector<bool>* failedRows = nullptr,
                          int* foldersRead = nullptr)
{
    QStringList oldNames, newNames;
    for (int i = 0; i < set.GetCount(); ++i) {
        bool unused = false;
        oldNames << set.GetItem(i)->FileName;
        newNames << op(*set.GetItem(i), false, unused);
    }
    TRenamePlanner planner;
    planner.SetFolder(NamesIn(dir), oldNames, set.Rules().CaseInsensitive, set.Rules().FileSystem);
    TRenamePlan plan = planner.Plan(newNames);
    const int opened = gFoldersOpened.load();
    for (int i = 0; i < set.GetCount(); ++i) {
        bool failed = false;
        op(*set.GetItem(i), true, failed);
        if (failedRows)
            failedRows->push_back(failed);
    }
    if (foldersRead)
        *foldersRead = gFoldersOpened.load() - opened;
    return plan;
}

TEST_P(TFs, CaseOnlyChangeOfEveryFileAndUndo)
{
    QStringList before;
    for (int i = 1; i <= 30; ++i) {
        before << QStringLiteral("IMG_%1.JPG").arg(i);
        MakeFile(d, before.last(), before.last().toUtf8());
    }
    MakeFile(d, QStringLiteral("other.txt"), "O");
    TRenameFiles set;
    set.LoadFiles(d, QStringLiteral("/*.JPG"));
    ASSERT_EQ(set.GetCount(), 30);

    std::vector<bool> failed;
    TRenameJournal journal;
    int foldersRead = -1;
    const TRenamePlan plan = PlanThenApply(
        set, d, [](TRenameFile& f, bool r, bool& x) { return f.ExtNameLower(r, x); }, &failed, &foldersRead);
    EXPECT_EQ(plan.Counts.Renamed, 30);
    // The folder's case rule was learned when it was listed.
    EXPECT_EQ(foldersRead, 0);
    for (int i = 0; i < set.GetCount(); ++i) {
        EXPECT_FALSE(failed[std::size_t(i)]) << i << " errno " << plat::LastRenameError();
        journal.Add(set.GetItem(i)->FullName(), set.GetItem(i)->NewFullName);
    }
    QStringList lowered;
    for (const QString& n : before)
        lowered << n.chopped(4) + QStringLiteral(".jpg");
    lowered << QStringLiteral("other.txt");
    lowered.sort();
    EXPECT_EQ(NamesIn(d), lowered);
    EXPECT_EQ(ReadAll(d + "/IMG_7.jpg"), "IMG_7.JPG");

    // A case-only change onto another file's name is never a replace.
    if (set.Rules().CaseInsensitive) {
        EXPECT_EQ(plat::RenameNoReplace(d + "/IMG_1.jpg", d + "/OTHER.TXT"), EEXIST);
        EXPECT_EQ(ReadAll(d + "/other.txt"), "O");
    }

    EXPECT_TRUE(journal.Undo().empty());
    before << QStringLiteral("other.txt");
    before.sort();
    EXPECT_EQ(NamesIn(d), before);
}

// Two files whose new names differ only in case clash where the folder
// ignores case, and both succeed where it does not.
TEST_P(TFs, NewNamesDifferingOnlyInCase)
{
    MakeFile(d, QStringLiteral("a1.txt"), "1");
    MakeFile(d, QStringLiteral("b2.txt"), "2");
    TRenameFiles set;
    set.LoadFiles(d, QStringLiteral("/*.*"));
    ASSERT_EQ(set.GetCount(), 2);
    std::vector<bool> failed;
    const TRenamePlan plan = PlanThenApply(
        set, d,
        [](TRenameFile& f, bool r, bool& x) { return f.NewBaseName(f.BaseName() == u"a1" ? u"x"_s : u"X"_s, r, x); },
        &failed);
    const bool ci = set.Rules().CaseInsensitive;
    EXPECT_EQ(ci, GetParam() == TFsKind::Fat || GetParam() == TFsKind::ExFat);
    EXPECT_EQ(plan.Rows[1].Refused(), ci);
    EXPECT_EQ(failed[1], ci);
    EXPECT_EQ(NamesIn(d).size(), 2);
}

TEST_P(TFs, PlanMatchesTheRealApplyPass)
{
    CheckPlanAgainstApply(d, 40, 20261212);
}

// Names at the file system's length limit, and the characters it forbids:
// the plan predicts exactly what the rename then does, and a refused name
// never costs the file.
TEST_P(TFs, LengthLimitAndForbiddenCharacters)
{
    MakeFile(d, QStringLiteral("probe.txt"), "P");
    TRenameFiles set;
    set.LoadFiles(d, QStringLiteral("/*.*"));
    ASSERT_EQ(set.GetCount(), 1);
    const plat::TFileSystemRules& rules = set.Rules().FileSystem;
    const bool units = rules.LengthInUtf16;
    EXPECT_EQ(units, GetParam() == TFsKind::Fat || GetParam() == TFsKind::ExFat || GetParam() == TFsKind::Ntfs
                         || GetParam() == TFsKind::NtfsWindowsNames);
    const QString han(1, QChar(0x4E2D));
    const QStringList candidates = {
        QString(255, u'a'), QString(256, u'a'),
        QString(units ? 255 : 85, QChar(0x4E2D)), QString(units ? 256 : 86, QChar(0x4E2D)),
        QStringLiteral("a:b"), QStringLiteral("a?b"), QStringLiteral("a|b"), QStringLiteral("a\\b"),
        QStringLiteral("a\"b"), QStringLiteral("a*b"), QStringLiteral("x\x01y"), QStringLiteral("trail."),
        QStringLiteral("trail "), QStringLiteral("CON"), QStringLiteral("aux.txt"), han + QStringLiteral(".txt"),
    };
    for (const QString& name : candidates) {
        const plat::TNameRefusal predicted = plat::CheckFileName(name, rules, u"probe.txt");
        const int err = plat::RenameNoReplace(d + "/probe.txt", d + u'/' + name);
        const QString shown = name.left(12) + QStringLiteral(" (%1)").arg(name.size());
        EXPECT_EQ(err != 0, predicted != plat::TNameRefusal::None) << shown.toStdString() << " errno " << err;
        if (err == 0) {
            EXPECT_EQ(plat::RenameNoReplace(d + u'/' + name, d + "/probe.txt"), 0) << shown.toStdString();
        }
        EXPECT_EQ(ReadAll(d + "/probe.txt"), "P") << shown.toStdString();
        EXPECT_EQ(NamesIn(d), QStringList{QStringLiteral("probe.txt")}) << shown.toStdString();
    }
}

// A file whose name is GBK bytes, where the file system holds such bytes:
// listed, renamed with the untouched part kept byte for byte, converted.
TEST_P(TFs, LegacyEncodedName)
{
    const QByteArray gbk = QByteArrayLiteral("\xD6\xD0\xCE\xC4.TXT");
    const QByteArray path = QFile::encodeName(d) + '/' + gbk;
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_EXCL, 0644);
    if (fd < 0) {
        // FAT, exFAT and NTFS store names as UTF-16: such bytes never reach them.
        EXPECT_TRUE(GetParam() == TFsKind::Fat || GetParam() == TFsKind::ExFat || GetParam() == TFsKind::Ntfs
                    || GetParam() == TFsKind::NtfsWindowsNames)
            << errno;
        return;
    }
    ::close(fd);
    TRenameFiles set;
    set.LoadFiles(d, QStringLiteral("/*.*"));
    ASSERT_EQ(set.GetCount(), 1);
    TRenameFile& f = *set.GetItem(0);
    EXPECT_EQ(plat::DisplayFileName(f.FileName), QStringLiteral("中文.TXT"));
    bool failed = true;
    f.ExtNameLower(true, failed);
    ASSERT_FALSE(failed) << plat::LastRenameError();
    EXPECT_EQ(::access((QFile::encodeName(d) + "/\xD6\xD0\xCE\xC4.txt").constData(), F_OK), 0);
    set.LoadFiles(d, QStringLiteral("/*.*"));
    ASSERT_EQ(set.GetCount(), 1);
    failed = true;
    set.GetItem(0)->ConvertLegacyName(true, failed);
    EXPECT_FALSE(failed);
    EXPECT_EQ(NamesIn(d), QStringList{QStringLiteral("中文.txt")});
}

INSTANTIATE_TEST_SUITE_P(Mounted, TFs,
                         ::testing::Values(TFsKind::Fat, TFsKind::ExFat, TFsKind::Ntfs, TFsKind::NtfsWindowsNames,
                                           TFsKind::Xfs, TFsKind::Btrfs, TFsKind::Tmpfs),
                         [](const auto& info) { return std::string(FsKindName(info.param)); });

// A read-only mount: every rename is foreseen as refused, and refused.
TEST(ReadOnlyFs, EveryRenameRefusedAndForeseen)
{
    TMountedFs fs;
    const QString why = fs.Mount(TFsKind::ReadOnly, Lines({"a.TXT", "b.TXT"}));
    if (!why.isEmpty())
        GTEST_SKIP() << "no read-only mount here: " << why.toStdString();
    TRenameFiles set;
    set.LoadFiles(fs.Path(), QStringLiteral("/*.*"));
    ASSERT_EQ(set.GetCount(), 2);
    EXPECT_TRUE(set.Rules().FileSystem.ReadOnly);
    std::vector<bool> failed;
    const TRenamePlan plan =
        PlanThenApply(set, fs.Path(), [](TRenameFile& f, bool r, bool& x) { return f.ExtNameLower(r, x); }, &failed);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(plan.Rows[i].Outcome, TPlanOutcome::ReadOnly);
        EXPECT_TRUE(failed[i]);
    }
    EXPECT_EQ(plat::LastRenameError(), EROFS);
    EXPECT_EQ(NamesIn(fs.Path()), Lines({"a.TXT", "b.TXT"}));
}

} // namespace
