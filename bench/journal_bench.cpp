// The rename journal's cost. An apply-like pass of 100,000 renames (a bare
// renameat2 loop over names already encoded) with its journal - the files'
// identities read from the folder, the plan written and synced, progress in
// batches, the end mark synced - against the same loop without one, in the
// same run on the same folder, the two taking turns in direction and order.
// Then the window's own apply pass (TRenameSession::Apply: names, plan,
// journal, renames, progress) against the same pass without its journal:
// the same names and plan, and one rename per row in list order. Then the
// journal of a 1,000,000-row plan, written only: its size in bytes per file
// beyond the names.
#include "BenchUtil.h"

#include "engine/PassJournal.h"
#include "engine/RenameSession.h"
#include "platform/CodePage.h"
#include "platform/FileRename.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QHash>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <vector>

namespace {

struct TNames {
    QStringList Text;
    std::vector<QByteArray> Bytes;
};

TNames Names(int count, const char* format)
{
    TNames n;
    for (int i = 0; i < count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, format, i);
        n.Text << QString::fromLatin1(name);
        n.Bytes.emplace_back(name);
    }
    return n;
}

// Wall-clock and CPU time of one pass, in milliseconds: on a shared
// machine the wall clock swings with the neighbours' load, CPU time less.
struct TTime {
    double Wall = 1e300;
    double Cpu = 1e300;
    void KeepBest(const TTime& t)
    {
        Wall = std::min(Wall, t.Wall);
        Cpu = std::min(Cpu, t.Cpu);
    }
};

TTime Measure(const std::function<void()>& f)
{
    TTime t;
    t.Wall = bench::BestMs(1, [&] { t.Cpu = bench::BestCpuMs(1, f); });
    return t;
}

int RenameAll(int dirFd, const TNames& from, const TNames& to, TPassJournalWriter* journal)
{
    int failed = 0;
    for (std::size_t i = 0; i < from.Bytes.size(); ++i) {
        const bool ok = ::renameat2(dirFd, from.Bytes[i].constData(), dirFd, to.Bytes[i].constData(),
                                    RENAME_NOREPLACE) == 0;
        const int err = ok ? 0 : errno;
        if (!ok && failed++ == 0)
            std::fprintf(stderr, "%s -> %s: %s\n", from.Bytes[i].constData(), to.Bytes[i].constData(),
                         std::strerror(err));
        if (journal) {
            if (ok)
                journal->Done(int(i));
            else
                journal->Refused(int(i), err);
        }
    }
    return failed;
}

// `inodes`: what the folder's listing gave (readdir's d_ino), or empty:
// then the pass looks each file up.
TTime Journaled(const QString& dir, int dirFd, const QString& journals, const TNames& from, const TNames& to,
                const std::vector<std::uint64_t>& inodes)
{
    int failed = 0;
    const TTime t = Measure([&] {
        TPassJournalWriter w;
        const std::vector<TPassRow> rows = w.MakeRows(dir, from.Text, to.Text, inodes);
        TPassHeader header;
        header.Folder = dir;
        header.Operation = QStringLiteral("bench");
        if (!w.Begin(journals, header, rows)) {
            std::fprintf(stderr, "%s\n", w.Error().toLocal8Bit().constData());
            std::abort();
        }
        failed = RenameAll(dirFd, from, to, &w);
        w.End();
    });
    if (failed)
        std::fprintf(stderr, "%d renames failed\n", failed);
    QDir(journals).removeRecursively();
    return t;
}

// The inode numbers a listing of the folder reads along with the names, in
// the order of `names`.
std::vector<std::uint64_t> ListedInodes(const QString& dir, const TNames& names)
{
    QHash<QByteArray, std::uint64_t> byName;
    if (DIR* d = ::opendir(dir.toLocal8Bit().constData())) {
        while (const dirent* e = ::readdir(d))
            byName.insert(QByteArray(e->d_name), e->d_ino);
        ::closedir(d);
    }
    std::vector<std::uint64_t> out;
    for (const QByteArray& n : names.Bytes)
        out.push_back(byName.value(n));
    return out;
}

TTime Bare(int dirFd, const TNames& from, const TNames& to)
{
    int failed = 0;
    const TTime t = Measure([&] { failed = RenameAll(dirFd, from, to, nullptr); });
    if (failed)
        std::fprintf(stderr, "%d renames failed\n", failed);
    return t;
}

void ApplyPass()
{
    const int count = 100000;
    const QString dir = bench::MakeFolder(count);
    const QString journals = dir + QStringLiteral("-journals");
    const TNames upper = Names(count, "IMG_%06d.JPG"), lower = Names(count, "IMG_%06d.jpg");
    // The window has learned the folder's rules when it listed it.
    plat::LearnFolderRules(dir, upper.Text);
    const int dirFd = ::open(dir.toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY);
    const std::vector<std::uint64_t> inodes = ListedInodes(dir, upper);
    TTime bare, listed, lookedUp;
    for (int run = 0; run < 9; ++run) {
        // Each pass lowers the extensions or raises them back; the order of
        // the three changes from run to run.
        const TNames* names[2] = {&upper, &lower};
        int side = 0;
        auto next = [&] {
            const TNames& from = *names[side];
            side ^= 1;
            return std::pair<const TNames&, const TNames&>(from, *names[side]);
        };
        for (int k = 0; k < 3; ++k) {
            const auto [from, to] = next();
            switch ((run + k) % 3) {
            case 0: bare.KeepBest(Bare(dirFd, from, to)); break;
            case 1: listed.KeepBest(Journaled(dir, dirFd, journals, from, to, inodes)); break;
            default: lookedUp.KeepBest(Journaled(dir, dirFd, journals, from, to, {})); break;
            }
        }
        // Three passes leave the names lowered: back for the next run.
        Bare(dirFd, lower, upper);
    }
    ::close(dirFd);
    bench::Report("bare renameat2 loop, 100,000 files", bare.Wall);
    bench::Report("the same pass with its journal, inode numbers from the listing", listed.Wall, bare.Wall);
    bench::Report("the same pass with its journal, each file looked up", lookedUp.Wall, bare.Wall);
    bench::Report("bare renameat2 loop, 100,000 files (CPU time)", bare.Cpu);
    bench::Report("the same pass with its journal, inode numbers from the listing (CPU time)", listed.Cpu, bare.Cpu);
    bench::Report("the same pass with its journal, each file looked up (CPU time)", lookedUp.Cpu, bare.Cpu);
    bench::RemoveFolder(dir);
    bench::RemoveFolder(journals);
}

