// The rename rules on the file systems users really have, each one mounted
// for the test: memory cards and sticks (FAT, exFAT over FUSE), Windows
// drives (NTFS, with and without Windows names), Linux disks (XFS, Btrfs on
// loop devices, tmpfs) and a read-only mount.
#include "common/MountFixture.h"
#include "common/TestUtil.h"
#include "engine/ApplyPassCheck.h"
#include "engine/RenameJournal.h"
#include "engine/PassJournal.h"
#include "engine/RenamePlan.h"
#include "engine/RenameSession.h"
#include "engine/Renamefile.h"
#include "platform/CodePage.h"
#include "platform/FileRename.h"

#include "platform/DirSearch.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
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

// The window's pass journals itself on every file system: a change of case
// alone goes through the journal's own hidden name where the folder ignores
// case (short enough to take no more room on FAT than the plan allows for),
// nothing is left under such a name, and the undo takes the pass back.
TEST_P(TFs, TheJournaledPassTakesCaseChangesThroughItsOwnNames)
{
    QTemporaryDir state;
    ASSERT_TRUE(state.isValid());
    QStringList before;
    for (int i = 1; i <= 20; ++i) {
        before << QStringLiteral("IMG_%1.JPG").arg(i);
        MakeFile(d, before.last(), before.last().toUtf8());
    }
    TRenameSession session;
    session.Workflow() = TRenameWorkflow(state.path());
    session.Load(d, QStringLiteral("/*.*"));
    session.Operation.Code = TRenameOperation::opExtNameLower;
    const TRenameWorkflow::TOutcome out = session.Apply();
    EXPECT_EQ(out.Done, 20) << out.Status.toStdString();
    QStringList lowered;
    for (const QString& n : before)
        lowered << n.chopped(4) + QStringLiteral(".jpg");
    lowered.sort();
    EXPECT_EQ(NamesIn(d), lowered);

    const std::vector<TPassEntry> passes = session.Workflow().History().List();
    ASSERT_EQ(passes.size(), 1u);
    TPassJournal j;
    ASSERT_TRUE(ReadPassJournal(JournalPath(state.path(), passes[0].Id), j));
    ASSERT_EQ(j.Rows.size(), 20u);
    const bool ci = session.Files().Rules().CaseInsensitive;
    for (const TPassRow& row : j.Rows) {
        EXPECT_EQ(row.Intermediate.isEmpty(), !ci) << row.OldName.toStdString();
        EXPECT_LE(row.Intermediate.size(), 13);
    }
    ASSERT_TRUE(session.Workflow().CanUndo());
    EXPECT_EQ(session.Undo().Done, 20);
    before.sort();
    EXPECT_EQ(NamesIn(d), before);
    EXPECT_EQ(ReadAll(d + "/IMG_7.JPG"), "IMG_7.JPG");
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

// Where a rename first takes the new name with an empty stand-in, nothing
// of it shows once the rename is back: a FUSE server that still counts the
// stand-in open when the file replaces it keeps it under a hidden name.
TEST_P(TFs, ARenameLeavesNothingBehindItAtOnce)
{
    constexpr int files = 60;
    QStringList names;
    for (int i = 0; i < files; ++i) {
        names << QStringLiteral("f%1.txt").arg(i);
        MakeFile(d, names.last(), "x");
    }
    for (int i = 0; i < files; ++i) {
        ASSERT_EQ(plat::RenameNoReplace(d + u'/' + names[i], d + QStringLiteral("/g%1.txt").arg(i)), 0) << i;
        names[i] = QStringLiteral("g%1.txt").arg(i);
        QStringList expected = names;
        expected.sort();
        ASSERT_EQ(NamesIn(d), expected) << "after rename " << i;
    }
}

TEST_P(TFs, PlanMatchesTheRealApplyPass)
{
    CheckPlanAgainstApply(d, 40, 20261212);
    const QString shuffled = d + QStringLiteral("/shuffled");
    ASSERT_TRUE(QDir().mkpath(shuffled));
    CheckPlanAgainstApply(shuffled, 40, 20261215, ShuffledOrder);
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

namespace {

// On exFAT one name with a letter its up-case table keeps as it is (the
// micro sign) used to make the folder look case-sensitive, and every case
// change of it fail as a clash with itself.
TEST(ExFat, MicroSignFolderChangesCase)
{
    TMountedFs fs;
    MOUNT_OR_SKIP(fs, TFsKind::ExFat);
    const QString d = fs.Path();
    const QStringList names = Lines({"10µF.PDF", "IMG_1.JPG", "IMG_2.JPG", "IMG_3.JPG", "ǅx.TXT"});
    for (const QString& n : names)
        MakeFile(d, n, n.toUtf8());
    TRenameFiles set;
    set.LoadFiles(d, QStringLiteral("/*.*"));
    ASSERT_EQ(set.GetCount(), 5);
    EXPECT_TRUE(set.Rules().CaseInsensitive);
    std::vector<bool> failed;
    const TRenamePlan plan =
        PlanThenApply(set, d, [](TRenameFile& f, bool r, bool& x) { return f.ExtNameLower(r, x); }, &failed);
    EXPECT_EQ(plan.Counts.Renamed, 5);
    for (std::size_t i = 0; i < failed.size(); ++i)
        EXPECT_FALSE(failed[i]) << i;
    EXPECT_EQ(NamesIn(d), Lines({"10µF.pdf", "IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg", "ǅx.txt"}));
    EXPECT_EQ(ReadAll(d + "/10µF.pdf"), "10µF.PDF");
}

// Another program creates the very names a numbering pass is about to give,
// just ahead of it, on a file system without the no-replace flag: each
// rename meets the name taken and refuses; nothing is written over.
TEST(ExFat, NoFileLostToARacingProgram)
{
    TMountedFs fs;
    MOUNT_OR_SKIP(fs, TFsKind::ExFat);
    constexpr int kFiles = 3000, kRuns = 5;
    for (int run = 0; run < kRuns; ++run) {
        const QString d = fs.Path() + QStringLiteral("/run%1").arg(run);
        ASSERT_TRUE(QDir().mkpath(d));
        for (int i = 0; i < kFiles; ++i)
            MakeFile(d, QStringLiteral("f%1.dat").arg(i, 4, 10, QChar(u'0')), QByteArray::number(i));
        TRenameFiles set;
        set.LoadFiles(d, QStringLiteral("/*.*"));
        ASSERT_EQ(set.GetCount(), kFiles);
        const auto target = [&](int i) { return QStringLiteral("n%1.dat").arg(i, 4, 10, QChar(u'0')); };

        std::atomic<int> at{0};
        std::atomic<bool> done{false};
        std::atomic<int> raced{0};
        // The racer tries the name the pass is giving now and the next one,
        // over and over: a name it wins in the middle of a rename is one a
        // check before the rename would miss.
        std::thread racer([&] {
            while (!done.load(std::memory_order_acquire)) {
                const int i = at.load(std::memory_order_acquire);
                for (int k = i; k <= i + 1 && k < kFiles; ++k) {
                    const QByteArray path = QFile::encodeName(d + u'/' + target(k));
                    const int fd = ::open(path.constData(), O_CREAT | O_EXCL | O_WRONLY, 0644);
                    if (fd < 0)
                        continue;
                    if (::write(fd, "racer", 5) == 5)
                        raced.fetch_add(1, std::memory_order_relaxed);
                    ::close(fd);
                }
            }
        });
        int renamed = 0;
        for (int i = 0; i < kFiles; ++i) {
            at.store(i, std::memory_order_release);
            bool failed = false;
            set.GetItem(i)->NewBaseName(target(i).chopped(4), true, failed);
            renamed += !failed;
        }
        done.store(true, std::memory_order_release);
        racer.join();

        // Every file is there with its content: the pass's own files under
        // one name or the other, the racer's under theirs.
        int racers = 0, ours = 0;
        for (const QString& name : NamesIn(d)) {
            const QByteArray content = ReadAll(d + u'/' + name);
            if (content == "racer")
                ++racers;
            else
                ++ours;
        }
        EXPECT_EQ(ours, kFiles) << "run " << run;
        EXPECT_EQ(racers, raced.load()) << "run " << run;
        EXPECT_EQ(renamed + racers, kFiles) << "run " << run;
        EXPECT_GT(raced.load(), 0) << "run " << run << ": the racer never won a name";
        QDir(d).removeRecursively();
    }
}

// What the mount table and the device say, however the server was started:
// a server given a relative mount point, and a bind mount of the volume.
TEST(FuseRules, RelativeMountPointAndBindMount)
{
    for (const TFsKind kind : {TFsKind::Fat, TFsKind::ExFat}) {
        TMountedFs fs;
        fs.RelativeMountPoint = true;
        MOUNT_OR_SKIP(fs, kind);
        const bool fat = kind == TFsKind::Fat;
        const QString bound = fs.Base() + QStringLiteral("/bound");
        ASSERT_TRUE(QDir().mkpath(fs.Path() + QStringLiteral("/sub")));
        ASSERT_TRUE(QDir().mkpath(bound));
        ASSERT_EQ(QProcess::execute(QStringLiteral("mount"), {"--bind", fs.Path() + "/sub", bound}), 0);
        for (const QString& dir : {fs.Path(), bound}) {
            const plat::TFileSystemRules rules = plat::FileSystemRules(dir);
            EXPECT_EQ(rules.Type, fat ? QStringLiteral("fusefat") : QStringLiteral("exfat")) << dir.toStdString();
            EXPECT_TRUE(rules.IgnoresCase) << dir.toStdString();
            EXPECT_EQ(rules.CaseFold, fat ? plat::TCaseFold::Ascii : plat::TCaseFold::ExFat);
            EXPECT_EQ(rules.RefusalMayLoseFile, fat);
            // Only the FAT16 root is of a fixed size, and a bind mount shows a subfolder.
            EXPECT_EQ(rules.FixedFolderEntries, fat && dir == fs.Path() ? 512 : 0) << dir.toStdString();
            for (const char16_t* name : {u"CON", u"aux.txt", u"trail.", u"trail ", u"a:b"})
                EXPECT_NE(plat::CheckFileName(QStringView(name), rules), plat::TNameRefusal::None)
                    << dir.toStdString() << " " << QStringView(name).toString().toStdString();
        }
        QProcess::execute(QStringLiteral("umount"), {bound});
    }
}

// ntfs-3g takes Windows' names as an option on its command line only: read
// from the one process that serves the mount's device.
TEST(FuseRules, NtfsWindowsNamesFromItsServer)
{
    for (const TFsKind kind : {TFsKind::Ntfs, TFsKind::NtfsWindowsNames}) {
        TMountedFs fs;
        fs.RelativeMountPoint = true;
        MOUNT_OR_SKIP(fs, kind);
        const plat::TFileSystemRules rules = plat::FileSystemRules(fs.Path());
        EXPECT_EQ(rules.Type, QStringLiteral("ntfs-3g"));
        EXPECT_FALSE(rules.IgnoresCase);
        EXPECT_EQ(rules.WindowsNames, kind == TFsKind::NtfsWindowsNames) << FsKindName(kind);
    }
}

// A normal user in a folder they may not write in, and in a sticky folder
// holding someone else's file: the plan refuses those rows before the pass,
// and the pass indeed cannot rename them.
TEST(Permissions, ForeseenForAnUnprivilegedUser)
{
    TMountedFs fs;
    MOUNT_OR_SKIP(fs, TFsKind::Tmpfs);
    const struct passwd* nobody = ::getpwnam("nobody");
    if (!nobody)
        GTEST_SKIP() << "no user \"nobody\" to drop to";
    ASSERT_EQ(::chmod(QFile::encodeName(fs.Base()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(fs.Path()).constData(), 0755), 0);
    const QString sticky = fs.Path() + QStringLiteral("/sticky"), closed = fs.Path() + QStringLiteral("/closed");
    QDir().mkpath(sticky);
    QDir().mkpath(closed);
    MakeFile(sticky, QStringLiteral("theirs.txt"), "T");
    MakeFile(sticky, QStringLiteral("mine.txt"), "M");
    ASSERT_EQ(::chown(QFile::encodeName(sticky + "/mine.txt").constData(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(sticky).constData(), 01777), 0);
    MakeFile(closed, QStringLiteral("a.txt"), "A");
    ASSERT_EQ(::chmod(QFile::encodeName(closed).constData(), 0755), 0);

    // The child drops to the user, plans and renames; it writes one letter
    // per row: the plan's outcome, then whether the rename failed.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        if (::setresgid(nobody->pw_gid, nobody->pw_gid, nobody->pw_gid) != 0
            || ::setresuid(nobody->pw_uid, nobody->pw_uid, nobody->pw_uid) != 0)
            ::_exit(2);
        QByteArray report;
        for (const QString& dir : {sticky, closed}) {
            TRenameFiles set;
            set.LoadFiles(dir, QStringLiteral("/*.*"));
            QStringList oldNames, newNames;
            for (int i = 0; i < set.GetCount(); ++i) {
                oldNames << set.GetItem(i)->FileName;
                newNames << QStringLiteral("new-") + oldNames.last();
            }
            const TRenamePlan plan = PlanRenames(oldNames, newNames, plat::ListNames(dir),
                                                 set.Rules().CaseInsensitive, set.Rules().FileSystem);
            for (int i = 0; i < set.GetCount(); ++i) {
                bool failed = false;
                set.GetItem(i)->NewBaseName(newNames[i].chopped(4), true, failed);
                report += oldNames[i].toUtf8() + ':';
                report += plan.Rows[std::size_t(i)].Outcome == TPlanOutcome::NoPermission ? 'P' : 'R';
                report += failed ? 'F' : 'S';
                report += ' ';
            }
        }
        ::write(pipeFds[1], report.constData(), size_t(report.size()));
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    QByteArray report;
    char buf[256];
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;)
        report.append(buf, n);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Refused where foreseen, renamed where not.
    EXPECT_EQ(report.toStdString(), "mine.txt:RS theirs.txt:PF a.txt:PF ");
    EXPECT_EQ(NamesIn(sticky), Lines({"new-mine.txt", "theirs.txt"}));
    EXPECT_EQ(NamesIn(closed), Lines({"a.txt"}));
}

} // namespace
