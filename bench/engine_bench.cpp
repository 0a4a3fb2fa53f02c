// Engine figures against bare system calls on the same folders:
//   LoadFiles          vs a bare readdir of the folder (also at 1,000,000 files)
//   preview passes     vs LoadFiles
//   apply (numbering)  vs a bare renameat2 loop over as many files
// and the plan of what Apply will do, on top of a session's preview and of
// a reload: with the plan against the same pass without it. The plan should
// add at most 30% to a preview.
#include "BenchUtil.h"

#include "engine/RenameOperation.h"
#include "engine/RenamePlan.h"
#include "engine/RenameSession.h"
#include "engine/Renamefile.h"
#include "platform/DirSearch.h"
#include "platform/Heap.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <dirent.h>
#include <utility>
#include <vector>

namespace {

// LoadFiles against a bare readdir of the same folder, in wall-clock and in
// CPU time (the steadier figure on a shared machine); the wall-clock time of
// LoadFiles.
double ListingFigures(const std::string& tag, const QString& dir, TRenameFiles& set)
{
    const QByteArray path = QFile::encodeName(dir);
    const auto bare = [&] {
        DIR* d = opendir(path.constData());
        long n = 0;
        while (dirent* e = readdir(d))
            n += e->d_name[0] != '.';
        closedir(d);
        if (n < 0)
            std::puts("");
    };
    const auto load = [&] { set.LoadFiles(dir, QStringLiteral("/*.*")); };
    const double readdirMs = bench::BestMs(5, bare);
    const double loadMs = bench::BestMs(5, load);
    const double readdirCpu = bench::BestCpuMs(5, bare);
    const double loadCpu = bench::BestCpuMs(5, load);
    bench::Report("readdir " + tag + " (baseline)", readdirMs);
    bench::Report("LoadFiles " + tag, loadMs, readdirMs);
    bench::Report("readdir " + tag + " cpu (baseline)", readdirCpu);
    bench::Report("LoadFiles " + tag + " cpu", loadCpu, readdirCpu);
    return loadMs;
}

// The base name numbering gives row `i`: "Trip_000001" onwards, as the bare
// rename loop names the files.
QString NumberedBase(int i)
{
    return QStringLiteral("Trip_%1").arg(i + 1, 6, 10, QLatin1Char('0'));
}

// Operation `code` with the settings every figure here uses: "IMG" replaced
// by "Trip" or removed, numbering "Trip_000001" onwards on the base name.
TRenameOperation Operation(TRenameOperation::TCode code)
{
    TRenameOperation op;
    op.Code = code;
    TRenameSettings& s = op.Settings;
    s.NewExt = QStringLiteral(".jpeg");
    s.Find = s.Remove = QStringLiteral("IMG");
    s.Replace = s.Insert = QStringLiteral("Trip");
    s.RemoveFirst = 2;
    s.RemoveCount = 3;
    s.InsertPos = 3;
    s.NumberPrefix = QStringLiteral("Trip_");
    s.NumberWidth = 6;
    s.NumberTarget = TRenameSettings::NumberBaseName;
    return op;
}

struct TPlanCase {
    const char* Name;
    TRenameOperation Op;
};

// A session's preview with the plan against the same preview without it,
// from few refusals to nearly all; then a reload (the folder listed, indexed
// and planned) against the same reload without the plan.
void PlanFigures(const std::string& tag, const QString& dir)
{
    using O = TRenameOperation;
    TPlanCase cases[] = {
        {"ReplaceString (all renamed)", Operation(O::opReplace)},
        {"BaseNameLower (all renamed, case only)", Operation(O::opBaseNameLower)},
        {"Numbering (all renamed)", Operation(O::opNumber)},
        {"Numbering (chain: all taken but the last)", Operation(O::opNumber)},
        {"Numbering (increment 0: all duplicates but the first)", Operation(O::opNumber)},
    };
    cases[3].Op.Settings.NumberPrefix = QStringLiteral("IMG_");
    cases[4].Op.Settings.NumberStep = 0;

    TRenameSession session;
    session.Load(dir, QStringLiteral("/*.*"));
    QStringList names;
    for (const TPlanCase& c : cases) {
        session.Operation = c.Op;
        TRenameSession::TPreview preview;
        const auto alone = [&] { session.Preview(names, false); };
        const auto planned = [&] { preview = session.Preview(names, true); };
        const double aloneMs = bench::BestMs(9, alone);
        const double aloneCpu = bench::BestCpuMs(9, alone);
        const double planMs = bench::BestMs(9, planned);
        const double planCpu = bench::BestCpuMs(9, planned);
        const std::string what = std::string(" ") + c.Name + " " + tag;
        bench::Report("preview" + what + " (baseline)", aloneMs);
        bench::Report("preview+plan" + what, planMs, aloneMs);
        bench::Report("preview" + what + " cpu (baseline)", aloneCpu);
        bench::Report("preview+plan" + what + " cpu", planCpu, aloneCpu);
        const TPlanCounts& n = preview.Plan.Counts;
        std::printf("  (%d renamed, %d unchanged, %d refused)\n", n.Renamed, n.Unchanged, n.Refused);
    }

    // A reload with its plan: the folder indexed (every name hashed) and the
    // first plan, against the same reload without.
    session.Operation = cases[0].Op;
    const auto reload = [&](bool plan) {
        return [&session, &names, &dir, plan] {
            session.Load(dir, QStringLiteral("/*.*"));
            session.Preview(names, plan);
        };
    };
    const double aloneMs = bench::BestMs(5, reload(false));
    const double planMs = bench::BestMs(5, reload(true));
    bench::Report("reload+preview ReplaceString " + tag + " (baseline)", aloneMs);
    bench::Report("reload+preview+index+plan ReplaceString " + tag, planMs, aloneMs);
}

void Run(int count)
{
    const std::string tag = std::to_string(count / 1000) + "k";
    const QString dir = bench::MakeFolder(count);

    const long long before = bench::ResidentBytes();
    auto* set = new TRenameFiles;
    const double loadMs = ListingFigures(tag, dir, *set);
    std::printf("loaded set memory %s: %.1f MB\n", tag.c_str(), (bench::ResidentBytes() - before) / 1048576.0);

    using O = TRenameOperation;
    const std::pair<const char*, O::TCode> previews[] = {
        {"BaseNameUpper", O::opBaseNameUpper},     {"BaseNameLower", O::opBaseNameLower},
        {"BaseNameFirstUpper", O::opBaseNameFirstUpper}, {"ExtNameUpper", O::opExtNameUpper},
        {"ExtNameLower", O::opExtNameLower},       {"NewExtName", O::opNewExtName},
        {"Numbering", O::opNumber},                {"ReplaceString", O::opReplace},
        {"RemoveString", O::opRemoveString},       {"RemoveStringExt", O::opRemoveStringExt},
        {"InsertString", O::opInsert},
    };
    std::vector<QString> out(static_cast<std::size_t>(set->GetCount()));
    for (const auto& [name, code] : previews) {
        TRenameOperation op = Operation(code);
        const double ms = bench::BestMs(5, [&] {
            op.Start();
            for (int i = 0; i < set->GetCount(); ++i)
                out[static_cast<std::size_t>(i)] = op.Step(*set->GetItem(i), false).Name;
        });
        bench::Report(std::string("preview ") + name + " " + tag + " (vs LoadFiles)", ms, loadMs);
    }

    // The plan of a numbering preview: every row renamed, each new name looked
    // up against the folder as the steps before it left it.
    {
        QStringList oldNames, newNames;
        TRenameOperation numbering = Operation(TRenameOperation::opNumber);
        double previewMs = bench::BestMs(5, [&] {
            oldNames.clear();
            newNames.clear();
            numbering.Start();
            for (int i = 0; i < set->GetCount(); ++i) {
                TRenameFile* f = set->GetItem(i);
                oldNames << f->FileName;
                newNames << numbering.Step(*f, false).Name;
            }
        });
        bench::Report("preview numbering " + tag + " (baseline)", previewMs);
        TRenamePlanner planner;
        // As the window does once per load: the folder's names beyond the
        // rows', kept by the load, indexed with the rows'.
        const double indexMs = bench::BestMs(5, [&] { planner.SetFolder(set->OtherNames(), oldNames, false); });
        bench::Report("plan folder index " + tag + " (once per load, vs LoadFiles)", indexMs, loadMs);
        const double planMs = bench::BestMs(5, [&] { planner.Plan(newNames); });
        bench::Report("plan numbering " + tag + " (vs preview)", planMs, previewMs);
    }

    // The bare loop makes exactly the renames the apply pass makes, each
    // file to its numbered name; after every timed pass, of either kind, the
    // files are given their old names back (untimed), so that both start
    // from the same folder. The two kinds alternate; the best of each counts.
    std::vector<QByteArray> from, to;
    for (int i = 0; i < set->GetCount(); ++i) {
        from.push_back(QFile::encodeName(set->GetItem(i)->FullName()));
        to.push_back(QFile::encodeName(dir + u'/' + NumberedBase(i) + QStringLiteral(".JPG")));
    }
    const auto renameAll = [](const std::vector<QByteArray>& a, const std::vector<QByteArray>& b) {
        for (std::size_t i = 0; i < a.size(); ++i)
            renameat2(AT_FDCWD, a[i].constData(), AT_FDCWD, b[i].constData(), RENAME_NOREPLACE);
    };
    TRenameOperation numbering = Operation(TRenameOperation::opNumber);
    double renameMs = 1e300, applyMs = 1e300;
    for (int round = 0; round < 5; ++round) {
        renameMs = std::min(renameMs, bench::BestMs(1, [&] { renameAll(from, to); }));
        renameAll(to, from);
        set->LoadFiles(dir, QStringLiteral("/*.*"));
        applyMs = std::min(applyMs, bench::BestMs(1, [&] {
            numbering.Start();
            for (int i = 0; i < set->GetCount(); ++i)
                numbering.Step(*set->GetItem(i), true);
        }));
        renameAll(to, from);
    }
    bench::Report("renameat2 loop " + tag + " (baseline)", renameMs);
    bench::Report("apply numbering " + tag, applyMs, renameMs);

    delete set;
    PlanFigures(tag, dir);
    bench::RemoveFolder(dir);
}

// Listing alone, for folders too large to rename in a benchmark run.
void RunListing(int count)
{
    const std::string tag = std::to_string(count / 1000) + "k";
    const QString dir = bench::MakeFolder(count);
    TRenameFiles set;
    ListingFigures(tag, dir, set);
    bench::RemoveFolder(dir);
}

} // namespace

int main(int argc, char** argv)
{
    plat::KeepFreedHeap();   // as the program does at start-up
    const bench::TPrivateState state;
    QCoreApplication app(argc, argv);
    for (int count : {10000, 100000})
        Run(count);
    RunListing(1000000);
    return 0;
}