// The apply pass as it is without a journal: the rows' names and their
// plan, then each row's operation once more with renaming on, in list
// order (the entry renames its file, never over another one).
int UnjournaledApply(TRenameSession& session)
{
    const int count = session.Count();
    QStringList names;
    names.reserve(count);
    session.Operation.Start();
    for (int i = 0; i < count; ++i)
        names.append(session.Operation.Step(*session.Entry(i), false).Name);
    session.Plan(names);
    int failed = 0;
    session.Operation.Start();
    for (int i = 0; i < count; ++i)
        failed += session.Operation.Step(*session.Entry(i), true).Failed;
    return failed;
}

void WorkflowPass()
{
    const int count = 100000;
    const QString dir = bench::MakeFolder(count);
    // The passes journal in a state folder of the bench's own.
    const QString state = dir + QStringLiteral("-state");
    qputenv("XDG_STATE_HOME", state.toLocal8Bit());
    TTime bare, journaled;
    bool upper = true;   // the names on disk now
    for (int run = 0; run < 9; ++run) {
        for (int k = 0; k < 2; ++k) {
            TRenameSession session;
            session.Load(dir, QStringLiteral("/*.*"));
            session.Operation.Code = upper ? TRenameOperation::opExtNameLower : TRenameOperation::opExtNameUpper;
            // Both start from a disk that holds nothing of the last pass
            // unwritten: the journal's sync would otherwise wait for it.
            ::sync();
            int failed = 0;
            if ((run + k) % 2 == 0) {
                bare.KeepBest(Measure([&] { failed = UnjournaledApply(session); }));
            } else {
                journaled.KeepBest(Measure([&] {
                    const TRenameWorkflow::TOutcome out = session.Apply({}, [] {});
                    failed = int(out.Rows.size()) + (out.Error.isEmpty() ? 0 : count);
                }));
            }
            if (failed)
                std::fprintf(stderr, "%d renames failed\n", failed);
            upper = !upper;
        }
    }
    bench::Report("apply pass of the window without its journal, 100,000 files", bare.Wall);
    bench::Report("the same apply pass with its journal", journaled.Wall, bare.Wall);
    bench::Report("apply pass of the window without its journal (CPU time)", bare.Cpu);
    bench::Report("the same apply pass with its journal (CPU time)", journaled.Cpu, bare.Cpu);
    bench::RemoveFolder(dir);
    bench::RemoveFolder(state);
}

void JournalSize()
{
    const int count = 1000000;
    char tmpl[] = "/tmp/ralvinor-bench-XXXXXX";
    if (!::mkdtemp(tmpl))
        std::abort();
    const QString base = QString::fromLocal8Bit(tmpl);
    const QString journals = base + QStringLiteral("/journals");
    std::vector<TPassRow> rows(count);
    qint64 nameBytes = 0;
    for (int i = 0; i < count; ++i) {
        TPassRow& r = rows[std::size_t(i)];
        r.OldName = QStringLiteral("IMG_%1.JPG").arg(i, 7, 10, QLatin1Char('0'));
        r.NewName = QStringLiteral("Trip %1.jpg").arg(i + 1, 7, 10, QLatin1Char('0'));
        // What a photo folder on ext4 gives: inode numbers in the millions,
        // files of a few megabytes.
        r.Identity = {0, std::uint64_t(12'000'000 + i), 3'500'000 + i * 7, 8};
        nameBytes += plat::EncodeFileName(r.OldName).size() + plat::EncodeFileName(r.NewName).size();
    }
    TPassJournalWriter w;
    TPassHeader header;
    header.Folder = base;
    header.Operation = QStringLiteral("序号");
    double ms = bench::BestMs(1, [&] {
        if (!w.Begin(journals, header, rows))
            std::abort();
    });
    const qint64 plan = QFileInfo(w.Path()).size();
    for (int i = 0; i < count; ++i)
        w.Done(i);
    w.End();
    const qint64 whole = QFileInfo(w.Path()).size();
    bench::Report("journal plan of 1,000,000 rows, written and synced", ms);
    std::printf("journal of 1,000,000 rows: names %.1f MB, plan %.1f bytes per file beyond the names, "
                "with every row's progress and the end mark %.1f\n",
                nameBytes / 1e6, double(plan - nameBytes) / count, double(whole - nameBytes) / count);
    bench::RemoveFolder(base);
}

} // namespace

int main()
{
    ApplyPass();
    WorkflowPass();
    JournalSize();
    return 0;
}
