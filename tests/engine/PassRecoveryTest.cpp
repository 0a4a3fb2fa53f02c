// Recovery of journaled passes: what the disk holds now is told from names
// and identities, files are given back their old names newest first and
// never over a file, and a pass killed in its middle is taken back whole,
// on ext4 and on FAT and exFAT, where changes of case go through hidden
// intermediate names.
#include "engine/PassRecovery.h"

#include "common/MountFixture.h"
#include "common/TestUtil.h"
#include "engine/JournalTestUtil.h"
#include "engine/PassHistory.h"
#include "platform/CaseRename.h"
#include "platform/CodePage.h"
#include "platform/DirSearch.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testutil;
using namespace journaltest;

namespace {

struct PassRecovery : TJournalTest {
    // Begins a journal of renaming oldNames[i] to newNames[i] in `dir`
    // without renaming anything yet; the test plays the pass itself.
    TPassJournal Plan(const QString& dir, const QStringList& oldNames, const QStringList& newNames,
                      const QStringList& intermediates = {})
    {
        TPassJournalWriter w;
        BeginPass(w, journals, dir, oldNames, newNames, intermediates, QStringLiteral("替换"));
        TPassJournal j;
        EXPECT_TRUE(ReadPassJournal(w.Path(), j));
        return j;
    }
    bool Move(const QString& from, const QString& to) { return QFile::rename(d + u'/' + from, d + u'/' + to); }
};

TEST_F(PassRecovery, EachFileIsFoundByNameAndIdentityAndOnlyOursAreRenamedBack)
{
    const QStringList olds = {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt", "f.txt"};
    const QStringList news = {"x.txt", "y.txt", "C.txt", "z.txt", "w.txt", "v.txt"};
    for (const QString& n : olds)
        MakeFile(d, n, n.toUtf8());
    const TPassJournal j = Plan(d, olds, news, {QString(), QString(), QStringLiteral(".rlvtest-2")});
    // What a pass and other programs left behind.
    ASSERT_TRUE(Move("a.txt", "x.txt"));             // renamed
    ASSERT_TRUE(Move("c.txt", ".rlvtest-2"));        // halfway through a two-step rename
    ASSERT_TRUE(Move("d.txt", "z.txt"));
    ASSERT_TRUE(QFile::remove(d + "/z.txt"));        // then deleted
    ASSERT_TRUE(Move("e.txt", "w.txt"));
    ASSERT_TRUE(QFile::remove(d + "/w.txt"));
    WaitUntilBornAfter(j.Header.BornBefore);
    MakeFile(d, "w.txt", "another w");               // then replaced, most likely under the freed inode number
    ASSERT_TRUE(Move("f.txt", "v.txt"));
    MakeFile(d, "f.txt", "newcomer");                // its old name taken since

    const TPassAnalysis a = AnalyzePass(j);
    ASSERT_TRUE(a.FolderPresent);
    using S = TRowState;
    EXPECT_EQ(a.Rows, (std::vector<S>{S::Renamed, S::NotRenamed, S::Halfway, S::Missing, S::Replaced, S::Renamed}));
    EXPECT_EQ(a.ToRestore(), 3);
    EXPECT_EQ(a.Away(), 5);

    const TRestoreReport r = RestorePass(journals, j);
    EXPECT_EQ(r.Status, TRestoreStatus::Done);
    using O = TRestoreOutcome;
    struct TExpected {
        int Row;
        O Outcome;
    };
    const TExpected expected[] = {{5, O::Refused}, {4, O::Replaced}, {3, O::Missing}, {2, O::Restored}, {0, O::Restored}};
    ASSERT_EQ(r.Rows.size(), std::size(expected));
    for (std::size_t i = 0; i < r.Rows.size(); ++i) {
        EXPECT_EQ(r.Rows[i].Row, expected[i].Row) << i;
        EXPECT_EQ(r.Rows[i].Outcome, expected[i].Outcome) << i;
        EXPECT_EQ(RestoreReasonText(r.Rows[i]).isEmpty(), expected[i].Outcome == O::Restored) << i;
    }
    EXPECT_EQ(r.Rows[0].Error, EEXIST);
    EXPECT_EQ(r.Restored, 2);
    EXPECT_EQ(r.Refused, 1);
    EXPECT_EQ(r.Skipped, 2);
    EXPECT_EQ(NamesIn(d), (QStringList{"a.txt", "b.txt", "c.txt", "f.txt", "v.txt", "w.txt"}));
    for (const char* n : {"a.txt", "b.txt", "c.txt"})
        EXPECT_EQ(ReadAll(d + u'/' + QLatin1String(n)), n);
    EXPECT_EQ(ReadAll(d + "/f.txt"), "newcomer");
    EXPECT_EQ(ReadAll(d + "/v.txt"), "f.txt");
    EXPECT_EQ(ReadAll(d + "/w.txt"), "another w");

    // The restore journaled itself first: the files it renames, newest first.
    TPassJournal restore;
    ASSERT_TRUE(ReadPassJournal(JournalPath(journals, r.RestoreId), restore));
    EXPECT_EQ(restore.Header.UndoOf, j.Header.Id);
    EXPECT_EQ(restore.Header.Wanted, 5);
    ASSERT_EQ(restore.Rows.size(), 3u);
    EXPECT_EQ(restore.Rows[0].OldName, QStringLiteral("v.txt"));
    EXPECT_EQ(restore.Rows[1].OldName, QStringLiteral(".rlvtest-2"));
    EXPECT_EQ(restore.Rows[2].NewName, QStringLiteral("a.txt"));
    EXPECT_TRUE(restore.Ended);
}

TEST_F(PassRecovery, AChainIsTakenBackNewestFirst)
{
    for (const char* n : {"1.txt", "2.txt", "3.txt"})
        MakeFile(d, QString::fromLatin1(n), n);
    // In list order each rename takes a name the one before it gave up.
    TPassJournalWriter w;
    const std::vector<TPassRow> rows = w.MakeRows(d, {"3.txt", "2.txt", "1.txt"}, {"4.txt", "3.txt", "2.txt"});
    TPassHeader header;
    header.Folder = d;
    ASSERT_TRUE(w.Begin(journals, header, rows));
    const TPassRun run = RunJournaledPass(w, d, rows);
    EXPECT_EQ(run.Renamed, 3);
    ASSERT_EQ(NamesIn(d), (QStringList{"2.txt", "3.txt", "4.txt"}));

    TPassJournal j;
    ASSERT_TRUE(ReadPassJournal(w.Path(), j));
    EXPECT_TRUE(j.Ended);
    const TRestoreReport r = RestorePass(journals, j);
    EXPECT_EQ(r.Restored, 3);
    EXPECT_EQ(NamesIn(d), (QStringList{"1.txt", "2.txt", "3.txt"}));
    for (const char* n : {"1.txt", "2.txt", "3.txt"})
        EXPECT_EQ(ReadAll(d + u'/' + QLatin1String(n)), n);
    EXPECT_EQ(RestorePass(journals, j).Status, TRestoreStatus::NothingToDo);
}

TEST_F(PassRecovery, InodeNumbersFromTheListingAreEnoughToTakeAPassBack)
{
    MakeFile(d, "a", "a");
    MakeFile(d, "b", "b");
    std::vector<std::uint64_t> listed;
    for (const plat::TFileIdentity& id : plat::FolderIdentities(d, {"a", "b"}))
        listed.push_back(id.Ino);
    TPassJournalWriter w;
    const std::vector<TPassRow> rows = w.MakeRows(d, {"a", "b"}, {"c", "d"}, listed);
    ASSERT_EQ(rows[1].Identity.Ino, listed[1]);
    TPassHeader header;
    header.Folder = d;
    ASSERT_TRUE(w.Begin(journals, header, rows));
    EXPECT_EQ(RunJournaledPass(w, d, rows).Renamed, 2);
    TPassJournal j;
    ASSERT_TRUE(ReadPassJournal(w.Path(), j));
    EXPECT_EQ(RestorePass(journals, j).Restored, 2);
    EXPECT_EQ(NamesIn(d), (QStringList{"a", "b"}));
}

// A journal that names this folder but whose identities are other files'
// (copied from elsewhere, or forged) renames nothing.
TEST_F(PassRecovery, FilesThatAreNotThePassesAreNeverTouched)
{
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    MakeFile(other.path(), "a.txt", "theirs a");
    MakeFile(other.path(), "b.txt", "theirs b");
    TPassJournalWriter w;
    std::vector<TPassRow> rows = w.MakeRows(other.path(), {"a.txt", "b.txt"}, {"x.txt", "y.txt"});
    MakeFile(d, "x.txt", "mine x");
    MakeFile(d, "y.txt", "mine y");
    TPassHeader header;
    header.Folder = d;
    ASSERT_TRUE(w.Begin(journals, header, rows));
    ASSERT_TRUE(w.End());
    TPassJournal j;
    ASSERT_TRUE(ReadPassJournal(w.Path(), j));

    const TRestoreReport r = RestorePass(journals, j);
    EXPECT_EQ(r.Restored, 0);
    EXPECT_EQ(r.Skipped, 2);
    EXPECT_EQ(NamesIn(d), (QStringList{"x.txt", "y.txt"}));
    EXPECT_EQ(NamesIn(other.path()), (QStringList{"a.txt", "b.txt"}));
}

// An ext4 image on a loop device, mounted and unmounted by the test, kept
// between mounts; always unmounted and removed at the end.
class TExt4Image {
public:
    ~TExt4Image()
    {
        Unmount();
        if (!FBase.isEmpty())
            QDir(FBase).removeRecursively();
    }
    QString Make()
    {
        if (::geteuid() != 0)
            return QStringLiteral("mounting needs root");
        QByteArray tmpl = QByteArrayLiteral("/tmp/ralvinor-ext4-XXXXXX");
        if (!::mkdtemp(tmpl.data()))
            return QStringLiteral("no fresh folder");
        FBase = QString::fromLocal8Bit(tmpl);
        Point = FBase + QStringLiteral("/mnt");
        QDir().mkpath(Point);
        QFile image(FBase + QStringLiteral("/image"));
        if (!image.open(QIODevice::WriteOnly) || !image.resize(16 << 20))
            return QStringLiteral("no image");
        return Run(QStringLiteral("mkfs.ext4"), {"-q", "-F", image.fileName()});
    }
    QString Mount()
    {
        QString err = Run(QStringLiteral("mount"), {"-o", "loop", FBase + QStringLiteral("/image"), Point});
        FMounted = err.isEmpty();
        return err;
    }
    void Unmount()
    {
        for (int attempt = 0; FMounted && attempt < 20; ++attempt) {
            FMounted = !Run(QStringLiteral("umount"), {Point}).isEmpty();
            if (FMounted)
                ::usleep(100000);
        }
    }
    QString Point;

private:
    static QString Run(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll()).trimmed();
        return QString();
    }
    QString FBase;
    bool FMounted = false;
};

TEST_F(PassRecovery, AFolderThatIsNotMountedKeepsThePassPending)
{
    TExt4Image disk;
    if (const QString why = disk.Make(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    if (const QString why = disk.Mount(); !why.isEmpty())
        GTEST_SKIP() << "no loop mount here: " << why.toStdString();
    const QString dir = disk.Point + QStringLiteral("/photos");
    ASSERT_TRUE(QDir().mkpath(dir));
    MakeFile(dir, "a.JPG", "a");
    MakeFile(dir, "b.JPG", "b");
    QString id;
    {
        // The pass renames one file and goes no further: no end mark.
        TPassJournalWriter w;
        const std::vector<TPassRow> rows = w.MakeRows(dir, {"a.JPG", "b.JPG"}, {"a.jpg", "b.jpg"});
        TPassHeader header;
        header.Folder = dir;
        ASSERT_TRUE(w.Begin(journals, header, rows));
        ASSERT_TRUE(QFile::rename(dir + "/a.JPG", dir + "/a.jpg"));
        w.Done(0);
        id = w.Id();
    }
    disk.Unmount();
    ASSERT_TRUE(QDir().mkpath(dir));   // what is left where the drive was: an empty folder

    TPassHistory history(journals);
    TRestoreReport r = history.Undo(id);
    EXPECT_EQ(r.Status, TRestoreStatus::FolderMissing);
    EXPECT_TRUE(r.Message.contains(dir));
    ASSERT_EQ(history.Pending().size(), 1u);
    EXPECT_EQ(history.Pending()[0].Id, id);
    ASSERT_TRUE(QDir(dir).removeRecursively());

    // Mounted again: the pass is taken back.
    ASSERT_EQ(disk.Mount(), QString());
    r = history.Undo(id);
    EXPECT_EQ(r.Status, TRestoreStatus::Done);
    EXPECT_EQ(r.Restored, 1);
    EXPECT_EQ(NamesIn(dir), (QStringList{"a.JPG", "b.JPG"}));
    EXPECT_TRUE(history.Pending().empty());
}

// Where the file system has no rename that refuses to replace (FAT and
// exFAT over FUSE), the platform holds the new name with an empty stand-in
// before the file takes it, and a pass killed between the two leaves the
// stand-in behind. Made here by hand, as the platform makes them, at every
// place a kill can leave one: under the intermediate name (the file still
// under its old name), under the new name (the file under its intermediate
// name, which on a folder that ignores case also blocks its way back), and
// under the new name of a one-step rename.
struct TStandInCase {
    const char* Name;
    bool Fat;             // else the test's own folder
    TRestoreScope Scope;
    QStringList After;
};

struct StandIns : TJournalTest, ::testing::WithParamInterface<TStandInCase> {
    TMountedFs fs;
    void TearDown() override { fs.Unmount(); }
};

bool MakeEmpty(const QString& path)
{
    const int fd = ::open(plat::EncodeFileName(path).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    return fd >= 0 && ::close(fd) == 0;
}

TEST_P(StandIns, RecoveryRemovesThemAndEveryFileGetsItsName)
{
    const TStandInCase c = GetParam();
    const QStringList olds = {"A.JPG", "B.JPG", "C.JPG", "D.JPG", "e.txt"};
    const QStringList news = {"A.jpg", "B.jpg", "C.jpg", "D.jpg", "f.txt"};
    QString dir = d;
    if (c.Fat) {
        if (const QString why = fs.Mount(TFsKind::Fat); !why.isEmpty())
            GTEST_SKIP() << "FAT cannot be mounted here: " << why.toStdString();
        dir = fs.Path();
    }
    for (const QString& n : olds + QStringList{"h.txt"})
        MakeFile(dir, n, n.toUtf8());
    // An empty file from before the pass under the name a row wants: the
    // pass is refused there, and recovery leaves it.
    ASSERT_TRUE(MakeEmpty(dir + "/g.txt"));
    const timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, plat::EncodeFileName(dir + "/g.txt").constData(), anHourAgo, 0), 0);

    auto w = std::make_unique<TPassJournalWriter>();
    const std::vector<TPassRow> rows = w->MakeRows(dir, olds + QStringList{"h.txt"}, news + QStringList{"g.txt"});
    ASSERT_EQ(rows[0].Intermediate.isEmpty(), !c.Fat) << "changes of case alone go in two steps on FAT";
    TPassHeader header;
    header.Folder = dir;
    ASSERT_TRUE(w->Begin(journals, header, rows)) << w->Error().toStdString();
    auto at = [&](const QString& name) { return dir + u'/' + name; };
    // The platform makes a stand-in once the journal is written and synced.
    WaitUntilBornAfter(w->Header().BornBefore);
    if (c.Fat) {
        ASSERT_EQ(plat::RenameThrough(dir, "A.JPG", "A.jpg", rows[0].Intermediate), 0);
        w->Done(0);
        ASSERT_TRUE(QFile::rename(at("B.JPG"), at(rows[1].Intermediate)));
        ASSERT_TRUE(MakeEmpty(at("B.jpg")));               // the second step's stand-in
        ASSERT_TRUE(MakeEmpty(at(rows[2].Intermediate)));  // the first step's
    } else {
        ASSERT_TRUE(QFile::rename(at("A.JPG"), at("A.jpg")));
        w->Done(0);
    }
    ASSERT_TRUE(MakeEmpty(at("f.txt")));                   // a one-step rename's
    const QString id = w->Id();
    w->Refused(5, EEXIST);
    w.reset();   // the process ends here: no end mark

    TPassHistory history(journals);
    const TRestoreReport r = c.Scope == TRestoreScope::Everything ? history.Undo(id) : history.Keep(id);
    EXPECT_EQ(r.Status, TRestoreStatus::Done) << r.Message.toStdString();
    EXPECT_EQ(r.Refused + r.Skipped + r.NotTried, 0);
    EXPECT_EQ(NamesIn(dir), c.After);
    // Each file holds the name it had first; g.txt is the empty one.
    for (const QString& n : c.After) {
        const QString first = n.endsWith(u".jpg") ? n.chopped(3) + QStringLiteral("JPG") : n;
        EXPECT_EQ(ReadAll(at(n)), n == u"g.txt" ? QByteArray("") : first.toUtf8()) << n.toStdString();
    }
    EXPECT_TRUE(history.Pending().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Places, StandIns,
    ::testing::Values(
        TStandInCase{"fat_undo", true, TRestoreScope::Everything,
                     {"A.JPG", "B.JPG", "C.JPG", "D.JPG", "e.txt", "g.txt", "h.txt"}},
        TStandInCase{"fat_keep", true, TRestoreScope::IntermediatesOnly,
                     {"A.jpg", "B.JPG", "C.JPG", "D.JPG", "e.txt", "g.txt", "h.txt"}},
        TStandInCase{"own_folder_undo", false, TRestoreScope::Everything,
                     {"A.JPG", "B.JPG", "C.JPG", "D.JPG", "e.txt", "g.txt", "h.txt"}}),
    [](const ::testing::TestParamInfo<TStandInCase>& info) { return info.param.Name; });

// The pass of a child process killed by SIGKILL in its middle.
struct TKillCase {
    const char* Name;
    bool Mounted;           // else the test's own folder (ext4 or tmpfs)
    TFsKind Kind;
    int Files;
    int KillAfter;          // renames made before the kill is sent
    int JitterUs;           // then the kill waits up to this long, to land anywhere in a rename
};

struct KilledPass : TJournalTest, ::testing::WithParamInterface<TKillCase> {
    TMountedFs fs;
    void TearDown() override { fs.Unmount(); }
};

// Runs the pass in a child process: the journal is written, then the files
// are renamed by the simple journaled loop; the child says when `killAfter`
// renames are made and goes on, and is killed then. The pass's ID.
QString RunAndKill(const QString& dir, const QString& journals, const QStringList& olds, const QStringList& news,
                   int killAfter, int jitterUs)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return QString();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        TPassJournalWriter w;
        const std::vector<TPassRow> rows = w.MakeRows(dir, olds, news);
        TPassHeader header;
        header.Folder = dir;
        header.Operation = QStringLiteral("扩展名全部小写");
        if (!w.Begin(journals, header, rows))
            ::_exit(2);
        if (::write(fds[1], w.Id().toLatin1().constData(), std::size_t(w.Id().size())) < 0)
            ::_exit(3);
        RunJournaledPass(w, dir, rows, [&](int done, int, const QString&) {
            if (done == killAfter && ::write(fds[1], "!", 1) < 0)
                ::_exit(3);
            return true;
        });
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray got;
    char buf[64];
    // The ID, then "!" once the renames are under way; a child that hangs
    // fails the test after ten minutes instead of holding it up.
    while (!got.endsWith('!')) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, 600000) <= 0)
            break;
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        got.append(buf, n);
    }
    ::usleep(useconds_t(QRandomGenerator::global()->bounded(jitterUs + 1)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(fds[0]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the pass ended before the kill";
    return got.endsWith('!') ? QString::fromLatin1(got.chopped(1)) : QString();
}

TEST_P(KilledPass, RecoveryBringsBackEveryFileAndThenHasNothingToDo)
{
    const TKillCase c = GetParam();
    QStringList olds, news;
    for (int i = 0; i < c.Files; ++i) {
        olds << QStringLiteral("IMG_%1.JPG").arg(i, 5, 10, QLatin1Char('0'));
        news << QStringLiteral("IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0'));
    }
    QString dir = d;
    if (c.Mounted) {
        const QString why = fs.Mount(c.Kind, c.Kind == TFsKind::Fat ? olds : QStringList());
        if (!why.isEmpty())
            GTEST_SKIP() << c.Name << " cannot be mounted here: " << why.toStdString();
        dir = fs.Path();
    }
    if (!c.Mounted || c.Kind != TFsKind::Fat) {
        for (const QString& n : olds)
            MakeFile(dir, n, n.toUtf8());
    }
    ASSERT_EQ(plat::ListNames(dir).size(), olds.size()) << "not every file could be made";
    const bool twoStep = plat::IsTwoStepRename(dir, olds[0], news[0]);
    EXPECT_EQ(twoStep, c.Mounted) << "changes of case alone go through intermediate names on FAT and exFAT";

    const QString id = RunAndKill(dir, journals, olds, news, c.KillAfter, c.JitterUs);
    ASSERT_FALSE(id.isEmpty()) << "the child did not get under way";

    TPassJournal journal;
    ASSERT_TRUE(ReadPassJournal(JournalPath(journals, id), journal));
    ASSERT_EQ(journal.Rows.size(), std::size_t(c.Files));
    EXPECT_EQ(journal.Rows[0].Intermediate.isEmpty(), !twoStep);
    EXPECT_EQ(journal.Header.ByInode, !c.Mounted) << "FUSE gives inode numbers per look-up";

    TPassHistory history(journals);
    const std::vector<TPassEntry> pending = history.Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].Id, id);
    EXPECT_EQ(pending[0].State, TPassState::Interrupted);
    EXPECT_EQ(pending[0].Count, c.Files);
    TPassAnalysis a;
    ASSERT_TRUE(history.Analyze(id, a));
    EXPECT_GE(a.ToRestore(), c.KillAfter);
    EXPECT_LT(a.ToRestore(), c.Files);
    EXPECT_EQ(a.Missing + a.Replaced, 0);
    EXPECT_EQ(a.NotRenamed + a.ToRestore(), c.Files);
    EXPECT_TRUE(RecoveryQuestion(pending[0], a).contains(QStringLiteral("（已重命名 %1 个，共 %2 个）").arg(a.ToRestore()).arg(c.Files)));

    const TRestoreReport r = history.Undo(id);
    EXPECT_EQ(r.Status, TRestoreStatus::Done);
    EXPECT_EQ(r.Restored, a.ToRestore());
    EXPECT_EQ(r.Refused + r.Skipped + r.NotTried, 0);
    QStringList onDisk = plat::ListNames(dir);
    onDisk.sort();
    EXPECT_EQ(onDisk, olds);   // every name back, nothing lost, no intermediate left
    int intact = 0;
    for (const QString& n : olds)
        intact += ReadAll(dir + u'/' + n) == n.toUtf8();
    EXPECT_EQ(intact, c.Files);

    // A second recovery finds nothing to do.
    EXPECT_TRUE(history.Pending().empty());
    EXPECT_EQ(history.Undo(id).Status, TRestoreStatus::NothingToDo);
    TPassEntry entry;
    ASSERT_TRUE(history.Find(id, entry));
    EXPECT_EQ(entry.State, TPassState::Undone);

    // The kill and the recovery left a sound file system behind.
    if (c.Kind == TFsKind::Fat) {
        bool checked = false;
        const QString fsck = fs.UnmountAndCheckFat(&checked);
        EXPECT_TRUE(fsck.isEmpty()) << fsck.toStdString();
    }
}

// 20,000 files where the disk is quick. fusefat reads the folder entry by
// entry for every look-up, create and rename, so each costs in proportion to
// the files in the folder, and a case-only rename through its intermediate
// name some twenty such reads: 3,000 files there take about three minutes,
// 20,000 would take some two hours. exfat-fuse slows down with the folder
// too, less steeply: 10,000 files take some twenty seconds.
INSTANTIATE_TEST_SUITE_P(FileSystems, KilledPass,
                         ::testing::Values(TKillCase{"ext4", false, TFsKind::Tmpfs, 20000, 5000, 20000},
                                           TKillCase{"fat", true, TFsKind::Fat, 3000, 750, 100000},
                                           TKillCase{"exfat", true, TFsKind::ExFat, 10000, 2500, 20000}),
                         [](const ::testing::TestParamInfo<TKillCase>& info) { return info.param.Name; });

} // namespace
